/*
 * Switches XDG_CONFIG_HOME between the folder given, a sibling path occupied by a file, and unset,
 * so writing the autostart entry can be made to fail and then work again.
 */
#include "tests/gui/support/autostart_place.h"

#include "tests/gui/support/test_files.h"

#include <cstdlib>

namespace gui_test {

bool StartsThisProgram(const std::string& command) {
  const bool under_wine = command.rfind("wine ", 0) == 0 || command.rfind("env WINEPREFIX=", 0) == 0;
  const std::string end = ".exe.so";
  // The size test keeps the subtraction from wrapping: "wine " alone has 5 characters against the
  // ending's 7.
  return under_wine && command.size() > end.size() &&
         command.compare(command.size() - end.size(), end.size(), end) == 0;
}

AutostartPlace::AutostartPlace(const std::string& folder) : folder_(folder) {
  ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
}

AutostartPlace::~AutostartPlace() { ::unsetenv("XDG_CONFIG_HOME"); }

bool AutostartPlace::Block() {
  const std::string blocked = folder_ + "-blocked";
  ::setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
  return WriteFile(blocked, "a file where the folder goes");
}

void AutostartPlace::Unblock() { ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1); }

}  // namespace gui_test
