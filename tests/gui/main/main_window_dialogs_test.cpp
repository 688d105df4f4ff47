// The main window's commands that open windows: which window each command, toolbar button and task-pane verb opens,
// the commands that open nothing for the selected job, and what the main window refreshes afterwards (the new job's
// row, the composed job's row).
#include "tests/gui/main/opened_windows.h"
#include "tests/gui/support/test_files.h"

#include "platform/program.h"
#include "torvane/compose/compose_dlg.h"
#include "torvane/compose/merge_fields_dlg.h"
#include "torvane/compose/preview/preview_window.h"
#include "torvane/controls/menus/menu_items.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/product.h"
#include "torvane/core/program/settings.h"
#include "torvane/core/text/charset.h"
#include "torvane/dialogs/account_manager.h"
#include "torvane/dialogs/lists/new_job_wizard.h"
#include "torvane/dialogs/lists/new_list_wizard.h"
#include "torvane/dialogs/lists/recipients_list_manager.h"
#include "torvane/dialogs/new_account_wizard.h"
#include "torvane/dialogs/pop3_editor.h"
#include "torvane/dialogs/lists/new_job.h"
#include "torvane/main/panes/torvane_dlg_left.h"
#include "torvane/resource/list_dialogs.h"
#include "torvane/resource/tool_dialogs.h"
#include "torvane/tools/about_box.h"
#include "torvane/tools/exclude_manager.h"
#include "torvane/tools/pop3_manager.h"
#include "torvane/tools/report_window.h"
#include "torvane/tools/settings_dialog.h"

#include "tests/gui/support/message_box_answer.h"
#include "tests/support/account_builder.h"

#include <functional>
#include <sstream>
#include <typeinfo>

namespace {

using gui_test::Listed;
using gui_test::MainWindowDialogs;
using gui_test::Opened;
using gui_test::TypeName;
using gui_test::WM_HTML_LINK;

// Runs the whole table against one main window and one job, so a command that left the window
// disabled or the job altered would spoil the commands after it. Run hands back the windows that
// opened, and each entry's type is compared as text with the class the command stands for.
TEST_F(MainWindowDialogs, EachCommandOpensItsWindow) {
  const int job = OpenWithJob();
  // Stays in place for the whole loop and collects message boxes; the check after the loop that it
  // caught none shows that no command answered with a message instead of its window.
  MessageBoxAnswer ok(IDOK);
  const struct Case {
    UINT command;
    std::string type;
  } cases[] = {
      {ID_JOB_COMPOSE, TypeName<torvane::compose::CDlgCompose>()},
      {ID_JOB_PREVIEW, TypeName<CDlgPreview>()},
      {ID_JOB_REPORT, TypeName<CDlgReport>()},
      {ID_TOOLS_ACCOUNTS, TypeName<CDlgMailingAccountList>()},
      {ID_TOOLS_RECIPIENTS, TypeName<CDlgRecipientsList>()},
      {ID_TOOLS_EXCLUSION, TypeName<CDlgExcludeManager>()},
      {ID_TOOLS_MERGEFIELDS, TypeName<torvane::compose::CDlgMergeFields>()},
      {ID_TOOLS_POP3, TypeName<CDlgPop3Manager>()},
      {ID_ACCOUNT_NEW, TypeName<CDlgNewAccount>()},
      {ID_LIST_NEW, TypeName<CDlgNewList>()},
      {ID_TOOLS_SETTINGS, TypeName<CDlgSettings>()},
      {ID_HELP_ABOUT, TypeName<CDlgAbout>()},
      {ID_JOB_NEW, TypeName<CDlgNewJob>()},
  };
  for (const Case& c : cases) {
    const std::vector<Opened> opened = Run(c.command);
    // Has to be an ASSERT: with no window opened, opened[0] below would read past the end of an
    // empty vector. The list of what did open goes into the failure text.
    ASSERT_EQ(opened.size(), 1u) << "command " << c.command << ": " << Listed(opened);
    EXPECT_EQ(opened[0].type, c.type) << "command " << c.command;
    // The double negative passes when IsWindowEnabled returns nonzero. A modal dialog disables its
    // owner while it is open, so this checks that the owner was enabled again on closing.
    EXPECT_FALSE(::IsWindowEnabled(dialog.m_hWnd) == FALSE) << "the main window is usable again after " << c.command;
  }
  EXPECT_TRUE(ok.boxes().empty());
  // Closing the windows changed no job.
  std::vector<torvane::JobRecord> jobs;
  torvane::ListJobs(&jobs);
  // ID_JOB_NEW is the last command of the table, so a wizard that stored a job although nobody
  // finished it would show here as a second record.
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].JobNo, job);
}

