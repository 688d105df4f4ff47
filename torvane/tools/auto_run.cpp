#include "torvane/tools/auto_run.h"

#include "platform/ui/wnd.h"
#include "torvane/core/program/product.h"
#include "torvane/tools/tool_support.h"

#include <windows.h>

namespace torvane {
namespace {

std::string QuotedArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"'\\$`;&|<>()*?#~") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace

std::string ProgramStartCommand(std::string_view program_file, std::optional<std::string_view> wine_prefix) {
  std::string command;
  if (wine_prefix && !wine_prefix->empty()) {
    command = "env " + QuotedArgument("WINEPREFIX=" + std::string(*wine_prefix)) + " ";
  }
  return command + "wine " + QuotedArgument(program_file);
}

bool ApplyAutoRun(bool on, CWnd* owner) {
  if (!on && !AutoRunCommand()) return true;  // nothing to remove
  const int done = on ? SetAutoRun(RunningProgramStartCommand()) : SetAutoRun(std::nullopt);
  if (done) return true;
  const WCHAR* text =
      on ? L"The program could not be set to start when you log in: its autostart entry could not be written."
         : L"The program's autostart entry could not be removed: it may still start when you log in.";
  ShowMessage(owner, text, MB_OK | MB_ICONWARNING);
  return false;
}

}  // namespace torvane
