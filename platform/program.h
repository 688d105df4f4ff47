// The running program's own file.
#pragma once

#include <string>

namespace platform {

// Full path of the running executable; "" when it cannot be found.
std::string ProgramFilePath();
// Its folder, without a trailing separator.
std::string ProgramFolder();

}  // namespace platform
