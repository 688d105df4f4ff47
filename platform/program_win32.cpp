/*
 * Asks Windows for the executable's path and cuts the folder off at the last separator.
 */
#include "platform/program.h"

#include "platform/wide_win32.h"

#include <windows.h>

#include <iterator>

namespace platform {

std::string ProgramFilePath() {
  WCHAR path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  // A path that does not fit is cut short and reported with the full buffer size.
  if (length == 0 || length >= std::size(path)) return {};
  return Utf8FromWide(std::wstring_view(path, length));
}

std::string ProgramFolder() {
  const std::string path = ProgramFilePath();
  return path.substr(0, path.find_last_of("\\/"));
}

}  // namespace platform
