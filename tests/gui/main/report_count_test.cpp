// The report pane counts a job's report on a thread of its own: the window goes on answering while a large report
// is read, the page comes with the count, and a count overtaken by a newer request or outlived by its pane is dropped.
#include "tests/gui/main/main_window_fixture.h"

#include "torvane/core/report/report_page.h"

#include <string>

namespace {

using gui_test::MainWindow;
using gui_test::PumpUntil;

constexpr int kLargeReport = 100000;
// Long enough for a large report's count on a loaded machine.
constexpr int kCountWait = 60000;

// A finished job's report as the engine leaves it: every tenth address failed, the others sent, and one skipped text.
void WriteReport(int job_no, int results) {
  std::string list = "[ResultList]\r\n";
  std::string entries;
  for (int i = 0; i < results; ++i) {
    const std::string address = "r" + std::to_string(i) + "@example.test";
    list += address + "=1\r\n";
    const bool failed = i % 10 == 0;
    entries += "[" + address + "]\r\nRcptTo=" + address + "\r\nSentResult=" +
               std::to_string(failed ? torvane::kResultFailed : torvane::kResultSent) +
               "\r\nSentTime=2026-12-01 08:10:00\r\nSentError=" + (failed ? "550 no such user" : "") + "\r\n";
  }
  torvane::DiscardJobReport(job_no);
  gui_test::WriteFile(torvane::JobFilePath(job_no, ".rpt"),
                      list + entries + "[ResultSkipped]\r\nnot an address=Invalid email address\r\n");
}

std::string PageOf(int job_no) {
  std::string bytes;
  gui_test::ReadFileBytes(torvane::ReportPagePath(job_no), &bytes);
  return bytes;
}

// The counts of a page with the installed template: "<label></td><td class="count"><n><".
bool PageCounts(const std::string& page, const char* label, int count) {
  return page.find(std::string(label) + "</td><td class=\"count\">" + std::to_string(count) + "<") != std::string::npos;
}

class ReportCount : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    StoreAccountAndList();
    Open();
    pane = dynamic_cast<CTorvaneDlgRpt*>(dialog.PaneWindow(CTorvaneDlg::kReportPane));
    ASSERT_TRUE(pane && pane->m_hWnd);
  }
  // Waits until the thread of the count behind the weak state has ended, then handles what it posted before.
  static bool CountEnded(const std::weak_ptr<const void>& count) {
    if (!PumpUntil([&] { return count.expired(); }, kCountWait)) return false;
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    return true;
  }
  CTorvaneDlgRpt* pane = nullptr;
};

TEST_F(ReportCount, ALargeReportIsCountedWhileTheWindowGoesOnAndItsPageComesWithTheCount) {
  const int small_job = StoreJob("Small", torvane::kJobFinished);
  const int large_job = StoreJob("Large", torvane::kJobFinished);
  WriteReport(small_job, 3);
  WriteReport(large_job, kLargeReport);
  // Totals that differ from the report's: a refresh while the count runs must not put them on the page.
  StoreTotals(large_job, 7, 5, 1, 0);
  pane->ShowReport(small_job);
  ASSERT_TRUE(PumpUntil([&] { return !pane->CountPending(); }, kCountWait));
  const CString small_page = pane->ShownPage();
  ASSERT_EQ(small_page, CString::FromUtf8(torvane::ReportPagePath(small_job)));

  // The same job again: its page stays while the count runs.
  gui_test::WriteFile(torvane::ReportPagePath(large_job), "");
  pane->ShowReport(small_job);
  EXPECT_EQ(pane->ShownPage(), small_page);
  ASSERT_TRUE(PumpUntil([&] { return !pane->CountPending(); }, kCountWait));

  pane->ShowReport(large_job);
  // Back from ShowReport while the count's thread still holds its state (the pane holds the other share): the
  // window's thread did not wait for the report.
  EXPECT_EQ(pane->CountInFlight().use_count(), 2);
  EXPECT_TRUE(pane->CountPending());
  EXPECT_EQ(pane->ShownJob(), large_job);
  EXPECT_EQ(pane->ShownPage(), L"about:blank") << "another job's page stood under the new job while it was counted";
  EXPECT_TRUE(pane->RefreshFigures());
  EXPECT_EQ(pane->ShownPage(), L"about:blank") << "the stored totals were shown ahead of the count";
  EXPECT_EQ(PageOf(large_job), "");

  ASSERT_TRUE(PumpUntil([&] { return !pane->CountPending(); }, kCountWait));
  EXPECT_EQ(pane->ShownPage(), CString::FromUtf8(torvane::ReportPagePath(large_job)));
  const std::string page = PageOf(large_job);
  EXPECT_NE(page.find("<h1>Large</h1>"), std::string::npos);
  EXPECT_TRUE(PageCounts(page, "Succeeded", kLargeReport / 10 * 9)) << page;
  EXPECT_TRUE(PageCounts(page, "Failed", kLargeReport / 10)) << page;
  EXPECT_TRUE(PageCounts(page, "Skipped", 1)) << page;
  EXPECT_TRUE(PageCounts(page, "Total", kLargeReport + 1)) << page;
}

