// The separator the program puts between folders in the paths it makes, stores and shows: "/" on POSIX systems, "\"
// on Windows, where users know paths by it. Both are read as separators everywhere.
#pragma once

namespace platform {

char PathSeparator();

}  // namespace platform
