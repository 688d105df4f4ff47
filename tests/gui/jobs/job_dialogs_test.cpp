// The job clone and resend dialogs on their own: what they propose and offer, what they refuse, and what they write.
#include "tests/gui/jobs/job_dialogs_fixture.h"

#include "tests/gui/support/golden_image.h"
#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/message_box_answer.h"
#include "torvane/jobs/job_clone_dialog.h"
#include "torvane/jobs/job_resend_dialog.h"

#include <cstdlib>
#include <functional>

namespace job_test {
namespace {

// Drives each dialog in one of two ways: Create where only its controls are read or painted,
// RunModal where the OK click and the returned value matter. A test stores its jobs, puts a job
// number into m_nJobNo before the dialog opens, and afterwards compares the controls, m_nJobNo and
// the stored records. RunModal appends a cancel to the steps, so IDCANCEL shows that OK left the
// dialog open, and IDOK that it closed it. Whatever depends on the open window is read inside a
// step, and a MessageBoxAnswer has to be in place before the dialog runs.
constexpr WCHAR kNameTaken[] = L"The job name is already existed!";

// Runs the dialog modally with the user's steps; a dialog still open after them is cancelled.
int RunModal(CDialog& dialog, std::vector<LoopScript::Step> steps) {
  // Takes the dialog by reference and reads m_hWnd only when it runs, as there is no window until
  // DoModal creates it.
  auto cancel = [&] { ::PostMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0); };
  steps.emplace_back(cancel);
  // Set up before DoModal, which returns only when the dialog has closed; the steps run from its
  // message loop.
  LoopScript script(std::move(steps), cancel);
  return static_cast<int>(dialog.DoModal());
}

TEST_F(JobDialogs, CloneProposesTheGivenJobOrTheFirstByName) {
  StoreJob("Gamma", torvane::kJobComposing);
  const int beta = StoreJob("Beta", torvane::kJobFinished);
  // The lower-case name tests the order: by character code it would come after Beta and Gamma, but
  // ignoring case it comes first.
  StoreJob("alpha", torvane::kJobPaused);
  struct Case {
    int job_no;
    const WCHAR* proposed;
  };
  // 0 names no job and beta + 100 a job that was not stored; both fall back to the first entry,
  // alpha. Only a stored number is proposed itself.
  const Case cases[] = {{0, L"alpha"}, {beta, L"Beta"}, {beta + 100, L"alpha"}};
  for (const Case& c : cases) {
    CDlgJobClone clone;
    clone.m_nJobNo = c.job_no;
    ASSERT_TRUE(clone.Create(IDD_JOB_CLONE));
    EXPECT_EQ(Entries(clone.m_hWnd, IDC_JOB_CLONE_SOURCE), (std::vector<CString>{L"alpha", L"Beta", L"Gamma"}));
    EXPECT_EQ(Chosen(clone.m_hWnd, IDC_JOB_CLONE_SOURCE), c.proposed) << c.job_no;
    EXPECT_TRUE(clone.m_editName.IsPromptShowing()) << "the empty field shows its prompt";
    clone.DestroyWindow();
  }
}

// A name another job has, in any case and with spaces around it, is refused with a message; an empty one makes the
// field flash. Either way no job is made and the dialog stays open.
TEST_F(JobDialogs, CloneRefusesAnEmptyNameOrOneAnotherJobHas) {
  const int source = StoreJob("Spring News", torvane::kJobFinished);
  // A name with a letter outside ASCII, so that the case äPFEL needs a comparison that folds more
  // than A to Z.
  StoreJob("Äpfel", torvane::kJobComposing);
  struct Case {
    const WCHAR* typed;
    bool message;
  };
  // The source's own name counts as taken too. Names of blanks only are handled as empty: no
  // message, just the flash.
  const Case cases[] = {{L"Spring News", true}, {L"SPRING news", true}, {L"  spring news ", true},
                        {L"äPFEL", true},       {L"", false},           {L"   ", false}};
  for (const Case& c : cases) {
    const std::vector<std::string> before = JobNames();
    CDlgJobClone clone;
    clone.m_nJobNo = source;
    MessageBoxAnswer answer(IDOK);
    bool flashing = false;
    const int result = RunModal(clone, {[&] {
                                          Type(clone.m_hWnd, IDC_JOB_NEW_NAME, c.typed);
                                          Click(clone.m_hWnd, IDOK);
                                          // Read in the step, while the window still exists. A
                                          // taken name must flash the field as well as show the
                                          // message.
                                          flashing = clone.m_editName.IsFlashing() != FALSE;
                                        }});
    const CString typed(c.typed);
    EXPECT_EQ(result, IDCANCEL) << typed.ToUtf8();
    ASSERT_EQ(answer.boxes().size(), c.message ? 1u : 0u) << typed.ToUtf8();
    if (c.message) {
      EXPECT_EQ(answer.boxes()[0].text, kNameTaken);
    }
    EXPECT_TRUE(flashing) << typed.ToUtf8();
    // The number is replaced only by a successful copy, so a caller must still find the source
    // here.
    EXPECT_EQ(clone.m_nJobNo, source) << typed.ToUtf8();
    EXPECT_EQ(JobNames(), before) << typed.ToUtf8();
  }
}

TEST_F(JobDialogs, CloneCopiesTheChosenJobUnderTheNewName) {
  // Given to the dialog as its proposal but not the job to be copied, so the test fails if the
  // copy follows m_nJobNo instead of the choice in the list.
  const int proposed = StoreJob("Autumn", torvane::kJobComposing);
  // Finished and with BuildFlag 1, so that the copy's composing status and BuildFlag 0 below prove
  // a reset and not a plain copy of the record.
  const int source = StoreRunJob("Spring News", torvane::kJobFinished);
  torvane::JobMessageRecord message;
  ASSERT_EQ(torvane::LoadJobMessage(source, &message), 1);
  message.Subject = "Hello (%Name%)";
  message.Attachments = {"/tmp/price list.pdf"};
  ASSERT_EQ(torvane::SaveJobMessage(message), 1);
  ASSERT_TRUE(gui_test::WriteFile(torvane::JobFilePath(source, ".htm"), "<p>Spring is here</p>"));
  ASSERT_TRUE(gui_test::WriteFile(torvane::JobFilePath(source, ".txt"), "Spring is here"));

  CDlgJobClone clone;
  clone.m_nJobNo = proposed;
  MessageBoxAnswer answer(IDOK);
  ASSERT_EQ(RunModal(clone, {[&] {
                       ASSERT_TRUE(Choose(clone.m_hWnd, IDC_JOB_CLONE_SOURCE, L"Spring News"));
                       // The blanks around the name must not be stored: the record is expected to
                       // hold "Summer News".
                       Type(clone.m_hWnd, IDC_JOB_NEW_NAME, L"  Summer News ");
                       Click(clone.m_hWnd, IDOK);
                     }}),
            IDOK);
  EXPECT_TRUE(answer.boxes().empty());
  // The member works both ways: it takes the proposed job in and, after IDOK, gives the new job's
  // number out.
  const int copy = clone.m_nJobNo;
  ASSERT_NE(copy, 0);
  EXPECT_NE(copy, source);
  EXPECT_NE(copy, proposed);
  const torvane::JobRecord job = Job(copy);
  EXPECT_EQ(job.JobName, "Summer News");
  EXPECT_EQ(job.Status, torvane::kJobComposing);
  EXPECT_EQ(job.BuildFlag, 0);
  torvane::JobMessageRecord copied;
  ASSERT_EQ(torvane::LoadJobMessage(copy, &copied), 1);
  EXPECT_EQ(copied.Subject, "Hello (%Name%)");
  EXPECT_EQ(copied.Attachments, message.Attachments);
  // The two bodies are files of their own beside the job record, so each is compared separately.
  for (const char* body : {".htm", ".txt"}) {
    std::string original, copied_body;
    gui_test::ReadFileBytes(torvane::JobFilePath(source, body), &original);
    gui_test::ReadFileBytes(torvane::JobFilePath(copy, body), &copied_body);
    EXPECT_EQ(copied_body, original) << body;
  }
}

// The source went after the dialog opened: the copy fails, the user is told, and the dialog does not claim a job.
TEST_F(JobDialogs, AFailedCopyIsSaidAndClosesNothing) {
  const int source = StoreJob("Spring News", torvane::kJobFinished);
  CDlgJobClone clone;
  clone.m_nJobNo = source;
  MessageBoxAnswer answer(IDOK);
  bool still_open = false;
  const int result = RunModal(clone, {[&] {
                                        // Removed while the dialog is open, so the source is still
                                        // in its list. The name typed next is free, which leaves
                                        // the copying itself as the only thing that can fail.
                                        torvane::DeleteJobFiles(source);
                                        Type(clone.m_hWnd, IDC_JOB_NEW_NAME, L"Summer News");
                                        Click(clone.m_hWnd, IDOK);
                                        // Taken after the OK click has been handled and before the
                                        // appended cancel, which closes the dialog in any case.
                                        still_open = ::IsWindowVisible(clone.m_hWnd) != FALSE;
                                      }});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(still_open);
  ASSERT_EQ(answer.boxes().size(), 1u);
  EXPECT_EQ(answer.boxes()[0].text, L"The job could not be copied.");
  EXPECT_EQ(clone.m_nJobNo, source);
  // The source is gone, so even one name here would be a partly made copy.
  EXPECT_TRUE(JobNames().empty());
}

TEST_F(JobDialogs, ResendOffersTheChoicesOfTheJobsStatus) {
  struct Case {
    int status;  // -2: a job that is not there
    std::vector<CString> entries;
    const WCHAR* status_line;
  };
  const Case cases[] = {
      {torvane::kJobComposing, {}, L""},
      {torvane::kJobSending, {}, L""},
      {torvane::kJobPaused, {L"Reset Job Status and Send to All"}, L"Status=Paused"},
      {torvane::kJobFinished,
       {L"Only Resend to Failed Addresses", L"Only Resend to Newly Added Addresses",
        L"Reset and Resend to All Addresses"},
       L"Status=Finished"},
      {-2, {}, L"Status=Failed!"},
  };
  for (const Case& c : cases) {
    // 4242 is a number none of the jobs stored here gets. The other cases each store one more job
    // of the same name, which does no harm, as the dialog is given the number.
    const int job_no = c.status == -2 ? 4242 : StoreJob("Spring News", c.status);
    CDlgResend resend;
    resend.m_nJobNo = job_no;
    ASSERT_TRUE(resend.Create(IDD_JOB_RESEND));
    EXPECT_EQ(Entries(resend.m_hWnd, IDC_JOB_RESEND_ACTION), c.entries) << c.status;
    // Nothing is chosen in advance, and OK stays disabled until the user picks an entry. A
    // composing or sending job offers no entry, so its OK cannot be enabled that way.
    EXPECT_EQ(Chosen(resend.m_hWnd, IDC_JOB_RESEND_ACTION), L"") << c.status;
    EXPECT_EQ(Text(resend.m_hWnd, IDC_JOB_RESEND_STATUS), c.status_line) << c.status;
    EXPECT_EQ(Text(resend.m_hWnd, IDC_JOB_NEW_NAME), c.status == -2 ? L"" : L"Spring News") << c.status;
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(resend.m_hWnd, IDOK))) << c.status;
    if (!c.entries.empty()) {
      ASSERT_TRUE(Choose(resend.m_hWnd, IDC_JOB_RESEND_ACTION, c.entries.back()));
      EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(resend.m_hWnd, IDOK))) << c.status;
    }
    resend.DestroyWindow();
  }
}

