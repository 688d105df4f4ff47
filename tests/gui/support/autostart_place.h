// The start-with-Windows setting in the tests: the XDG autostart entry in the winelib build
// (autostart_place_posix.cpp), the user's Run key in the Windows build (autostart_place_win32.cpp).
#pragma once

#include <string>

namespace gui_test {

// Whether the command line starts this test program as the start-with-Windows setting must: under Wine ("wine" and
// the program's .exe.so, perhaps after its prefix) in the winelib build; the program's own file, quoted, on Windows.
bool StartsThisProgram(const std::string& command);

// Points the start-with-Windows setting at a place of the test's own for the object's life: the XDG autostart folder
// under the folder given (winelib), the user's Run key of the test prefix (Windows, open to writes again after).
class AutostartPlace {
 public:
  explicit AutostartPlace(const std::string& folder);
  ~AutostartPlace();
  AutostartPlace(const AutostartPlace&) = delete;
  AutostartPlace& operator=(const AutostartPlace&) = delete;
  // Makes writing the entry fail until Unblock: a file where the autostart folder goes, or the Run key denying
  // writes. False when that could not be done.
  bool Block();
  void Unblock();

 private:
  std::string folder_;
};

}  // namespace gui_test
