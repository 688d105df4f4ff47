// The program's own file as the host file system names it: the core opens files beside it with native calls.
#include "platform/program.h"

#include <windows.h>


// Wine's kernel32 turns a Windows path into the host's; the result is freed with HeapFree.
extern "C" char* CDECL wine_get_unix_file_name(const WCHAR* dos_path);

namespace platform {

std::string ProgramFilePath() {
  WCHAR path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  if (length == 0 || length >= std::size(path)) return {};
  char* unix_path = wine_get_unix_file_name(path);
  if (!unix_path) return {};
  std::string result(unix_path);
  HeapFree(GetProcessHeap(), 0, unix_path);
  return result;
}

// std::filesystem is not used in code built by wineg++: with _WIN32 defined it takes Windows paths of wchar_t.
std::string ProgramFolder() {
  const std::string path = ProgramFilePath();
  return path.substr(0, path.rfind('/'));
}

}  // namespace platform
