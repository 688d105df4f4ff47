// What the main window rebuilds and what it leaves: the report tab rebuilds the report pane alone, and the task text
// the user sees is loaded once, not again with each new title.
#include "tests/gui/main/main_window_fixture.h"

#include "torvane/core/program/product.h"
#include "torvane/core/report/report_page.h"
#include "torvane/main/panes/torvane_dlg_job.h"
#include "torvane/main/panes/torvane_dlg_left.h"

namespace {

using gui_test::MainWindow;
using gui_test::PumpUntil;

CString ChildText(CWnd* pane, int id) {
  WCHAR text[512] = {};
  ::GetDlgItemTextW(pane->m_hWnd, id, text, 512);
  return text;
}

void ChooseTab(CTorvaneDlg& dialog, int tab) {
  dialog.PaneTabs().SetCurSel(tab, TRUE);
  NMHDR changed{dialog.PaneTabs().m_hWnd, IDC_PANE_TABS, TabNotifySelChanged};
  dialog.SendMessage(WM_NOTIFY, IDC_PANE_TABS, reinterpret_cast<LPARAM>(&changed));
}

TEST_F(MainWindow, TheReportTabRebuildsTheReportPaneAndLeavesTheOthersAsTheyWere) {
  StoreAccountAndList();
  const int job_no = StoreJob("Before", torvane::kJobPaused);
  torvane::JobMessageRecord message;
  ASSERT_TRUE(torvane::LoadJobMessage(job_no, &message));
  message.Subject = "Subject before";
  message.MailType = torvane::kMailText;
  ASSERT_EQ(torvane::SaveJobMessage(message), 1);
  Open();
  CWnd* preview = dialog.PaneWindow(CTorvaneDlg::kPreviewPane);
  CWnd* log = dialog.PaneWindow(CTorvaneDlg::kLogPane);
  ASSERT_EQ(ChildText(preview, IDC_PANE_SUBJECT), L"Subject before");
  const CString log_label = ChildText(log, IDC_PANE_LOG_LABEL);
  ASSERT_NE(log_label.Find(L"Before"), -1) << log_label.ToUtf8();

  // The job changes on disk behind the window's back; only the pane that is shown now reads it again.
  torvane::JobRecord job;
  ASSERT_TRUE(torvane::LoadJob(job_no, &job));
  job.JobName = "After";
  ASSERT_TRUE(torvane::SaveJob(job));
  message.Subject = "Subject after";
  ASSERT_EQ(torvane::SaveJobMessage(message), 1);
  const std::string page = torvane::ReportPagePath(job_no);
  gui_test::RemoveTree(page);

  ChooseTab(dialog, 1);
  // The page comes with the count, made on a thread of its own.
  ASSERT_TRUE(PumpUntil([&] { return gui_test::Exists(page); })) << "the report pane was not rebuilt";
  std::string filled;
  ASSERT_TRUE(gui_test::ReadFileBytes(page, &filled));
  EXPECT_NE(filled.find("<h1>After</h1>"), std::string::npos);
  EXPECT_EQ(ChildText(preview, IDC_PANE_SUBJECT), L"Subject before") << "the hidden preview pane was rebuilt";
  EXPECT_EQ(ChildText(log, IDC_PANE_LOG_LABEL), log_label) << "the hidden log pane was rebuilt";

  // The log and preview tabs only show their panes.
  ChooseTab(dialog, 2);
  ChooseTab(dialog, 0);
  EXPECT_EQ(ChildText(preview, IDC_PANE_SUBJECT), L"Subject before");
  EXPECT_EQ(ChildText(log, IDC_PANE_LOG_LABEL), log_label);
}

TEST_F(MainWindow, AHiddenReportPaneIsNotRebuiltByRefreshesButAShownOneIs) {
  StoreAccountAndList();
  const int job_no = StoreJob("Sending", torvane::kJobSending);
  Open();
  auto* report = dynamic_cast<CTorvaneDlgRpt*>(dialog.PaneWindow(CTorvaneDlg::kReportPane));
  ASSERT_TRUE(report);
  const std::string page = torvane::ReportPagePath(job_no);
  gui_test::RemoveTree(page);
  // The engine's refreshes of the selected job, with the preview tab shown.
  dialog.RefreshJobRow(job_no, CTorvaneDlg::kFillRow, FALSE);
  EXPECT_FALSE(report->CountPending()) << "the hidden report pane counted the report";
  EXPECT_FALSE(gui_test::Exists(page)) << "the hidden report pane built its page";
  ChooseTab(dialog, 1);
  EXPECT_TRUE(PumpUntil([&] { return gui_test::Exists(page); }));
  gui_test::RemoveTree(page);
  dialog.RefreshJobRow(job_no, CTorvaneDlg::kFillRow, FALSE);
  EXPECT_TRUE(PumpUntil([&] { return gui_test::Exists(page); })) << "the shown report pane did not follow the refresh";
}

void SetStatus(int job_no, int status) {
  torvane::JobRecord job;
  ASSERT_TRUE(torvane::LoadJob(job_no, &job));
  job.Status = status;
  ASSERT_TRUE(torvane::SaveJob(job));
}

// A sending job's refreshes leave the preview's page loaded (a new load loses the reader's scroll); the report pane,
// when shown, follows the totals the job keeps, and only when they changed. A new status shows the job anew.
TEST_F(MainWindow, RefreshesOfASendingJobKeepThePreviewPageAndFollowTheTotalsInTheShownReport) {
  StoreAccountAndList();
  const int job_no = StoreJob("Big", torvane::kJobPaused);
  StoreTotals(job_no, 10, 0, 0, 0);
  Open();
  auto* preview = dynamic_cast<CTorvaneDlgJob*>(dialog.PaneWindow(CTorvaneDlg::kPreviewPane));
  ASSERT_TRUE(preview);
  ASSERT_EQ(preview->ShownJob(), job_no);
  ASSERT_EQ(preview->NavigationCount(), 1);

  SetStatus(job_no, torvane::kJobSending);
  dialog.SendMessage(torvane::WM_JOB_STARTED, job_no, CTorvaneDlg::kFillRow);
  const int navigations = preview->NavigationCount();
  EXPECT_EQ(navigations, 2) << "the new status shows the job anew";
  // One message per tick, each with new totals.
  auto tick = [&](int succeeded, const WCHAR* progress) {
    StoreTotals(job_no, 10, succeeded, 0, 0);
    dialog.PostMessage(torvane::WM_JOB_MESSAGE_SENT, job_no, 0);
    return PumpUntil([&] { return dialog.JobList().GetItemText(RowOf(job_no), 3) == progress; });
  };
  const WCHAR* progress[] = {L"10%", L"20%", L"30%", L"40%", L"50%"};
  for (int sent = 1; sent <= 5; ++sent) ASSERT_TRUE(tick(sent, progress[sent - 1])) << sent;
  EXPECT_EQ(preview->NavigationCount(), navigations);

  // The report tab shown: once its count arrived, its page takes the totals of the next tick (the report holds no
  // result of its own here, so a page built by a pass over it would count none).
  ChooseTab(dialog, 1);
  auto* report = dynamic_cast<CTorvaneDlgRpt*>(dialog.PaneWindow(CTorvaneDlg::kReportPane));
  ASSERT_TRUE(report);
  ASSERT_TRUE(PumpUntil([&] { return !report->CountPending(); }));
  const std::string page = torvane::ReportPagePath(job_no);
  ASSERT_TRUE(tick(7, L"70%"));
  std::string filled;
  ASSERT_TRUE(gui_test::ReadFileBytes(page, &filled));
  EXPECT_NE(filled.find("<td class=\"count\">7</td>"), std::string::npos) << filled;
  // A tick with the same totals writes no page.
  gui_test::RemoveTree(page);
  const int refreshes = dialog.RowRefreshCount();
  dialog.PostMessage(torvane::WM_JOB_MESSAGE_SENT, job_no, 0);
  ASSERT_TRUE(PumpUntil([&] { return dialog.RowRefreshCount() > refreshes; }));
  EXPECT_FALSE(gui_test::Exists(page));
  EXPECT_EQ(preview->NavigationCount(), navigations);

  // The last worker done and the job finished: the panes show it anew.
  SetStatus(job_no, torvane::kJobFinished);
  dialog.SendMessage(torvane::WM_JOB_WORKER_DONE, job_no, 0);
  ASSERT_TRUE(PumpUntil([&] { return dialog.JobList().GetItemText(RowOf(job_no), 1) == L"Finished"; }));
  EXPECT_EQ(preview->NavigationCount(), navigations + 1);
  EXPECT_TRUE(PumpUntil([&] { return gui_test::Exists(page); }));
}

// Start-up fills a row for each stored job and shows only the selected one in the panes.
TEST_F(MainWindow, StartUpWithManyJobsShowsOnlyTheSelectedOneInThePanes) {
  StoreAccountAndList();
  constexpr int kJobs = 12;
  for (int i = 0; i < kJobs; ++i) {
    const int job_no = StoreJob("Job " + std::to_string(i), i % 2 ? torvane::kJobFinished : torvane::kJobSending);
    ASSERT_NE(job_no, 0);
    StoreTotals(job_no, 4, i % 2 ? 4 : 1, 0, 0);
  }
  Open();
  auto* preview = dynamic_cast<CTorvaneDlgJob*>(dialog.PaneWindow(CTorvaneDlg::kPreviewPane));
  ASSERT_TRUE(preview);
  std::vector<torvane::JobRecord> jobs;
  torvane::ListJobs(&jobs);
  ASSERT_EQ(jobs.size(), static_cast<size_t>(kJobs));
  EXPECT_EQ(preview->ShownJob(), jobs.front().JobNo);
  EXPECT_EQ(preview->NavigationCount(), 1);
  ASSERT_EQ(dialog.JobList().GetItemCount(), kJobs);
  for (const torvane::JobRecord& job : jobs) {
    const int row = RowOf(job.JobNo);
    ASSERT_GE(row, 0) << job.JobName;
    const bool finished = job.Status == torvane::kJobFinished;
    EXPECT_EQ(dialog.JobList().GetItemText(row, 0), CString::FromUtf8(job.JobName));
    EXPECT_EQ(dialog.JobList().GetItemText(row, 1), finished ? L"Finished" : L"Paused") << job.JobName;
    EXPECT_EQ(dialog.JobList().GetItemText(row, 3), finished ? L"100%" : L"25%") << job.JobName;
  }
  EXPECT_EQ(SelectedRows(), std::vector<int>{RowOf(jobs.front().JobNo)});
}

TEST_F(MainWindow, TheTaskTextIsLoadedOnceAndANewTitleLeavesItAlone) {
  Open();
  auto* pane = dynamic_cast<CTorvaneDlgLeft*>(dialog.Chrome().m_pTaskPane.get());
  ASSERT_TRUE(pane && pane->m_hWnd);
  // The text the user sees is the second section's, with its task links.
  EXPECT_NE(pane->TaskText().HtmlText().Find(L"msg=\"NewJob\""), -1) << pane->TaskText().HtmlText().ToUtf8();
  // The product's name, also under a product file that does not give it.
  EXPECT_NE(pane->TaskText().HtmlText().Find(L">Torvane on the web<"), -1) << pane->TaskText().HtmlText().ToUtf8();

  pane->TaskText().SetWindowText(L"<b>as the user left it</b>");
  dialog.UpdateWindowTitle();
  EXPECT_EQ(pane->TaskText().HtmlText(), L"<b>as the user left it</b>");
  CString title;
  dialog.GetWindowText(title);
  EXPECT_EQ(title, CString::FromUtf8(torvane::GetProductString(torvane::kProductNameAndVersion)));
}

}  // namespace