// The NewPop3 verb appears in two spellings and NewJob in capitals, which proves that case is
// ignored when a link's verb is matched.
TEST_F(MainWindowDialogs, TaskPaneVerbsOpenTheirWindowsInAnyCase) {
  OpenWithJob();
  MessageBoxAnswer ok(IDOK);
  const struct Case {
    const WCHAR* verb;
    std::string type;
  } cases[] = {
      {L"NewPop3", TypeName<CDlgPop3>()},
      {L"newpop3", TypeName<CDlgPop3>()},
      {L"NEWJOB", TypeName<CDlgNewJob>()},
      {L"NewAccount", TypeName<CDlgNewAccount>()},
      {L"NewList", TypeName<CDlgNewList>()},
      {L"MergeFields", TypeName<torvane::compose::CDlgMergeFields>()},
      {L"Settings", TypeName<CDlgSettings>()},
  };
  for (const Case& c : cases) {
    const std::vector<Opened> opened = RunLink(c.verb);
    ASSERT_EQ(opened.size(), 1u) << CString(c.verb).ToUtf8() << ": " << Listed(opened);
    EXPECT_EQ(opened[0].type, c.type) << CString(c.verb).ToUtf8();
  }
  // The verb is matched as a whole: a text that merely begins with a known verb opens nothing.
  EXPECT_TRUE(RunLink(L"NewPop3Box").empty());
  EXPECT_EQ(torvane::ListJobs(), 1);  // the wizard was cancelled
}

TEST_F(MainWindowDialogs, NextTipsShowsTheNextTipAtOnce) {
  OpenWithJob();
  auto* tasks = dynamic_cast<CTorvaneDlgLeft*>(dialog.Chrome().m_pTaskPane.get());
  // The cast gives null if the task pane is of another class, and the test must stop here because
  // the pane is used on the next lines.
  ASSERT_NE(tasks, nullptr);
  const CString first = tasks->Tips().GetWindowText();
  // Sent rather than posted, so the handler has finished before the next line reads the text. The
  // message carries a bare pointer to the verb, which a string literal keeps valid throughout.
  dialog.SendMessage(WM_HTML_LINK, reinterpret_cast<WPARAM>(L"NextTips"), 0);
  const CString second = tasks->Tips().GetWindowText();
  EXPECT_NE(second, first);
  // An emptied tip would also differ from the first one, so the inequality alone would not prove
  // that a tip is shown.
  EXPECT_FALSE(second.IsEmpty());
}

