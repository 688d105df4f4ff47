// The panes with the web engine on a display (run under Xvfb by tests/gui/controls/html_host_display.sh): the
// preview shows the job's HTML body, the report pane shows the filled report page of the shown job with its pie
// drawn, and screenshots of the panes as a user sees them go to $TORVANE_SCREENSHOTS.
#include "tests/gui/support/gtest_winelib.h"

#include "tests/gui/main_panes/pane_data.h"
#include "tests/gui/support/message_pump.h"
#include "tests/gui/support/test_files.h"
#include "torvane/main/panes/torvane_dlg_job.h"
#include "torvane/main/panes/torvane_dlg_left.h"
#include "torvane/main/panes/torvane_dlg_log.h"
#include "torvane/main/panes/torvane_dlg_rpt.h"

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

using gui_test::PumpUntil;

// The screen into $TORVANE_SCREENSHOTS/<name>.png, taken beside the message loop (Wine must go on taking X events).
void Screenshot(const std::string& name) {
  const char* folder = getenv("TORVANE_SCREENSHOTS");
  if (!folder) return;
  const std::string done = "/tmp/torvane-panes-" + std::to_string(getpid()) + ".done";
  const std::string command = std::string("( mkdir -p ") + folder + " && import -window root " + folder + "/" + name +
                              ".png ) >/dev/null 2>&1; touch " + done + " &";
  if (std::system(command.c_str()) != 0) return;
  PumpUntil([&] { return gui_test::Exists(done); }, 20000);
  unlink(done.c_str());
}

// The text of the document the web view shows; "" until one has loaded.
std::string PageText(CWebBrowser2& view, const char* script = "return document.body ? document.body.innerText : '';") {
  CString text;
  if (!view.CallScript(script, nullptr, nullptr, 0, &text)) return "";
  return text.ToUtf8();
}

// Waits until the view shows a document whose text holds the words; the web engine's first process may take long
// to start on a busy machine.
bool Shows(CWebBrowser2& view, const std::string& words) {
  return PumpUntil([&] { return !view.GetBusy() && PageText(view).find(words) != std::string::npos; }, 180000);
}

class PanesOnDisplay : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CWebBrowser2::RegisterWindowClass());
    data = std::make_unique<pane_test::PreparedDataFolder>();
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"Torvane panes", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(20, 20, 1000, 660), nullptr, 0));
    ASSERT_TRUE(left.Create(&frame) && job.Create(&frame) && report.Create(&frame) && log.Create(&frame));
    left.MoveWindow(0, 0, 200, 600);
    left.LoadTaskText(L"TorvaneDlgLeft2");
    left.ShowWindow(SW_SHOW);
    job.MoveWindow(204, 0, 760, 290);
    job.ShowWindow(SW_SHOW);
    // The report and the log share the lower place, as on the main window's tabs.
    report.MoveWindow(204, 296, 760, 300);
    log.MoveWindow(204, 296, 760, 300);
  }
  void TearDown() override {
    frame.DestroyWindow();
    DeleteTempObjects();
    data.reset();
  }

  std::unique_ptr<pane_test::PreparedDataFolder> data;
  CWnd frame;
  CTorvaneDlgLeft left;
  CTorvaneDlgJob job;
  CTorvaneDlgRpt report;
  CTorvaneDlgLog log;
};

TEST_F(PanesOnDisplay, PreviewAndReportShowTheSelectedJob) {
  report.ShowWindow(SW_SHOW);
  job.ShowJob(pane_test::kComposingHtml);
  ASSERT_TRUE(job.Browser().HasEngine());
  EXPECT_TRUE(Shows(job.Browser(), "our offers are here")) << PageText(job.Browser());

  report.ShowReport(pane_test::kFinished);
  ASSERT_TRUE(PumpUntil([&] { return !report.CountPending(); }, 20000));
  ASSERT_TRUE(Shows(report.Browser(), "Winter sale")) << PageText(report.Browser());
  const std::string text = PageText(report.Browser());
  for (const char* line : {"Succeeded\t2\t33%", "Failed\t1\t16%", "Unsent\t2\t33%", "Skipped\t1\t16%", "Total\t6"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
  }
  // The pie's slices come from the percentages: the page's style takes them.
  EXPECT_EQ(PageText(report.Browser(),
                     "return getComputedStyle(document.querySelector('.pie')).backgroundImage.split('(')[0];"),
            "conic-gradient");
  Screenshot("panes_preview_report");

  // Another job's report replaces the page; the first job's page file stays its own.
  report.ShowReport(pane_test::kComposingHtml);
  ASSERT_TRUE(PumpUntil([&] { return !report.CountPending(); }, 20000));
  EXPECT_TRUE(Shows(report.Browser(), "Spring sale")) << PageText(report.Browser());
}

// The engine's view is a window of its own over the program's: nothing clips it to the pane, so its place must.
// A pane lower than the toolkit's default window height is the case that showed the view over the tabs below.
TEST_F(PanesOnDisplay, ThePreviewsWebViewStaysInsideALowPane) {
  job.MoveWindow(204, 0, 760, 170);
  job.ShowJob(pane_test::kComposingHtml);
  ASSERT_TRUE(job.Browser().HasEngine());
  ASSERT_TRUE(Shows(job.Browser(), "our offers are here")) << PageText(job.Browser());
  CRect pane, browser;
  job.GetClientRect(&pane);
  job.ClientToScreen(&pane);
  job.Browser().GetClientRect(&browser);
  job.Browser().ClientToScreen(&browser);
  ASSERT_LT(browser.Height(), 120);
  CRect view;
  auto placed_inside = [&] {
    CRect common;
    return job.Browser().GetViewRect(&view) && !view.IsRectEmpty() && common.IntersectRect(view, browser) &&
           common == view;
  };
  EXPECT_TRUE(PumpUntil(placed_inside, 5000))
      << "view " << view.left << "," << view.top << " " << view.Width() << "x" << view.Height() << ", control "
      << browser.left << "," << browser.top << " " << browser.Width() << "x" << browser.Height();
  CRect in_pane;
  EXPECT_TRUE(in_pane.IntersectRect(view, pane) && in_pane == view);
  // Most of the control is covered: the view was not left at some small size either.
  EXPECT_GE(view.Height(), browser.Height() - 4);
  EXPECT_GE(view.Width(), browser.Width() - 4);
  Screenshot("panes_low_preview");
}

TEST_F(PanesOnDisplay, TextBodyAndLog) {
  log.ShowWindow(SW_SHOW);
  job.ShowJob(pane_test::kPausedText);
  log.ShowJob(pane_test::kFinished);
  log.LogEdit().SetWindowText(
      L"2026-03-02 08:10:00 Winter sale: 6 addresses, 1 skipped\r\n"
      L"2026-03-02 08:10:01 ann@x.org: 250 2.0.0 Ok: queued\r\n"
      L"2026-03-02 08:10:01 cy@x.org: 550 5.1.1 no such user\r\n");
  PumpUntil([] { return false; }, 500);
  EXPECT_TRUE(job.IsTextShown());
  Screenshot("panes_text_log");
}

}  // namespace
