#include "torvane/compose/host_path.h"

// Wine's kernel32 turns a Windows path into the host's; the result is freed with HeapFree.
extern "C" char* CDECL wine_get_unix_file_name(const WCHAR* dos_path);

namespace torvane::compose {

std::string HostPath(const CString& path) {
  const bool drive_path = path.GetLength() > 2 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
  if (!drive_path) return path.ToUtf8();
  char* host = wine_get_unix_file_name(path.GetString());
  if (!host) return path.ToUtf8();
  std::string result(host);
  HeapFree(GetProcessHeap(), 0, host);
  return result;
}

}  // namespace torvane::compose
