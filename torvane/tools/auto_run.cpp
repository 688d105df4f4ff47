/*
 * Builds the command that starts this program under Wine at log-in, and adds or removes the
 * autostart entry holding it. ApplyAutoRun asks RunningProgramStartCommand for the command, which
 * finds the program file and the prefix and leaves the wording to ProgramStartCommand.
 */
#include "torvane/tools/auto_run.h"

#include "platform/program.h"
#include "platform/ui/wnd.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/program/product.h"
#include "torvane/tools/tool_support.h"

#include <windows.h>

#include <vector>

namespace torvane {
namespace {

// A plain argument passes unchanged. Otherwise it is put in double quotes with a backslash before
// each of the four characters that stay special there: /opt/a $b becomes "/opt/a \$b". An empty
// argument becomes "" so that it still counts as one.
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

std::optional<std::string> EnvironmentValue(const WCHAR* name) {
  std::vector<WCHAR> value(32768);
  const DWORD length = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  // The call returns 0 for a variable that is missing or empty, and the size it needs when the
  // buffer is too small; each case counts as no value.
  if (length == 0 || length >= value.size()) return std::nullopt;
  return CString(value.data()).ToUtf8();
}

}  // namespace

std::string ProgramStartCommand(std::string_view program_file, std::optional<std::string_view> wine_prefix) {
  std::string command;
  if (wine_prefix && !wine_prefix->empty()) {
    // The whole assignment is quoted as one argument: prefix /opt/my wine and program
    // /opt/t.exe.so give env "WINEPREFIX=/opt/my wine" wine /opt/t.exe.so.
    command = "env " + QuotedArgument("WINEPREFIX=" + std::string(*wine_prefix)) + " ";
  }
  return command + "wine " + QuotedArgument(program_file);
}

std::string RunningProgramStartCommand() {
  // A winelib program's module is named "<name>.exe"; the file Wine loads is "<name>.exe.so" beside it (the
  // "<name>.exe" there, when there is one, is a shell script that Wine cannot start).
  std::string program = platform::ProgramFilePath();
  if (FileExists(program + ".so")) program += ".so";
  const std::optional<std::string> prefix = EnvironmentValue(L"WINEPREFIX");
  return ProgramStartCommand(program, prefix ? std::optional<std::string_view>(*prefix) : std::nullopt);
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