// Every choice makes the job composing, of the chosen mode, under the typed name (another job's name is no bar), and
// has the next run prepare its report afresh.
TEST_F(JobDialogs, EachResendChoiceSetsTheJobUpForItsRun) {
  // Holds the name that the third case types, to show that a resend, unlike a clone, accepts a
  // name already in use.
  StoreJob("Autumn", torvane::kJobComposing);
  struct Case {
    int status;
    const WCHAR* entry;
    int mode;
    const WCHAR* name;
    const char* stored_name;
  };
  const Case cases[] = {
      {torvane::kJobPaused, L"Reset Job Status and Send to All", torvane::kJobSendAll, L"Spring News", "Spring News"},
      {torvane::kJobFinished, L"Only Resend to Failed Addresses", torvane::kJobSendFailedOnly, L" Again ", "Again"},
      {torvane::kJobFinished, L"Only Resend to Newly Added Addresses", torvane::kJobSendNewOnly, L"Autumn", "Autumn"},
      {torvane::kJobFinished, L"Reset and Resend to All Addresses", torvane::kJobSendAll, L"Spring News",
       "Spring News"},
  };
  for (const Case& c : cases) {
    // Starts with BuildFlag 1, so the 0 expected below must have been written by the dialog. A
    // flag left at 1 would have the next run take the old report as prepared.
    const int job_no = StoreRunJob("Spring News", c.status);
    CDlgResend resend;
    resend.m_nJobNo = job_no;
    const CString entry(c.entry);
    ASSERT_EQ(RunModal(resend, {[&] {
                         ASSERT_TRUE(Choose(resend.m_hWnd, IDC_JOB_RESEND_ACTION, c.entry));
                         Type(resend.m_hWnd, IDC_JOB_NEW_NAME, c.name);
                         Click(resend.m_hWnd, IDOK);
                       }}),
              IDOK)
        << entry.ToUtf8();
    const torvane::JobRecord job = Job(job_no);
    EXPECT_EQ(job.JobType, c.mode) << entry.ToUtf8();
    EXPECT_EQ(job.Status, torvane::kJobComposing) << entry.ToUtf8();
    EXPECT_EQ(job.BuildFlag, 0) << entry.ToUtf8();
    EXPECT_EQ(job.JobName, c.stored_name) << entry.ToUtf8();
  }
}

