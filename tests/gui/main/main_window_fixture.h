// A main window on its template over a prepared data folder (an empty one, or with an account, a list and jobs).
#pragma once

#include "tests/gui/support/gtest_winelib.h"

#include "torvane/controls/web_host/web_browser.h"
#include "torvane/core/engine/send_engine.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/main/start_up.h"
#include "torvane/main/torvane_dlg.h"
#include "torvane/resource/resource.h"

#include "tests/gui/support/dialog_answer.h"
#include "tests/gui/support/message_pump.h"
#include "tests/gui/support/test_files.h"
#include "tests/support/account_builder.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gui_test {

class MainWindow : public testing::Test {
 protected:
  void SetUp() override {
    home_folder = std::make_unique<gui_test::TempFolder>("torvane-main-window");
    gui_test::UseDataHome(home_folder->path());
    product = torvane::ProgramPath(".ver");
    gui_test::WriteFile(product, "[Software]\r\nDataFolder=Main\r\n");
    // The program index file beside the program, named after this test program.
    index_file = torvane::ProgramPath(".dbi");
    std::string index;
    ASSERT_TRUE(gui_test::ReadFileBytes(torvane::ProgramPath("torvane.dbi"), &index));
    gui_test::WriteFile(index_file, index);
    ASSERT_TRUE(torvane::PrepareProgramDataFolder());
    // Not the first start: a window open for a second would otherwise open the new-job wizard by itself.
    torvane::WriteIniInt("SYSTEM", "Setup", 1, torvane::SettingsFilePath());
    ASSERT_EQ(torvane::ActivatePreviousInstance(instance), 0);  // registers the window class
    ASSERT_TRUE(CWebBrowser2::RegisterWindowClass());             // the preview and report panes' web views
  }
  void TearDown() override {
    if (dialog.m_hWnd) dialog.DestroyWindow();
    torvane::StopEngine();
    // The reports kept in memory belong to this test's data folder, which goes now.
    torvane::FlushAllJobReports(true);
    gui_test::RemoveTree(product);
    gui_test::RemoveTree(index_file);
  }

  // An account and a list, so that jobs can be stored.
  void StoreAccountAndList() {
    ASSERT_NE(test::AccountBuilder("Acc").Address("me@example.test").Save(), 0);
    torvane::RecipientsListSettings list;
    list.RcptlistName = "List";
    ASSERT_NE(torvane::SaveRecipientsList(list), 0);
  }
  int StoreJob(const std::string& name, int status, const std::string& modified = "2026-12-01 08:09:10") {
    torvane::JobRecord job;
    job.JobName = name;
    job.Modified = modified;
    if (!torvane::SaveJob(job)) return 0;
    job.Status = status;
    torvane::SaveJob(job);
    return job.JobNo;
  }
  void StoreTotals(int job_no, int valid, int succeeded, int failed, int skipped) {
    torvane::ResultSummaryRecord summary;
    summary.JobNo = job_no;
    summary.TotalAll = valid + skipped;
    summary.TotalValid = valid;
    summary.TotalSkipped = skipped;
    summary.Succeeded = succeeded;
    summary.Failed = failed;
    ASSERT_EQ(torvane::SaveResultSummary(summary), 1);
  }
  void Open() { ASSERT_TRUE(dialog.Create(IDD_TORVANE_DIALOG)); }

  int RowOf(int job_no) { return dialog.JobList().FindItemByData(static_cast<std::uint32_t>(job_no)); }
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    dialog.JobList().GetSelectedItems(rows);
    return rows;
  }
  int RowImage(int row) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    dialog.JobList().GetItem(&item);
    return item.iImage;
  }

  std::unique_ptr<gui_test::TempFolder> home_folder;
  std::string product;
  std::string index_file;
  torvane::SingleInstance instance;
  CTorvaneDlg dialog;
};

}  // namespace gui_test