// A command on the selected job opens nothing without a job to act on; the others do not need one.
TEST_F(MainWindowDialogs, JobWindowsNeedAReadableSelectedJob) {
  const int job = OpenWithJob();
  const struct Case {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"no row selected", [&] { dialog.JobList().SetItemState(RowOf(job), 0, LVIS_SELECTED | LVIS_FOCUSED); }},
      {"the job's file is gone", [&] { std::remove(torvane::JobFilePath(job, ".job").c_str()); }},
  };
  for (const Case& c : cases) {
    c.arrange();
    for (UINT command : {ID_JOB_COMPOSE, ID_JOB_PREVIEW}) {
      // Compares the listing with an empty text instead of testing a count, so a failure names the
      // window that opened.
      EXPECT_EQ(Listed(Run(command)), "") << c.what << ", command " << command;
    }
    // The job list's double click asks for the compose window only with a row selected.
    NMHDR click{dialog.JobList().m_hWnd, static_cast<UINT_PTR>(IDC_JOB_LIST), static_cast<UINT>(NM_DBLCLK)};
    // The notification is built by hand and sent to the dialog as the list control would send it,
    // so no mouse input is needed. Opening collects the windows that appear while the lambda runs.
    EXPECT_EQ(Listed(Opening([&] { dialog.SendMessage(WM_NOTIFY, IDC_JOB_LIST, reinterpret_cast<LPARAM>(&click)); })),
              "")
        << c.what;
  }
  // The report window opens on no job.
  int report_job = -1;
  const auto opened = Run(ID_JOB_REPORT, [&](CWnd& window) {
    if (auto* report = dynamic_cast<CDlgReport*>(&window)) report_job = report->m_nJobNo;
  });
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(report_job, 0);
}

// The report pane leads to the detailed results; the preview pane, the log pane and no tab at all
// lead to the brief statistics. The jobs alternate from case to case, so a window that kept the
// job of the previous round would fail.
TEST_F(MainWindowDialogs, TheReportWindowOpensOnTheSelectedJobAndThePaneTabsPage) {
  StoreAccountAndList();
  const int first = StoreJob("First", torvane::kJobFinished);
  const int second = StoreJob("Second", torvane::kJobFinished);
  Open();
  const struct Case {
    int job;
    int pane_tab;  // -1: none selected
    int first_tab;
  } cases[] = {
      {first, CTorvaneDlg::kPreviewPane, CDlgReport::kBriefStatistics},
      {second, CTorvaneDlg::kReportPane, CDlgReport::kDetailedResults},
      {first, CTorvaneDlg::kLogPane, CDlgReport::kBriefStatistics},
      {second, -1, CDlgReport::kBriefStatistics},
  };
  for (const Case& c : cases) {
    // Makes the case's job the selected one, which is where the report command takes its job from.
    // The tab is set afterwards, so the choice under test is the last thing changed before the
    // command.
    dialog.RefreshJobRow(c.job, CTorvaneDlg::kFillRow, TRUE);
    // Passing -1 to a tab control clears its selection, which gives the case without a chosen
    // pane.
    dialog.PaneTabs().SetCurSel(c.pane_tab);
    int job = -1, page = -1;
    CString chosen;
    const auto opened = Run(ID_JOB_REPORT, [&](CWnd& window) {
      auto* report = dynamic_cast<CDlgReport*>(&window);
      if (!report) return;
      job = report->m_nJobNo;
      page = report->m_tabs.GetCurSel();
      // Read inside the callback, while the window still exists; once it has closed, the control
      // is gone.
      chosen = report->GetDlgItem(IDC_REPORT_JOB)->GetWindowText();
    });
    ASSERT_EQ(opened.size(), 1u) << Listed(opened);
    EXPECT_EQ(job, c.job) << c.pane_tab;
    EXPECT_EQ(page, c.first_tab) << c.pane_tab;
    EXPECT_EQ(chosen, c.job == first ? L"First" : L"Second");
  }
}