// Two requests in a row for different jobs, the slow count first or last: only the second job's page is ever built.
TEST_F(ReportCount, OfTwoRequestsInARowOnlyTheSecondsFiguresAreShown) {
  const int small_job = StoreJob("Small", torvane::kJobFinished);
  const int large_job = StoreJob("Large", torvane::kJobFinished);
  WriteReport(small_job, 4);
  WriteReport(large_job, kLargeReport);
  const struct {
    int first, second;
    const char* name;
    int sent;
  } cases[] = {{large_job, small_job, "Small", 3}, {small_job, large_job, "Large", kLargeReport / 10 * 9}};
  for (const auto& c : cases) {
    gui_test::RemoveTree(torvane::ReportPagePath(c.first));
    gui_test::RemoveTree(torvane::ReportPagePath(c.second));
    pane->ShowReport(c.first);
    const std::weak_ptr<const void> first = pane->CountInFlight();
    pane->ShowReport(c.second);
    const std::weak_ptr<const void> second = pane->CountInFlight();
    ASSERT_TRUE(CountEnded(first) && CountEnded(second)) << c.name;
    EXPECT_FALSE(pane->CountPending()) << c.name;
    EXPECT_EQ(pane->ShownJob(), c.second);
    EXPECT_EQ(pane->ShownPage(), CString::FromUtf8(torvane::ReportPagePath(c.second))) << c.name;
    EXPECT_FALSE(gui_test::Exists(torvane::ReportPagePath(c.first))) << "the overtaken count built a page: " << c.name;
    const std::string page = PageOf(c.second);
    EXPECT_NE(page.find(std::string("<h1>") + c.name + "</h1>"), std::string::npos) << page;
    EXPECT_TRUE(PageCounts(page, "Succeeded", c.sent)) << page;
  }
}

TEST_F(ReportCount, APaneDestroyedWhileItsCountRunsIsNotTouchedAndTheCountIsLetGo) {
  const int large_job = StoreJob("Large", torvane::kJobFinished);
  WriteReport(large_job, kLargeReport);
  gui_test::RemoveTree(torvane::ReportPagePath(large_job));
  auto own = std::make_unique<CTorvaneDlgRpt>();
  ASSERT_TRUE(own->Create(&dialog));
  own->ShowReport(large_job);
  const std::weak_ptr<const void> count = own->CountInFlight();
  ASSERT_FALSE(count.expired());
  own->DestroyWindow();
  own.reset();
  // The main window's own pane, destroyed with the window, the same way.
  pane->ShowReport(large_job);
  const std::weak_ptr<const void> shown_count = pane->CountInFlight();
  dialog.DestroyWindow();
  EXPECT_TRUE(CountEnded(count)) << "the count's state outlived its thread";
  EXPECT_TRUE(CountEnded(shown_count)) << "the count's state outlived its thread";
  EXPECT_FALSE(gui_test::Exists(torvane::ReportPagePath(large_job))) << "a count built a page for a pane gone";
}

}  // namespace
