// The main window under Wine: built on its template from a prepared data folder, its job list filled from the store.
#include "tests/gui/main/main_window_fixture.h"

namespace {

using torvane::JobButtonState;
using gui_test::MainWindow;

// The program ends the engine and its report writer before it exits; so does this test program.
class EngineEnded : public testing::Environment {
  void TearDown() override {
    torvane::StopEngine();
    torvane::FlushAllJobReports(true);
  }
};
testing::Environment* const kEngineEnded = testing::AddGlobalTestEnvironment(new EngineEnded);

struct ShownColumn {
  CString heading;
  int width = -1;  // -1: the list has no such column
};

ShownColumn ColumnOf(CSortListCtrl& list, int column) {
  WCHAR heading[64] = {};
  LVCOLUMNW info{};
  info.mask = LVCF_TEXT | LVCF_WIDTH;
  info.pszText = heading;
  info.cchTextMax = 64;
  if (!list.GetColumn(column, &info)) return {};
  return {heading, info.cx};
}

TEST_F(MainWindow, WithoutJobsTheListIsEmptyAndNoJobIsOffered) {
  Open();
  CSortListCtrl& list = dialog.JobList();
  EXPECT_EQ(list.GetItemCount(), 0);
  const torvane::JobButtonStates none{JobButtonState::kGreyed, JobButtonState::kGreyed, JobButtonState::kHidden,
                                      JobButtonState::kGreyed};
  EXPECT_EQ(dialog.ShownJobButtons(), none);
  EXPECT_EQ(dialog.ShownStatusText(), L"Ready.");

  // The columns, in order, with their widths, and the list's look.
  ASSERT_EQ(list.GetColumnCountCreated(), torvane::kJobListColumns);
  for (int column = 0; column < torvane::kJobListColumns; ++column) {
    const ShownColumn shown = ColumnOf(list, column);
    EXPECT_EQ(shown.heading, CString::FromUtf8(torvane::kJobListColumnSet[column].heading));
    EXPECT_EQ(shown.width, torvane::kJobListColumnSet[column].width);
  }
  EXPECT_EQ(list.GetExtendedStyle() & 0x431u, 0x431u);
  const DWORD style = list.GetStyle();
  EXPECT_EQ(style & LVS_TYPEMASK, static_cast<DWORD>(LVS_REPORT));
  EXPECT_TRUE(style & LVS_SINGLESEL);
  EXPECT_TRUE(style & LVS_SHOWSELALWAYS);

  // The state images, from the icon files the program index file names: one per Status, and a finished job's with
  // failures.
  EXPECT_EQ(dialog.JobStatusImages().GetImageCount(), 5);
  EXPECT_EQ(list.GetImageList(LVSIL_SMALL)->m_hImageList, dialog.JobStatusImages().m_hImageList);

  // The pane tabs.
  CCustomTabCtrl& tabs = dialog.PaneTabs();
  ASSERT_EQ(tabs.GetItemCount(), 3);
  EXPECT_EQ(tabs.GetItemText(0), L"Message Preview");
  EXPECT_EQ(tabs.GetItemText(1), L"Mailing Report");
  EXPECT_EQ(tabs.GetItemText(2), L"System Logs");
  EXPECT_EQ(tabs.GetItemData(2), 2);
  EXPECT_EQ(tabs.GetCurSel(), 0);
}

TEST_F(MainWindow, StoredJobsGetRowsAJobLeftSendingIsPausedAndTheFirstIsSelected) {
  StoreAccountAndList();
  const int composing = StoreJob("Draft", torvane::kJobComposing, "2026-11-30 23:59:59");
  const int left_sending = StoreJob("Interrupted", torvane::kJobSending);
  const int finished = StoreJob("Done", torvane::kJobFinished);
  ASSERT_TRUE(composing && left_sending && finished);
  StoreTotals(left_sending, 7, 3, 1, 2);

  Open();
  torvane::JobRecord stored;
  ASSERT_TRUE(torvane::LoadJob(left_sending, &stored));
  EXPECT_EQ(stored.Status, torvane::kJobPaused);

  CSortListCtrl& list = dialog.JobList();
  ASSERT_EQ(list.GetItemCount(), 3);
  const int paused_row = RowOf(left_sending);
  ASSERT_GE(paused_row, 0);
  const WCHAR* expected[] = {L"Interrupted", L"Paused", L"2026-12-01", L"57%", L"9", L"3", L"1", L"2"};
  for (int column = 0; column < torvane::kJobListColumns; ++column) {
    EXPECT_EQ(list.GetItemText(paused_row, column), CString(expected[column]))
        << column;
  }
  EXPECT_EQ(RowImage(paused_row), torvane::kJobPaused);
  EXPECT_EQ(RowImage(RowOf(finished)), torvane::kJobFinished);
  EXPECT_EQ(list.GetItemText(RowOf(finished), 3), L"100%");
  EXPECT_EQ(list.GetItemText(RowOf(composing), 2), L"2026-11-30");

  // The first job the store lists is the one selected and shown.
  std::vector<torvane::JobRecord> jobs;
  torvane::ListJobs(&jobs);
  ASSERT_EQ(SelectedRows(), std::vector<int>{RowOf(jobs.front().JobNo)});
  EXPECT_EQ(dialog.ShownJob(), jobs.front().JobNo);
  EXPECT_EQ(dialog.ShownStatusText(), CString::Formatted(L"Ready. [Job=%d]", jobs.front().JobNo));
}

// A finished job whose report counts failures does not look like one that went out clean; an index file written
// before that image existed shows the finished image for both.
struct FinishedImageCase {
  const char* name;
  bool index_names_the_image;
  int images;
  int failures_image;
};

class FinishedImages : public MainWindow, public testing::WithParamInterface<FinishedImageCase> {};

TEST_P(FinishedImages, AFinishedJobWithFailuresHasAnImageOfItsOwn) {
  const FinishedImageCase& c = GetParam();
  if (!c.index_names_the_image) torvane::WriteIniString("Toolbar", "FinishedFailed", nullptr, index_file);
  StoreAccountAndList();
  const int clean = StoreJob("Clean", torvane::kJobFinished);
  const int with_failures = StoreJob("Some failed", torvane::kJobFinished);
  const int paused = StoreJob("Paused", torvane::kJobPaused);
  StoreTotals(clean, 5, 5, 0, 1);
  StoreTotals(with_failures, 7, 5, 2, 0);
  StoreTotals(paused, 7, 3, 2, 0);
  Open();
  EXPECT_EQ(dialog.JobStatusImages().GetImageCount(), c.images);
  EXPECT_EQ(RowImage(RowOf(clean)), torvane::kJobFinished);
  EXPECT_EQ(RowImage(RowOf(with_failures)), c.failures_image);
  EXPECT_EQ(RowImage(RowOf(paused)), torvane::kJobPaused);  // failures so far, but not finished
}

INSTANTIATE_TEST_SUITE_P(IndexFiles, FinishedImages,
                         testing::Values(FinishedImageCase{"WithTheImage", true, 5, 4},
                                         FinishedImageCase{"Older", false, 4, torvane::kJobFinished}),
                         [](const testing::TestParamInfo<FinishedImageCase>& info) {
                           return std::string(info.param.name);
                         });

// Each heading of the job list reads whole in the font the header draws with.
TEST_F(MainWindow, EveryJobListHeadingFitsItsColumn) {
  Open();
  CSortListCtrl& list = dialog.JobList();
  HWND header = list.GetHeaderCtrl()->m_hWnd;
  ASSERT_NE(header, nullptr);
  HDC dc = ::GetDC(header);
  const HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(header, WM_GETFONT, 0, 0)));
  // The header keeps three edges clear on each side of an item's text.
  const int margins = 6 * ::GetSystemMetrics(SM_CXEDGE);
  ASSERT_EQ(list.GetColumnCountCreated(), torvane::kJobListColumns);
  for (int column = 0; column < torvane::kJobListColumns; ++column) {
    const ShownColumn shown = ColumnOf(list, column);
    SIZE text{};
    ASSERT_TRUE(::GetTextExtentPoint32W(dc, shown.heading.GetString(), shown.heading.GetLength(), &text));
    EXPECT_GT(text.cx, 0);
    EXPECT_LE(text.cx + margins, shown.width) << shown.heading.ToUtf8();
  }
  ::SelectObject(dc, previous);
  ::ReleaseDC(header, dc);
}