TEST_F(JobDialogs, ResendWithoutANameOrAChoiceChangesNothing) {
  const int job_no = StoreRunJob("Spring News", torvane::kJobFinished);
  std::string before;
  // The whole file is compared byte for byte, so a change to any stored field is noticed, not just
  // to the name or status.
  ASSERT_TRUE(gui_test::ReadFileBytes(torvane::JobFilePath(job_no, ".job"), &before));
  CDlgResend resend;
  resend.m_nJobNo = job_no;
  bool flashing = false;
  // Two attempts in one step, and their order matters: the first needs the list still without a
  // choice. OK is disabled then, so the command is sent straight to the dialog instead of clicking
  // the button. The second has a choice but a name of blanks only.
  const int result = RunModal(resend, {[&] {
                                         // OK reached without a choice (the Enter key) does nothing.
                                         resend.SendMessage(WM_COMMAND, IDOK, 0);
                                         ASSERT_TRUE(Choose(resend.m_hWnd, IDC_JOB_RESEND_ACTION,
                                                                 L"Only Resend to Failed Addresses"));
                                         Type(resend.m_hWnd, IDC_JOB_NEW_NAME, L"  ");
                                         Click(resend.m_hWnd, IDOK);
                                         flashing = resend.m_editName.IsFlashing() != FALSE;
                                       }});
  EXPECT_EQ(result, IDCANCEL);
  // The flash belongs to the second attempt, where the missing name is what stops the dialog.
  EXPECT_TRUE(flashing);
  std::string after;
  ASSERT_TRUE(gui_test::ReadFileBytes(torvane::JobFilePath(job_no, ".job"), &after));
  EXPECT_EQ(after, before);
}

