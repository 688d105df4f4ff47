// The main window as the user sees it: golden images with no job, a composing job and a job sending at 40%; its web
// views say the message cannot be shown (the Windows build's tests have no web engine).
#include "tests/gui/main/main_window_fixture.h"

#include "tests/gui/support/golden_image.h"

namespace {

using gui_test::MainWindow;

class MainWindowLook : public MainWindow {
 protected:
  // The clock and the blinking LED change by themselves: they are set to one moment before painting.
  gui_test::Image Paint() {
    CTorvaneStatusBar& status = dialog.Chrome().m_wndStatusBar;
    status.SetPaneText(CTorvaneStatusBar::kClockPane, L" 2026-12-13 09:30:00");
    status.Led().SetLed(CExtLed::kGreen, CExtLed::kLit, 0);
    dialog.ShowWindow(SW_SHOWNA);
    dialog.UpdateWindow();
    return gui_test::PaintWindow(dialog.m_hWnd);
  }
};

TEST_F(MainWindowLook, NoJobs) {
  Open();
  EXPECT_TRUE(gui_test::MatchesGoldenImage(Paint(), "main_window_no_jobs", gui_test::kDialogTolerance));
}

TEST_F(MainWindowLook, AComposingJob) {
  StoreAccountAndList();
  StoreTotals(StoreJob("Spring newsletter", torvane::kJobComposing, "2026-12-01 10:00:00"), 0, 0, 0, 0);
  Open();
  EXPECT_TRUE(gui_test::MatchesGoldenImage(Paint(), "main_window_composing", gui_test::kDialogTolerance));
}

TEST_F(MainWindowLook, AJobSendingAtFortyPercent) {
  StoreAccountAndList();
  StoreTotals(StoreJob("Spring newsletter", torvane::kJobComposing, "2026-12-01 10:00:00"), 0, 0, 0, 0);
  const int sending = StoreJob("Winter sale", torvane::kJobComposing, "2026-12-03 08:15:00");
  Open();
  torvane::JobRecord job;
  ASSERT_TRUE(torvane::LoadJob(sending, &job));
  job.Status = torvane::kJobSending;
  torvane::SaveJob(job);
  StoreTotals(sending, 2000, 780, 20, 12);
  dialog.RefreshJobRow(sending, CTorvaneDlg::kFillRow, TRUE);
  ASSERT_EQ(dialog.JobList().GetItemText(RowOf(sending), 3), L"40%");
  EXPECT_TRUE(gui_test::MatchesGoldenImage(Paint(), "main_window_sending", gui_test::kDialogTolerance));
}

}  // namespace
