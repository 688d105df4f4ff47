// A data folder with an account and a list, for the job clone and resend dialogs and the main window's commands that
// open them; and the user's actions on a dialog's controls.
#pragma once

#include "tests/gui/main/main_window_fixture.h"

#include "platform/ui/cstring.h"
#include "torvane/core/store/job_file.h"

#include <windows.h>

#include <string>
#include <vector>

namespace job_test {

class JobDialogs : public gui_test::MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    StoreAccountAndList();
  }
  // A stored job in that status whose report of its last run counts as prepared, as the engine leaves it.
  int StoreRunJob(const std::string& name, int status) {
    const int job_no = StoreJob(name, status);
    torvane::JobRecord job = Job(job_no);
    job.BuildFlag = 1;
    EXPECT_EQ(torvane::SaveJob(job), 1);
    return job_no;
  }
  static torvane::JobRecord Job(int job_no) {
    torvane::JobRecord job;
    EXPECT_EQ(torvane::LoadJob(job_no, &job), 1) << job_no;
    return job;
  }
  static std::vector<std::string> JobNames() {
    std::vector<torvane::JobRecord> jobs;
    torvane::ListJobs(&jobs);
    std::vector<std::string> names;
    for (const auto& job : jobs) names.push_back(job.JobName);
    return names;
  }
};

inline void Click(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
inline void Type(HWND dialog, int id, const WCHAR* text) { ::SetDlgItemTextW(dialog, id, text); }

// Picks the entry of that text in a drop-down list as the user does: the selection moves, then the dialog hears.
inline bool ChooseEntry(HWND dialog, int id, const WCHAR* text) {
  HWND combo = ::GetDlgItem(dialog, id);
  const LRESULT index = ::SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  if (index == CB_ERR) return false;
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  return true;
}

inline std::vector<CString> Entries(HWND dialog, int id) {
  HWND combo = ::GetDlgItem(dialog, id);
  std::vector<CString> entries;
  const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    WCHAR text[256] = {};
    ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    entries.emplace_back(text);
  }
  return entries;
}

inline CString SelectedEntry(HWND dialog, int id) {
  HWND combo = ::GetDlgItem(dialog, id);
  const LRESULT index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (index < 0) return CString();
  WCHAR text[256] = {};
  ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return CString(text);
}

inline CString ItemText(HWND dialog, int id) {
  WCHAR text[256] = {};
  ::GetDlgItemTextW(dialog, id, text, 256);
  return CString(text);
}

}  // namespace job_test