// A job started elsewhere while the dialog was open is not set up (and so not started) again.
TEST_F(JobDialogs, AJobThatStartedMeanwhileIsNotSetUpAgain) {
  const int job_no = StoreRunJob("Spring News", torvane::kJobFinished);
  CDlgResend resend;
  resend.m_nJobNo = job_no;
  MessageBoxAnswer answer(IDOK);
  const int result = RunModal(resend, {[&] {
                                         // Written straight to the store after the dialog has read
                                         // the job as finished. The dialog still offers the
                                         // finished job's choices, so only a fresh look at the
                                         // stored status on OK can turn the request down.
                                         torvane::JobRecord job = Job(job_no);
                                         job.Status = torvane::kJobSending;
                                         torvane::SaveJob(job);
                                         ASSERT_TRUE(Choose(resend.m_hWnd, IDC_JOB_RESEND_ACTION,
                                                                 L"Reset and Resend to All Addresses"));
                                         Click(resend.m_hWnd, IDOK);
                                       }});
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_EQ(answer.boxes().size(), 1u);
  EXPECT_EQ(answer.boxes()[0].text, L"The job could not be set up to be sent again.");
  EXPECT_EQ(Job(job_no).Status, torvane::kJobSending);
  // BuildFlag is still 1, so the refusal came before anything of the running job was reset.
  EXPECT_EQ(Job(job_no).BuildFlag, 1);
}

