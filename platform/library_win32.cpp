#include "platform/library.h"

#include "platform/utf16.h"

#include <windows.h>

namespace platform {

std::string LibraryFileName(std::string_view base_name) { return std::string(base_name) + ".dll"; }

void* OpenLibrary(const std::string& path) {
  std::wstring wide;
  utf16::PutUtf8(path, [&](char16_t unit) { wide.push_back(unit == u'/' ? L'\\' : static_cast<wchar_t>(unit)); });
  // With a folder in the path, the library's own folder is searched for what it needs, as the loader does natively.
  const DWORD flags = wide.find(L'\\') == std::wstring::npos ? 0 : LOAD_WITH_ALTERED_SEARCH_PATH;
  return ::LoadLibraryExW(wide.c_str(), nullptr, flags);
}

void* LibrarySymbol(void* library, const char* name) {
  if (!library) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace platform
