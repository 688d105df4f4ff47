// The steps of the program's start before its main window: the single-instance test, the data folder and the
// first-run presets.
#pragma once

#include <windows.h>

#include <string>

namespace torvane {

// The main window's class name: what a second instance looks for.
inline constexpr WCHAR kMainWindowClass[] = L"Torvane";

// Owns the program's single-instance token for as long as it lives.
class SingleInstance {
 public:
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  // True when this process is the first instance.
  bool first() const { return first_; }

 private:
  HANDLE mutex_ = nullptr;
  bool first_ = false;
};

// 1 when another instance runs (its main window restored, shown and brought to the front), else 0 with the main
// window's class registered. An instance that started at the same moment as this one counts as running: this one
// waits a few seconds for its window.
int ActivatePreviousInstance(const SingleInstance& instance);

// The data folder as the product file names it (relative to the user's data home).
std::string ProgramDataFolderSetting();
// Creates the data folder named by the product file and its sub-folders; false when they cannot be made (nothing
// half-made is left behind of a folder that did not exist).
bool PrepareProgramDataFolder();

// With the settings file's [System] Setup still 0: the preset account, the demo recipients file "test.txt" in misc
// and the demo recipients list, from the product file's [Initialize] keys.
void CreateFirstRunPresets();

}  // namespace torvane
