// A fresh data folder for each test of the tool windows, and the files the tests put in it.
#pragma once

#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/test_files.h"

#include "platform/ui/wnd.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/data_folder.h"

#include <windows.h>

#include <cstdio>
#include <string>

class ToolWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    torvane::SetDataFolder(data.path());
    ASSERT_EQ(torvane::PrepareDataSubFolders(), 1);
    torvane::ForgetCurrentLanguage();
  }
  void TearDown() override {
    if (!language_file_.empty()) std::remove(language_file_.c_str());
    torvane::FlushAllJobReports(true);
    torvane::SetDataFolder("");
    torvane::ForgetCurrentLanguage();
    DeleteTempObjects();
  }

  // A language of the test's own beside the program, made current; its file goes at the end of the test.
  void UseLanguage(const std::string& name, const std::string& text) {
    language_file_ = torvane::ProgramPath(name + ".ini", "language");
    ASSERT_TRUE(gui_test::WriteFile(language_file_, text));
    torvane::SetLanguage("", name);
    ASSERT_EQ(torvane::CurrentLanguage(), name);
  }
  // A stored job of that number and name.
  void WriteJob(int job_no, const std::string& name) {
    char file[32];
    std::snprintf(file, sizeof file, "jobs/%.10d.job", job_no);
    ASSERT_TRUE(gui_test::WriteFile(data / file, "[Job]\r\nJobNo=" + std::to_string(job_no) + "\r\nJobName=" + name +
                                                     "\r\nStatus=3\r\n"));
  }
  // A job's report file, as the engine writes it.
  void WriteReport(int job_no, const std::string& text) {
    char name[32];
    std::snprintf(name, sizeof name, "jobs/%.10d.rpt", job_no);
    ASSERT_TRUE(gui_test::WriteFile(data / name, text));
  }
  std::string ReadData(const std::string& name) {
    std::string bytes;
    gui_test::ReadFileBytes(data / name, &bytes);
    return bytes;
  }

  gui_test::TempFolder data{"tools"};

 private:
  std::string language_file_;
};

// Handles the messages waiting for this thread, as a modal loop would.
inline void PumpMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

// A click on a dialog's button or check box, as the user's: the control changes, then its parent hears of it.
inline void ClickControl(HWND dialog, int id) {
  ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}
