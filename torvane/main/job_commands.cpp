#include "torvane/main/job_commands.h"

#include "torvane/core/store/job_file.h"
#include "torvane/resource/resource.h"

#include <algorithm>
#include <array>

namespace torvane {
namespace {

constexpr auto D = CommandState::kDisabled;
constexpr auto E = CommandState::kEnabled;
constexpr auto U = CommandState::kUnchanged;

// Per command: the state for Composing, Sending, Paused, Finished and any other Status (no job: disabled).
struct RuleRow {
  UINT command;
  std::array<CommandState, 5> by_status;
};
constexpr RuleRow kRules[] = {
    {ID_JOB_COMPOSE, {E, E, E, E, E}}, {ID_JOB_PREVIEW, {E, E, E, E, U}}, {ID_JOB_CLONE, {E, E, E, E, U}},
    {ID_JOB_DELETE, {E, D, E, E, U}},  {ID_JOB_SEND, {E, D, E, D, U}},    {ID_JOB_RESEND, {D, D, D, E, U}},
    {ID_JOB_PAUSE, {D, E, D, D, U}},   {ID_JOB_RESET, {E, D, E, E, U}},
};

const RuleRow* FindRule(UINT command) {
  auto found = std::find_if(std::begin(kRules), std::end(kRules), [command](const RuleRow& r) {
    return r.command == command;
  });
  return found == std::end(kRules) ? nullptr : found;
}

}  // namespace

bool IsJobCommand(UINT command) { return FindRule(command) != nullptr; }

JobCommandRule JobCommandRuleFor(UINT command, bool job_read, int status, bool busy) {
  const RuleRow* rule = FindRule(command);
  if (!rule) return {};
  JobCommandRule result;
  const bool known = status >= kJobComposing && status <= kJobFinished;
  if (!job_read) {
    result.state = D;
  } else {
    result.state = rule->by_status[known ? status : 4];
  }
  if (command == ID_JOB_COMPOSE && (!job_read || known)) {
    result.text = job_read && status != kJobComposing ? L"View Job..." : L"Compose Job...";
  }
  // Files still being written by a worker must not be deleted or cleared under it.
  if (busy && (command == ID_JOB_DELETE || command == ID_JOB_RESET)) result.state = D;
  return result;
}

}  // namespace torvane