TEST_F(MainWindow, RefreshFollowsTheStoredJobAndRemovingARowShowsNoJob) {
  StoreAccountAndList();
  const int first = StoreJob("First", torvane::kJobComposing);
  const int second = StoreJob("Second", torvane::kJobComposing);
  Open();

  // The stored job changes; a refresh without selecting shows it but leaves the selection.
  const std::vector<int> selected = SelectedRows();
  torvane::JobRecord job;
  ASSERT_TRUE(torvane::LoadJob(second, &job));
  job.Status = torvane::kJobFinished;
  torvane::SaveJob(job);
  dialog.RefreshJobRow(second, CTorvaneDlg::kFillRow, FALSE);
  EXPECT_EQ(dialog.JobList().GetItemText(RowOf(second), 1), L"Finished");
  EXPECT_EQ(RowImage(RowOf(second)), torvane::kJobFinished);
  EXPECT_EQ(SelectedRows(), selected);
  EXPECT_EQ(dialog.ShownJob(), second);
  EXPECT_EQ(dialog.ShownJobButtons().resend, JobButtonState::kEnabled);
  EXPECT_EQ(dialog.ShownJobButtons().send, JobButtonState::kHidden);

  // Selecting moves the selection to that row alone.
  dialog.RefreshJobRow(second, CTorvaneDlg::kFillRow, TRUE);
  EXPECT_EQ(SelectedRows(), std::vector<int>{RowOf(second)});

  // Adding a row twice keeps one row.
  dialog.RefreshJobRow(first, CTorvaneDlg::kAddRow, FALSE);
  EXPECT_EQ(dialog.JobList().GetItemCount(), 2);

  dialog.RefreshJobRow(second, CTorvaneDlg::kRemoveRow, TRUE);
  EXPECT_EQ(dialog.JobList().GetItemCount(), 1);
  EXPECT_LT(RowOf(second), 0);
  EXPECT_EQ(dialog.ShownJob(), 0);
  EXPECT_EQ(dialog.ShownStatusText(), L"Ready.");
  EXPECT_EQ(dialog.ShownJobButtons().preview, JobButtonState::kGreyed);

  // A job whose file is gone keeps its row texts; only Preview of that number is offered.
  const CString name_before = dialog.JobList().GetItemText(RowOf(first), 0);
  torvane::DeleteJobFiles(first);
  dialog.RefreshJobRow(first, CTorvaneDlg::kFillRow, FALSE);
  EXPECT_EQ(dialog.JobList().GetItemText(RowOf(first), 0), name_before);
  const torvane::JobButtonStates unreadable{JobButtonState::kGreyed, JobButtonState::kGreyed,
                                            JobButtonState::kHidden, JobButtonState::kEnabled};
  EXPECT_EQ(dialog.ShownJobButtons(), unreadable);
  EXPECT_EQ(dialog.ShownStatusText(), CString::Formatted(L"Ready. [Job=%d]", first));
}

TEST_F(MainWindow, TheClientAreaCannotShrinkBelowItsMinimumAndTheListStretches) {
  Open();
  MINMAXINFO limits{};
  dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  CRect frame(0, 0, 690, 500);
  ::AdjustWindowRectEx(&frame, dialog.GetStyle(), TRUE, dialog.GetExStyle());
  EXPECT_EQ(limits.ptMinTrackSize.x, frame.Width());
  EXPECT_EQ(limits.ptMinTrackSize.y, frame.Height());

  CRect list_before;
  dialog.JobList().GetWindowRect(&list_before);
  CRect window;
  dialog.GetWindowRect(&window);
  dialog.SetWindowPos(nullptr, 0, 0, window.Width() + 100, window.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
  CRect list_after;
  dialog.JobList().GetWindowRect(&list_after);
  EXPECT_EQ(list_after.Width(), list_before.Width() + 100);
  EXPECT_EQ(list_after.Height(), list_before.Height());  // top-anchored: the panes take the extra height
}

}  // namespace
