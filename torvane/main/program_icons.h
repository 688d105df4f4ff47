// Icons named by the program index file: section [Toolbar], one file per key, relative to the program's folder.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace torvane {

// The full path of the key's icon file; empty when the index file names none.
std::string ProgramIconFile(std::string_view key);
// The first icon of the file (the caller destroys it), null when the file holds none.
HICON ExtractFirstIcon(const std::string& path);
// The file's first icon in the image of size x size pixels nearest to it, else its first icon at the system size;
// null when the file holds none.
HICON LoadFileIcon(const WCHAR* path, int size);

}  // namespace torvane
