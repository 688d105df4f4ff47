// Paths the file dialogs give (Windows form, "Z:\tmp\a.txt") as the core names files (the host's form, UTF-8).
#pragma once

#include "platform/ui/cstring.h"

#include <string>

namespace torvane::compose {

// A path with a drive letter is turned into the host's; any other text is taken as it stands.
std::string HostPath(const CString& path);

}  // namespace torvane::compose
