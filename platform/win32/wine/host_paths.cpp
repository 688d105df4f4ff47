/*
 * Converts paths between Wine's Windows form and the host's form, copying each Wine result into a
 * string before freeing it. ToHostPath gives an empty string for null, empty or unconvertible
 * input.
 */
#include "platform/win32/host_paths.h"

// Wine's kernel32 turns paths between the two file systems; the results are freed with HeapFree.
extern "C" char* CDECL wine_get_unix_file_name(const WCHAR* dos_path);
extern "C" WCHAR* CDECL wine_get_dos_file_name(const char* unix_path);

namespace platform::win32 {

std::string ToHostPath(const WCHAR* windows_path) {
  if (!windows_path || !*windows_path) return {};
  // A leading slash marks a path already in host form, so it is only narrowed.
  if (windows_path[0] == L'/') return Narrow(windows_path);
  char* host = wine_get_unix_file_name(windows_path);
  if (!host) return {};
  std::string result(host);
  HeapFree(GetProcessHeap(), 0, host);
  return result;
}

WideString ToWindowsPath(std::string_view host_path) {
  if (host_path.empty() || host_path.front() != '/') return Widen(host_path);
  const std::string path(host_path);
  WCHAR* dos = wine_get_dos_file_name(path.c_str());
  // When Wine has no DOS name, the host path itself is returned, widened.
  if (!dos) return Widen(host_path);
  WideString result(reinterpret_cast<const char16_t*>(dos));
  HeapFree(GetProcessHeap(), 0, dos);
  return result;
}

}  // namespace platform::win32