// Finish in the wizard stores the job with its message, shows its row selected and opens the compose window on it.
TEST_F(MainWindowDialogs, ANewJobGetsItsRowSelectedAndIsComposedAtOnce) {
  StoreAccountAndList();
  // A second job, selected before the wizard runs, gives the selection something to move away
  // from; otherwise the new row could be selected simply for being the only one.
  const int other = StoreJob("Other", torvane::kJobComposing);
  torvane::WriteSetting(torvane::kSettingNoWizard, 1);  // the name page alone
  Open();
  dialog.RefreshJobRow(other, CTorvaneDlg::kFillRow, TRUE);

  int composed = 0;
  // The callback runs for both windows in turn, and the casts tell them apart: it names the job
  // and finishes the wizard, then notes which job the compose window was given. The name has to be
  // set before Finish is pressed, as it becomes the job's name.
  const auto opened = Run(ID_JOB_NEW, [&](CWnd& window) {
    if (auto* wizard = dynamic_cast<CDlgNewJob*>(&window)) {
      ::SetDlgItemTextW(wizard->GetActivePage()->m_hWnd, IDC_JOB_NAME, L"Spring Sale");
      wizard->PressButton(PSBTN_FINISH);
    } else if (auto* compose = dynamic_cast<torvane::compose::CDlgCompose*>(&window)) {
      composed = compose->m_nJobNo;
    }
  });
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].type, TypeName<CDlgNewJob>());
  EXPECT_EQ(opened[1].type, TypeName<torvane::compose::CDlgCompose>());
  EXPECT_EQ(opened[1].caption, L"Compose Message (Spring Sale)");

  std::vector<torvane::JobRecord> jobs;
  torvane::ListJobs(&jobs);
  ASSERT_EQ(jobs.size(), 2u);
  // Assumes no order in the listing: if the first record is the old job, the new one is the second
  // record, and otherwise it is the first.
  const int made = jobs[0].JobNo == other ? jobs[1].JobNo : jobs[0].JobNo;
  EXPECT_EQ(composed, made);
  EXPECT_EQ(dialog.SelectedJob(), made);
  EXPECT_EQ(dialog.JobList().GetItemText(RowOf(made), 0), L"Spring Sale");
  torvane::JobMessageRecord message;
  ASSERT_TRUE(torvane::LoadJobMessage(made, &message));
  // The new job's message starts with the job's name as its subject, although the wizard was given
  // no subject.
  EXPECT_EQ(message.Subject, "Spring Sale");
  EXPECT_EQ(message.Charset, torvane::DefaultCharset());
}

TEST_F(MainWindowDialogs, ANewJobThatCannotBeStoredIsReportedAndGetsNoRow) {
  Open();  // no account and no list: the job cannot be stored
  torvane::WriteSetting(torvane::kSettingNoWizard, 1);
  MessageBoxAnswer ok(IDOK);
  const auto opened = Run(ID_JOB_NEW, [&](CWnd& window) {
    // The name page alone lets Finish through; the store then has no account to bind the job to.
    if (auto* wizard = dynamic_cast<CDlgNewJob*>(&window)) wizard->PressButton(PSBTN_FINISH);
  });
  // One window means that the wizard opened and no compose window followed, since there is no job
  // to compose.
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(ok.boxes().size(), 1u);
  // Find returns -1 when the text is absent, so any position from 0 upwards will do and the rest
  // of the message may change freely.
  EXPECT_GE(ok.boxes()[0].text.Find(L"could not be created"), 0);
  EXPECT_EQ(dialog.JobList().GetItemCount(), 0);
  EXPECT_EQ(torvane::ListJobs(), 0);
}