TEST_F(JobDialogs, TheDialogsLookAsDesigned) {
  const int job_no = StoreRunJob("Spring News", torvane::kJobFinished);
  StoreJob("Autumn Offers", torvane::kJobComposing);
  {
    CDlgJobClone clone;
    clone.m_nJobNo = job_no;
    ASSERT_TRUE(clone.Create(IDD_JOB_CLONE));
    // Shown without being activated, so the picture does not depend on the window taking the
    // focus.
    clone.ShowWindow(SW_SHOWNOACTIVATE);
    // The condition is never met, so this pumps messages for the full 100 ms and lets the dialog
    // finish drawing before it is painted for the comparison.
    gui_test::PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(clone.m_hWnd), "job_clone",
                                             gui_test::kDialogTolerance));
    clone.DestroyWindow();
  }
  {
    CDlgResend resend;
    resend.m_nJobNo = job_no;
    ASSERT_TRUE(resend.Create(IDD_JOB_RESEND));
    // With a choice made, the picture shows a filled list and an enabled OK button.
    ASSERT_TRUE(Choose(resend.m_hWnd, IDC_JOB_RESEND_ACTION, L"Only Resend to Failed Addresses"));
    resend.ShowWindow(SW_SHOWNOACTIVATE);
    gui_test::PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(resend.m_hWnd), "job_resend",
                                             gui_test::kDialogTolerance));
    resend.DestroyWindow();
  }
}

// Shows each dialog for a few seconds on a display (tests/gui/jobs/job_dialogs_screenshots.sh takes pictures).
TEST_F(JobDialogs, DISABLED_Showcase) {
  const int job_no = StoreRunJob("Spring News", torvane::kJobFinished);
  StoreJob("Autumn Offers", torvane::kJobComposing);
  const char* seconds_text = std::getenv("TORVANE_SHOWCASE_SECONDS");
  // Without the variable each dialog stays for 3 * 1000 = 3000 ms. Text that is no number gives 0
  // from atoi, and the dialog closes almost at once.
  const DWORD milliseconds = static_cast<DWORD>((seconds_text ? std::atoi(seconds_text) : 3) * 1000);
  auto show = [&](CDialog& dialog, std::function<void()> arrange) {
    const DWORD end = ::GetTickCount() + milliseconds;
    // The step holds the dialog open by pumping messages until the time is up; the cancel that
    // RunModal appends then closes it.
    RunModal(dialog, {[&] {
                        arrange();
                        // The signed difference stays right when the tick count wraps past 32
                        // bits: with end at 0x100 and the clock at 0xFFFFFF00 it is 512 ms, still
                        // to wait. The pump's own limit is a second longer, so normally this
                        // condition ends the wait.
                        gui_test::PumpUntil([&] { return static_cast<int>(end - ::GetTickCount()) <= 0; },
                                            milliseconds + 1000);
                      }});
  };
  CDlgJobClone clone;
  clone.m_nJobNo = job_no;
  show(clone, [&] { Type(clone.m_hWnd, IDC_JOB_NEW_NAME, L"Summer News"); });
  CDlgResend resend;
  resend.m_nJobNo = job_no;
  show(resend, [&] { Choose(resend.m_hWnd, IDC_JOB_RESEND_ACTION, L"Only Resend to Failed Addresses"); });
}

}  // namespace
}  // namespace job_test
