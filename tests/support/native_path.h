// A path written in a test with "/" as the program writes it on this system: with the system's separator ("\" on
// Windows). For tests that link the platform library.
#pragma once

#include "platform/path_separator.h"

#include <algorithm>
#include <string>

namespace test {

inline std::string NativePath(std::string path) {
  std::replace(path.begin(), path.end(), '/', platform::PathSeparator());
  return path;
}

}  // namespace test
