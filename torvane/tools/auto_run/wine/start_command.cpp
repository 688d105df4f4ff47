// The winelib program starts at log-in through Wine, in the prefix it runs in.
#include "platform/program.h"
#include "platform/ui/wnd.h"
#include "torvane/core/program/paths.h"
#include "torvane/tools/auto_run.h"

#include <windows.h>

#include <vector>

namespace torvane {
namespace {

std::optional<std::string> EnvironmentValue(const WCHAR* name) {
  std::vector<WCHAR> value(32768);
  const DWORD length = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  if (length == 0 || length >= value.size()) return std::nullopt;
  return CString(value.data()).ToUtf8();
}

}  // namespace

std::string RunningProgramStartCommand() {
  // A winelib program's module is named "<name>.exe"; the file Wine loads is "<name>.exe.so" beside it (the
  // "<name>.exe" there, when there is one, is a shell script that Wine cannot start).
  std::string program = platform::ProgramFilePath();
  if (FileExists(program + ".so")) program += ".so";
  const std::optional<std::string> prefix = EnvironmentValue(L"WINEPREFIX");
  return ProgramStartCommand(program, prefix ? std::optional<std::string_view>(*prefix) : std::nullopt);
}

}  // namespace torvane
