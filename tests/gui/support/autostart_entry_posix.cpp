/*
 * Points XDG_CONFIG_HOME at a temporary folder while the object lives, so an autostart entry
 * looked up through that variable stays out of the user's own configuration.
 */
#include "tests/gui/support/autostart_entry.h"

#include "platform/program.h"
#include "tests/gui/support/test_files.h"

#include <cstdlib>

namespace gui_test {

struct AutostartEntry::Place {
  TempFolder config_home{"torvane-config"};
};

AutostartEntry::AutostartEntry() : place_(std::make_unique<Place>()) {
  ::setenv("XDG_CONFIG_HOME", place_->config_home.path().c_str(), 1);
}

// The body runs before the members go, so the variable is cleared while the folder still exists.
AutostartEntry::~AutostartEntry() { ::unsetenv("XDG_CONFIG_HOME"); }

// The autostart folder cannot be made where a file stands.
bool AutostartEntry::Block() {
  const std::string blocked = place_->config_home / "blocked";
  return WriteFile(blocked, "a file, not a folder") && ::setenv("XDG_CONFIG_HOME", blocked.c_str(), 1) == 0;
}

bool StartsThisProgram(const std::string& command) {
  return command.find("wine ") != std::string::npos && command.find(platform::ProgramFilePath()) != std::string::npos;
}

}  // namespace gui_test
