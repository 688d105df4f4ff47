#include "platform/program.h"

#include "platform/utf16.h"

#include <windows.h>

#include <string>

namespace platform {

std::string ProgramFilePath() {
  std::u16string path(MAX_PATH, u'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()),
                                              static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return Utf16ToUtf8(path);
    }
    path.resize(path.size() * 2);  // cut short: try a larger buffer
  }
}

std::string ProgramFolder() {
  const std::string path = ProgramFilePath();
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

}  // namespace platform
