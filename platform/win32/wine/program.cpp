// The program's own file as the host file system names it: the core opens files beside it with native calls.
#include "platform/program.h"

#include "platform/win32/host_paths.h"
#include "platform/win32/window_caller.h"

#include <windows.h>


namespace platform {

std::string ProgramFilePath() {
  return win32::OnWineThread([] {
    WCHAR path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    if (length == 0 || length >= std::size(path)) return std::string();
    return win32::ToHostPath(path);
  });
}

// std::filesystem is not used in code built by wineg++: with _WIN32 defined it takes Windows paths of wchar_t.
std::string ProgramFolder() {
  const std::string path = ProgramFilePath();
  return path.substr(0, path.rfind('/'));
}

}  // namespace platform
