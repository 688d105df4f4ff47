#include "platform/library.h"

#include "platform/wide_win32.h"

#include <algorithm>

#include <windows.h>

namespace platform {

std::string LibraryFileName(std::string_view base_name) { return std::string(base_name) + ".dll"; }

void* OpenLibrary(const std::string& path) {
  std::wstring wide = WideFromUtf8(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  // With a folder in the path, the library's own folder is searched for what it needs, as the loader does natively.
  const DWORD flags = wide.find(L'\\') == std::wstring::npos ? 0 : LOAD_WITH_ALTERED_SEARCH_PATH;
  return ::LoadLibraryExW(wide.c_str(), nullptr, flags);
}

void* LibrarySymbol(void* library, const char* name) {
  if (!library) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace platform
