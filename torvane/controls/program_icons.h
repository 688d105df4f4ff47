// Icons named by the program index file: section [Toolbar], one file per key, relative to the program's folder.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace torvane {

// The full path of the key's icon file (host form); empty when the index file names none. A path the index file
// gives whole is taken as it is.
std::string ProgramIconFile(std::string_view key);
// The file's first icon in the image of size x size pixels nearest to it, else its first icon at the system size;
// null when the file holds none. The caller destroys it.
HICON LoadFileIcon(const WCHAR* path, int size);
// The key's icon at size x size pixels (as LoadFileIcon); null when the index file names none or its file holds none.
HICON LoadProgramIcon(std::string_view key, int size);

}  // namespace torvane
