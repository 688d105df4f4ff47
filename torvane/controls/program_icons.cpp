/*
 * Turns a key of the program index into an icon handle: the entry becomes a full path, the path
 * its Windows form, and the loader tries that file. A missing entry ends the chain with null.
 */
#include "torvane/controls/program_icons.h"

#include <shellapi.h>

#include "platform/ui/win_app.h"
#include "platform/win32/host_paths.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/program/product.h"
#include "torvane/core/store/ini_access.h"

namespace torvane {

std::string ProgramIconFile(std::string_view key) {
  const std::string file = ReadIniString("", kIndexToolbarSection, key, ProgramIndexFilePath());
  if (file.empty()) return {};
  // C:\a.ico and \\host\a.ico are taken whole, while icons/a.ico is joined to the program's
  // folder.
  const bool absolute = file.front() == '/' || file.front() == '\\' || (file.size() > 1 && file[1] == ':');
  return absolute ? file : ProgramPath(file);
}

HICON LoadFileIcon(const WCHAR* path, int size) {
  if (!path || !*path) return nullptr;
  // The file's own small image looks better than the large one shrunk.
  if (HANDLE icon = ::LoadImageW(nullptr, path, IMAGE_ICON, size, size, LR_LOADFROMFILE)) {
    return static_cast<HICON>(icon);
  }
  // LoadImageW reads icon files only, so an EXE or DLL gets its first icon here.
  HICON icon = ::ExtractIconW(AfxGetInstanceHandle(), path, 0);
  // 1 means "not a file with icons".
  return reinterpret_cast<UINT_PTR>(icon) > 1 ? icon : nullptr;
}

HICON LoadProgramIcon(std::string_view key, int size) {
  const std::string file = ProgramIconFile(key);
  if (file.empty()) return nullptr;
  const platform::win32::WideString windows_path = platform::win32::ToWindowsPath(file);
  return LoadFileIcon(platform::win32::Wide(windows_path), size);
}

}  // namespace torvane
