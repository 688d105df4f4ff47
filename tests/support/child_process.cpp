#include "tests/support/child_process.h"

#include "tests/support/child_process_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace test {
namespace {

constexpr std::string_view kStepFlag = "--child-step";

std::map<std::string, StepFunction>& Steps() {
  static std::map<std::string, StepFunction> steps;
  return steps;
}

// The pipe to the parent, in a child.
std::intptr_t parent_pipe = -1;

// The step that runs another step in turn: its name, then for each run the count of its arguments and them.
constexpr const char* kInTurn = "in-turn";
// A command line of the arguments of at most this many bytes: Windows takes 32,767 characters.
constexpr std::size_t kMaxArgumentBytes = 8000;

}  // namespace

ChildStep::ChildStep(const char* name, StepFunction run) { Steps()[name] = run; }

namespace {

int InTurn(const std::vector<std::string>& args) {
  const auto step = Steps().find(args.at(0));
  if (step == Steps().end()) return 127;
  for (std::size_t i = 1; i < args.size();) {
    const std::size_t count = std::strtoul(args[i++].c_str(), nullptr, 10);
    const std::vector<std::string> run(args.begin() + static_cast<std::ptrdiff_t>(i),
                                       args.begin() + static_cast<std::ptrdiff_t>(std::min(i + count, args.size())));
    i += count;
    const int code = step->second(run);
    if (!TellParent(&code, sizeof code)) return 1;
  }
  return 0;
}
const ChildStep kInTurnStep(kInTurn, &InTurn);

}  // namespace

bool TellParent(const void* data, std::size_t size) {
  static std::mutex one_at_a_time;
  const std::lock_guard lock(one_at_a_time);
  return parent_pipe != -1 && WritePipe(parent_pipe, data, size);
}

std::vector<std::string> ChildArguments(const std::string& program, const std::string& step, std::intptr_t pipe,
                                        const std::vector<std::string>& args) {
  std::vector<std::string> argv{program, std::string(kStepFlag), step, std::to_string(pipe)};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

bool Child::Read(void* data, std::size_t size) {
  // All the child told so far in one read: a parent reading a few bytes a time falls behind a busy child.
  while (told_.size() < size) {
    char piece[4096];
    const std::int64_t got = ReadSome(piece, sizeof piece);
    if (got <= 0) return false;
    told_.append(piece, static_cast<std::size_t>(got));
  }
  std::memcpy(data, told_.data(), size);
  told_.erase(0, size);
  return true;
}

int RunChild(const std::string& step, const std::vector<std::string>& args) {
  Child child(step, args);
  return child.started() ? child.Wait() : -1;
}

std::vector<int> RunChildren(const std::string& step, const std::vector<std::vector<std::string>>& args,
                             std::size_t at_once) {
  std::vector<int> codes(args.size(), -1);
  std::deque<std::pair<std::size_t, std::unique_ptr<Child>>> running;
  for (std::size_t i = 0; i < args.size() || !running.empty();) {
    if (i < args.size() && running.size() < std::max<std::size_t>(at_once, 1)) {
      running.emplace_back(i, std::make_unique<Child>(step, args[i]));
      ++i;
      continue;
    }
    auto& [index, child] = running.front();
    if (child->started()) codes[index] = child->Wait();
    running.pop_front();
  }
  return codes;
}

std::vector<int> RunInTurn(const std::string& step, const std::vector<std::vector<std::string>>& args,
                           std::size_t at_once) {
  // The runs in about at_once shares, each cut again where its command line would grow too long.
  at_once = std::max<std::size_t>(at_once, 1);
  const std::size_t share = (args.size() + at_once - 1) / at_once;
  struct Group {
    std::size_t first = 0, runs = 0;
    std::vector<std::string> args;
    std::size_t bytes = 0;
  };
  std::vector<Group> groups;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::size_t bytes = 8;
    for (const std::string& arg : args[i]) bytes += arg.size() + 3;
    if (groups.empty() || groups.back().runs == share || groups.back().bytes + bytes > kMaxArgumentBytes) {
      groups.push_back({i, 0, {step}, step.size()});
    }
    Group& group = groups.back();
    group.args.push_back(std::to_string(args[i].size()));
    group.args.insert(group.args.end(), args[i].begin(), args[i].end());
    group.bytes += bytes;
    ++group.runs;
  }
  std::vector<int> codes(args.size(), -1);
  std::deque<std::pair<const Group*, std::unique_ptr<Child>>> running;
  for (std::size_t g = 0; g < groups.size() || !running.empty();) {
    if (g < groups.size() && running.size() < at_once) {
      running.emplace_back(&groups[g], std::make_unique<Child>(kInTurn, groups[g].args));
      ++g;
      continue;
    }
    auto& [group, child] = running.front();
    for (std::size_t r = 0; child->started() && r < group->runs && child->Read(&codes[group->first + r], sizeof(int));) {
      ++r;
    }
    if (child->started()) child->Wait();
    running.pop_front();
  }
  return codes;
}

int ChildMain(int argc, char** argv) {
  if (argc >= 4 && argv[1] == kStepFlag) {
    parent_pipe = std::strtoll(argv[3], nullptr, 10);
    const auto step = Steps().find(argv[2]);
    if (step == Steps().end()) {
      std::fprintf(stderr, "no step %s\n", argv[2]);
      return 127;
    }
    const int code = step->second(std::vector<std::string>(argv + 4, argv + argc));
    // Ends as a killed process would, but for the step's output: nothing the program holds is written out.
    std::fflush(nullptr);
    std::_Exit(code);
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace test
