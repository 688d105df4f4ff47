// The program's start-at-log-in entry kept apart for one test: on Linux an XDG config home of its own
// (autostart_entry_posix.cpp); on Windows a registry key of its own standing in for the process's HKEY_CURRENT_USER,
// which the prefix's other programs share (autostart_entry_win32.cpp).
#pragma once

#include <memory>
#include <string>

namespace gui_test {

class AutostartEntry {
 public:
  AutostartEntry();
  ~AutostartEntry();
  AutostartEntry(const AutostartEntry&) = delete;
  AutostartEntry& operator=(const AutostartEntry&) = delete;

  // From now on the entry can be neither written nor removed. False when that could not be arranged.
  bool Block();

 private:
  struct Place;
  std::unique_ptr<Place> place_;
};

// Whether the entry's command starts the running program: through Wine on Linux, its own file on Windows.
bool StartsThisProgram(const std::string& command);

}  // namespace gui_test
