// The user's folders as the shell names them.
#include "platform/files.h"

#include "platform/wide_win32.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace platform {

std::string UserFolderPath(UserFolder folder, bool create) {
  const KNOWNFOLDERID& id = folder == UserFolder::kDataHome    ? FOLDERID_RoamingAppData
                            : folder == UserFolder::kDocuments ? FOLDERID_Documents
                                                               : FOLDERID_ProgramData;
  // The shell allocates this string; it has to be freed whether the call succeeds or not, and
  // CoTaskMemFree accepts null.
  wchar_t* found = nullptr;
  std::string path;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, create ? DWORD{KF_FLAG_CREATE} : DWORD{0}, nullptr, &found)) && found) {
    path = Utf8FromWide(found);
  }
  ::CoTaskMemFree(found);
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  if (create && !path.empty()) CreateFolders(path);
  return path;
}

}  // namespace platform
