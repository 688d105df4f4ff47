// What the main window rebuilds and what it leaves: the report tab rebuilds the report pane alone, and the task text
// the user sees is loaded once, not again with each new title.
#include "tests/gui/main/main_window_fixture.h"

#include "torvane/core/program/product.h"
#include "torvane/core/report/report_page.h"
#include "torvane/main/panes/torvane_dlg_left.h"

namespace {

using gui_test::MainWindow;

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
  std::string filled;
  ASSERT_TRUE(gui_test::ReadFileBytes(page, &filled)) << "the report pane was not rebuilt";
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
  const std::string page = torvane::ReportPagePath(job_no);
  gui_test::RemoveTree(page);
  // The engine's refreshes of the selected job, with the preview tab shown.
  dialog.RefreshJobRow(job_no, CTorvaneDlg::kFillRow, FALSE);
  EXPECT_FALSE(gui_test::Exists(page)) << "the hidden report pane built its page";
  ChooseTab(dialog, 1);
  EXPECT_TRUE(gui_test::Exists(page));
  gui_test::RemoveTree(page);
  dialog.RefreshJobRow(job_no, CTorvaneDlg::kFillRow, FALSE);
  EXPECT_TRUE(gui_test::Exists(page)) << "the shown report pane did not follow the refresh";
}

TEST_F(MainWindow, TheTaskTextIsLoadedOnceAndANewTitleLeavesItAlone) {
  Open();
  auto* pane = dynamic_cast<CTorvaneDlgLeft*>(dialog.Chrome().m_pTaskPane.get());
  ASSERT_TRUE(pane && pane->m_hWnd);
  // The text the user sees is the second section's, with its task links.
  EXPECT_NE(pane->TaskText().HtmlText().Find(L"msg=\"NewJob\""), -1) << pane->TaskText().HtmlText().ToUtf8();

  pane->TaskText().SetWindowText(L"<b>as the user left it</b>");
  dialog.UpdateWindowTitle();
  EXPECT_EQ(pane->TaskText().HtmlText(), L"<b>as the user left it</b>");
  CString title;
  dialog.GetWindowText(title);
  EXPECT_EQ(title, CString::FromUtf8(torvane::GetProductString(torvane::kProductNameAndVersion)));
}

}  // namespace
