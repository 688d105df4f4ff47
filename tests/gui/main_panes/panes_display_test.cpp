// The panes with the web engine on a display (run under Xvfb by tests/gui/controls/html_host_display.sh): the
// preview shows the job's HTML body, the report pane shows the filled report page of the shown job with its pie
// drawn, and screenshots of the panes as a user sees them go to $TORVANE_SCREENSHOTS.
#include "tests/gui/support/gtest_winelib.h"

#include "tests/gui/main_panes/pane_data.h"
#include "tests/gui/support/message_pump.h"
#include "tests/gui/support/test_files.h"
#include "torvane/core/report/job_report.h"
#include "torvane/main/panes/torvane_dlg_job.h"
#include "torvane/main/panes/torvane_dlg_left.h"
#include "torvane/main/panes/torvane_dlg_log.h"
#include "torvane/main/panes/torvane_dlg_rpt.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// The screen's pixels in the rectangle (screen coordinates), 0xRRGGBB from the top row down; empty when they could not
// be read. Read beside the message loop, as the screenshots are.
std::vector<unsigned> ScreenPixels(const CRect& rect) {
  const std::string file = "/tmp/torvane-panes-" + std::to_string(getpid()) + ".rgb";
  const std::string done = file + ".done";
  const std::string command = "( import -window root -crop " + std::to_string(rect.Width()) + "x" +
                              std::to_string(rect.Height()) + "+" + std::to_string(rect.left) + "+" +
                              std::to_string(rect.top) + " -depth 8 rgb:" + file + " ) >/dev/null 2>&1; touch " +
                              done + " &";
  if (std::system(command.c_str()) != 0) return {};
  PumpUntil([&] { return gui_test::Exists(done); }, 20000);
  unlink(done.c_str());
  std::vector<unsigned> pixels;
  if (FILE* in = std::fopen(file.c_str(), "rb")) {
    unsigned char rgb[3];
    while (std::fread(rgb, 1, 3, in) == 3) pixels.push_back(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    std::fclose(in);
  }
  unlink(file.c_str());
  if (pixels.size() != static_cast<size_t>(rect.Width()) * rect.Height()) pixels.clear();
  return pixels;
}

bool Near(unsigned colour, unsigned expected) {
  for (int shift : {16, 8, 0}) {
    if (std::abs(static_cast<int>((colour >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 24) {
      return false;
    }
  }
  return true;
}

// A finished job of 7 addresses, 5 sent and 2 failed for good: the legend counts them, and the pie's wedges follow the
// counts (5/7 of the turn green from the top clockwise, the rest red), not the truncated percentages (71% + 28%),
// which would leave a white sliver just before the top.
TEST_F(PanesOnDisplay, TheReportsPieShowsFiveSentAndTwoFailed) {
  std::string list = "[ResultList]\r\n";
  std::string entries;
  const char* const names[] = {"ann", "bob", "cy", "dan", "eve", "fay", "gus"};
  for (int i = 0; i < 7; ++i) {
    const std::string address = std::string(names[i]) + "@x.org";
    list += address + "=1\r\n";
    entries += "[" + address + "]\r\nRcptTo=" + address + "\r\nSentResult=" +
               std::to_string(i < 5 ? torvane::kResultSent : torvane::kResultFailed) + "\r\n";
  }
  data->WriteReport(pane_test::kFinished, list + entries);
  report.ShowWindow(SW_SHOW);
  report.ShowReport(pane_test::kFinished);
  ASSERT_TRUE(PumpUntil([&] { return !report.CountPending(); }, 20000));
  ASSERT_TRUE(report.Browser().HasEngine());
  ASSERT_TRUE(Shows(report.Browser(), "Winter sale")) << PageText(report.Browser());
  const std::string text = PageText(report.Browser());
  for (const char* line : {"Succeeded\t5\t71%", "Failed\t2\t28%", "Unsent\t0\t0%", "Skipped\t0\t0%", "Total\t7"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
  }

  // The pie's place on the screen: the view's place and the pie's within it.
  const std::string box = PageText(
      report.Browser(),
      "const r = document.querySelector('.pie').getBoundingClientRect();"
      "return [r.left, r.top, r.width, r.height].map(Math.round).join(' ');");
  int left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(box.c_str(), "%d %d %d %d", &left, &top, &width, &height), 4) << box;
  ASSERT_GE(width, 60);
  CRect view;
  ASSERT_TRUE(report.Browser().GetViewRect(&view));
  const CRect pie(view.left + left, view.top + top, view.left + left + width, view.top + top + height);
  PumpUntil([] { return false; }, 500);  // the page painted
  const std::vector<unsigned> pixels = ScreenPixels(pie);
  ASSERT_FALSE(pixels.empty());
  Screenshot("panes_report_pie");
  // Angles in degrees from the top, clockwise, at two thirds of the radius; 5/7 of the turn is 257.1 degrees.
  const unsigned kSent = 0x4caf50, kFailed = 0xe04b3a;
  const struct {
    double angle;
    unsigned colour;
  } samples[] = {{3, kSent}, {90, kSent}, {180, kSent}, {250, kSent}, {265, kFailed}, {300, kFailed}, {358, kFailed}};
  for (const auto& sample : samples) {
    const double radians = sample.angle * 3.14159265358979 / 180;
    const int x = static_cast<int>(width / 2.0 + width / 3.0 * std::sin(radians));
    const int y = static_cast<int>(height / 2.0 - height / 3.0 * std::cos(radians));
    const unsigned colour = pixels[static_cast<size_t>(y) * width + x];
    char shown[8];
    std::snprintf(shown, sizeof shown, "%06x", colour);
    EXPECT_TRUE(Near(colour, sample.colour)) << "at " << sample.angle << " degrees the pie shows #" << shown;
  }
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
