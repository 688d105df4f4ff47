// What the account and POP3 dialogs' tests share: a data folder of their own, the stored files' bytes, the focus a
// dialog gave, and the dialogs a click opened on this thread.
#pragma once

#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/test_files.h"
#include "torvane/core/store/account_file.h"

#include <windows.h>

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace gui_test {

// Each test starts on an empty data folder (and its sub-folders) of its own.
class StoreTest : public testing::Test {
 protected:
  void SetUp() override;
  std::unique_ptr<TempFolder> home;
};

std::string AccountFile(int number);
std::string Pop3File(int number);
// The file's bytes; empty when it does not exist.
std::string FileText(const std::string& path);

// The windows this thread gave the focus to since Clear. Other test programs share the prefix's desktop and may take
// the foreground, so GetFocus can read null, and a dialog that gets activated again moves the focus back to its
// saved control: what counts is that the field was given the focus.
class FocusRecorder {
 public:
  FocusRecorder();
  ~FocusRecorder();
  FocusRecorder(const FocusRecorder&) = delete;
  FocusRecorder& operator=(const FocusRecorder&) = delete;
  void Clear() { focused_.clear(); }
  bool WasFocused(HWND window) const;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam);
  static inline std::vector<HWND> focused_;
  HHOOK hook_;
};

// The visible top-level window of this thread with that caption (a modal dialog opened by a click), or null.
HWND ThreadWindowCaptioned(const WCHAR* caption);
// The first window below top (pages included) with that control id, or null.
HWND DescendantWithId(HWND top, int id);

// While alive, the engine counts the job as the one running, as if it had been started: the managers ask the engine
// before deleting what a running job uses. Set may change the job meanwhile (0: none runs).
class RunningJobScope {
 public:
  explicit RunningJobScope(int job_no = 0) { Set(job_no); }
  ~RunningJobScope() { Set(0); }
  RunningJobScope(const RunningJobScope&) = delete;
  RunningJobScope& operator=(const RunningJobScope&) = delete;
  void Set(int job_no);
};

// An advanced number typed on the editor's or the wizard's last page, and whether the account takes it (stored as
// typed) or refuses it (the window stays, says the field's range and points at it). One rule for both windows.
struct AdvancedNumberCase {
  int field;
  const WCHAR* typed;
  int stored;  // when taken
  bool taken;
};
const std::vector<AdvancedNumberCase>& AdvancedNumberCases();
// The record's number that the advanced field holds.
int AdvancedNumberOf(const torvane::AccountRecord& account, int field);

}  // namespace gui_test

namespace torvane {
// Field by field, so that a failed comparison says which field differs.
void PrintTo(const AccountRecord& account, std::ostream* out);
}  // namespace torvane