// Calls the job-creating function directly, without any window. The choices are, in order, the
// name, the job to copy (0 for none), the account and the recipients list.
TEST(NewJobChoices, AJobOfItsOwnOrACopy) {
  gui_test::TempFolder home("torvane-new-job");
  gui_test::UseDataHome(home.path());
  torvane::ForgetProductPlaceholders();
  const std::string product = torvane::ProgramPath(".ver");
  // Written before PrepareProgramDataFolder is called, because the data folder's name is given in
  // it.
  gui_test::WriteFile(product, "[Software]\r\nDataFolder=NewJob\r\n");
  ASSERT_TRUE(torvane::PrepareProgramDataFolder());
  // Nothing to bind a job to yet.
  EXPECT_EQ(torvane::CreateJobFromChoices({"Lonely", 0, 0, 0}), 0);
  EXPECT_EQ(torvane::ListJobs(), 0);

  const int first = test::AccountBuilder("First").Save();
  const int second = test::AccountBuilder("Second").Save();
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  torvane::RecipientsListSettings list;
  list.RcptlistName = "List";
  const int list_no = torvane::SaveRecipientsList(list);
  ASSERT_NE(list_no, 0);

  // Names the second account rather than the first, so that a function which took whichever
  // account comes first would be caught.
  const int own = torvane::CreateJobFromChoices({"Own", 0, second, list_no});
  ASSERT_NE(own, 0);
  torvane::JobRecord job;
  ASSERT_TRUE(torvane::LoadJob(own, &job));
  EXPECT_EQ(job.JobName, "Own");
  EXPECT_EQ(job.AccountNo, second);
  EXPECT_EQ(job.RcptlistNo, list_no);
  EXPECT_EQ(job.Status, torvane::kJobComposing);
  EXPECT_EQ(job.Modified.size(), 19u);

  torvane::JobMessageRecord message;
  ASSERT_TRUE(torvane::LoadJobMessage(own, &message));
  // Gives the source a subject of its own, so finding it in the copy proves that the stored
  // message was copied and not made anew.
  message.Subject = "Changed";
  ASSERT_TRUE(torvane::SaveJobMessage(message));
  // Passes the first account and no list on purpose: when a source job is given, the copy keeps
  // the source's account, so the stored number is still the second one. The name does come from
  // the choices.
  const int copy = torvane::CreateJobFromChoices({"Copy", own, first, 0});
  ASSERT_NE(copy, 0);
  ASSERT_TRUE(torvane::LoadJob(copy, &job));
  EXPECT_EQ(job.JobName, "Copy");
  EXPECT_EQ(job.AccountNo, second);  // a copy keeps the source's settings
  ASSERT_TRUE(torvane::LoadJobMessage(copy, &message));
  EXPECT_EQ(message.Subject, "Changed");
  // A copy of a job that is gone is no job.
  EXPECT_EQ(torvane::CreateJobFromChoices({"Ghost", 999999, 0, 0}), 0);
  // The two jobs are Own and Copy; the refused calls left no record behind.
  EXPECT_EQ(torvane::ListJobs(), 2);
  gui_test::RemoveTree(product);
}

// The compose window may change the job on disk: its row shows what is stored once the window is closed.
TEST_F(MainWindowDialogs, TheComposedJobsRowIsRefreshedAfterTheWindowCloses) {
  const int job = OpenWithJob("Before");
  // Clears the panes first, so that finding the job shown at the end proves the refresh after
  // closing brought it back.
  dialog.RefreshJobRow(0, CTorvaneDlg::kFillRow, FALSE);  // the panes show no job
  // Changes the stored job while the compose window is open, as an edit there might. An ASSERT
  // inside the lambda leaves just the lambda, so a failed load is recorded and the test goes on to
  // the checks below.
  const auto opened = Run(ID_JOB_COMPOSE, [&](CWnd&) {
    torvane::JobRecord stored;
    ASSERT_TRUE(torvane::LoadJob(job, &stored));
    stored.JobName = "After";
    stored.Status = torvane::kJobFinished;
    torvane::SaveJob(stored);
  });
  ASSERT_EQ(opened.size(), 1u);
  // The caption keeps the name the job had when the window opened, while the row below must show
  // the new name and status from the store.
  EXPECT_EQ(opened[0].caption, L"Compose Message (Before)");
  EXPECT_EQ(dialog.JobList().GetItemText(RowOf(job), 0), L"After");
  EXPECT_EQ(dialog.JobList().GetItemText(RowOf(job), 1), L"Finished");
  EXPECT_EQ(dialog.ShownJob(), job);
  EXPECT_EQ(dialog.SelectedJob(), job);
}

}  // namespace
