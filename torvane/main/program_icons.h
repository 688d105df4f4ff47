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

}  // namespace torvane
