// The main window's Clone and Resend commands: the copy becomes a new row, a failed copy none; a resend sends the job
// again, to a real SMTP peer, to exactly the addresses of the choice.
#include "tests/gui/jobs/job_dialogs_fixture.h"

#include "tests/gui/compose_html/compose_fixture.h"
#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/message_box_answer.h"
#include "tests/support/account_builder.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/recipients_list_file.h"

#include <functional>
#include <memory>
#include <set>

namespace job_test {
namespace {

using gui_test::PumpUntil;

// Runs a main-window command whose dialog the steps work; a dialog still open after them is cancelled.
void RunCommand(CTorvaneDlg& window, UINT command, const WCHAR* caption, std::vector<std::function<void(HWND)>> steps) {
  // Shared by reference among the steps: the first one that runs finds the window and the later
  // ones reuse it. The reference stays valid because the script's steps run while SendMessage
  // below has not yet returned.
  HWND dialog = nullptr;
  std::vector<LoopScript::Step> script_steps;
  for (auto& step : steps) {
    script_steps.emplace_back([&dialog, caption, step] {
      if (!dialog) dialog = ::FindWindowW(L"#32770", caption);
      ASSERT_TRUE(dialog) << "no dialog";
      step(dialog);
    });
  }
  // Looks the window up again instead of using the handle above, so it works even if no step found
  // the dialog and does nothing once the dialog has closed. The message is posted, not sent, so
  // the script's step returns before the dialog ends.
  auto cancel = [caption] {
    if (HWND open = ::FindWindowW(L"#32770", caption)) ::PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
  };
  script_steps.emplace_back(cancel);
  LoopScript script(std::move(script_steps), cancel);
  // Within one thread SendMessage calls the handler directly and comes back only when the command,
  // its modal dialog included, is done. The script must therefore exist before this line, and
  // callers can check the outcome right after RunCommand.
  window.SendMessage(WM_COMMAND, command, 0);
}

// Rows are looked up by job number at each call, because a row's position can change when a copy
// is added. Column 0 holds the name; the resend test reads the status from column 1.
class JobCommands : public JobDialogs {
 protected:
  int RowCount() { return dialog.JobList().GetItemCount(); }
  CString RowName(int job_no) { return dialog.JobList().GetItemText(RowOf(job_no), 0); }
};

TEST_F(JobCommands, CloneShowsTheCopyAsTheSelectedRow) {
  const int source = StoreJob("Spring News", torvane::kJobFinished);
  ASSERT_TRUE(gui_test::WriteFile(torvane::JobFilePath(source, ".htm"), "<p>Spring is here</p>"));
  // A second job, earlier by name, makes the proposal meaningful: a dialog that ignored the
  // selection and took the first name would show Autumn.
  StoreJob("Autumn", torvane::kJobComposing);
  Open();
  dialog.RefreshJobRow(source, CTorvaneDlg::kFillRow, TRUE);
  const int rows = RowCount();

  RunCommand(dialog, ID_JOB_CLONE, L"Job Clone", {[](HWND clone) {
               EXPECT_EQ(Chosen(clone, IDC_JOB_CLONE_SOURCE), L"Spring News") << "the selected job proposed";
               Type(clone, IDC_JOB_NEW_NAME, L"Summer News");
               Click(clone, IDOK);
             }});
  // Asserted, since the checks below read the new row.
  ASSERT_EQ(RowCount(), rows + 1);
  const int copy = dialog.SelectedJob();
  ASSERT_NE(copy, source);
  EXPECT_EQ(RowName(copy), L"Summer News");
  // Exactly one row may be selected, so the source must have lost its selection to the copy.
  EXPECT_EQ(SelectedRows(), std::vector<int>{RowOf(copy)});
  EXPECT_EQ(Job(copy).JobName, "Summer News");
  std::string body;
  ASSERT_TRUE(gui_test::ReadFileBytes(torvane::JobFilePath(copy, ".htm"), &body));
  EXPECT_EQ(body, "<p>Spring is here</p>");
}

// A copy that cannot be made adds no row (no row for a job numbered 0) and is said.
TEST_F(JobCommands, AFailedCloneAddsNoRow) {
  const int source = StoreJob("Spring News", torvane::kJobFinished);
  const int other = StoreJob("Autumn", torvane::kJobComposing);
  Open();
  dialog.RefreshJobRow(source, CTorvaneDlg::kFillRow, TRUE);
  const int rows = RowCount();

  // Has to exist before the command runs, because the message box comes up inside it and would
  // otherwise wait for a user.
  MessageBoxAnswer answer(IDOK);
  RunCommand(dialog, ID_JOB_CLONE, L"Job Clone", {[&](HWND clone) {
                                                    // Deleted only once the dialog is open, so the
                                                    // source was still there to be proposed and the
                                                    // failure comes at OK.
                                                    torvane::DeleteJobFiles(source);  // gone meanwhile
                                                    Type(clone, IDC_JOB_NEW_NAME, L"Summer News");
                                                    Click(clone, IDOK);
                                                  }});
  EXPECT_EQ(RowCount(), rows);
  // A negative index means that no row carries the number 0.
  EXPECT_LT(dialog.JobList().FindItemByData(0), 0);
  EXPECT_EQ(dialog.ShownJob(), source) << "the window went on to show no job";
  // The source was deleted by the step, so Autumn alone is left; a half-made copy would show up
  // here as a second name.
  EXPECT_EQ(JobNames(), std::vector<std::string>{"Autumn"});
  EXPECT_GE(RowOf(other), 0);
  ASSERT_EQ(answer.boxes().size(), 1u);
  EXPECT_EQ(answer.boxes()[0].text, L"The job could not be copied.");
}

// The addresses a peer received, over all its messages.
std::set<std::string> ReceivedAddresses(const compose_test::LocalServer& server) {
  // A set, so it tells who got mail but not how often: two messages to one address count once.
  std::set<std::string> addresses;
  // Messages are numbered from 1, and the first number without an envelope ends the count.
  for (int number = 1;; ++number) {
    const std::string envelope = server.Received(number, ".json");
    if (envelope.empty()) break;
    const size_t list = envelope.find("\"rcpt_tos\": [");
    const size_t end = envelope.find(']', list);
    if (list == std::string::npos || end == std::string::npos) continue;
    for (size_t at = envelope.find('"', list + 13); at < end; at = envelope.find('"', at + 1)) {
      const size_t close = envelope.find('"', at + 1);
      addresses.insert(envelope.substr(at + 1, close - at - 1));
      at = close;
    }
  }
  return addresses;
}

struct ResendCase {
  const WCHAR* choice;
  std::set<std::string> received;
};

// Two peers keep the runs apart: what the second received can only come from the resend. The
// account points at the first until the test changes its port.
class JobResendRun : public JobCommands, public testing::WithParamInterface<ResendCase> {
 protected:
  void SetUp() override {
    // The base goes first, as the peers and the list file are put into its home_folder.
    JobCommands::SetUp();
    // The first run's peer turns bob and cid away; the resend's takes everyone.
    first_run = std::make_unique<compose_test::LocalServer>((*home_folder) / "first", false,
                                                            "--reject bob@example.test --reject cid@example.test");
    resend_run = std::make_unique<compose_test::LocalServer>((*home_folder) / "resend", false);
    ASSERT_GT(first_run->port(), 0);
    ASSERT_GT(resend_run->port(), 0);
    list_file = (*home_folder) / "people.csv";
    ASSERT_TRUE(gui_test::WriteFile(list_file, "Email,Name\nann@example.test,Ann\nbob@example.test,Bob\n"
                                               "cid@example.test,Cid\n"));
    torvane::RecipientsListSettings list;
    list.RcptlistName = "People";
    list.TargetFile = list_file;
    list.FieldEmail = "Email";
    list.FieldName = "Name";
    ASSERT_NE(torvane::SaveRecipientsList(list), 0);
    // With no retries, one refusal is enough to make bob and cid failed addresses in the first
    // run.
    account = test::AccountBuilder("Local relay")
                  .Address("sam@sender.test")
                  .Relay("127.0.0.1", first_run->port(), "sam@sender.test")
                  .Retries(0);
    ASSERT_EQ(torvane::SaveAccount(account), 1);
    torvane::JobRecord job;
    job.JobName = "Spring News";
    job.AccountNo = account.AccountNo;
    job.RcptlistNo = list.RcptlistNo;
    ASSERT_EQ(torvane::SaveJob(job), 1);
    job_no = job.JobNo;
    torvane::JobMessageRecord message;
    ASSERT_EQ(torvane::LoadJobMessage(job_no, &message), 1);
    message.Subject = "News for (%Name%)";
    ASSERT_EQ(torvane::SaveJobMessage(message), 1);
  }
  void TearDown() override {
    JobCommands::TearDown();
    first_run.reset();
    resend_run.reset();
  }
  // Waits up to 60 seconds for both signs of the end: no live thread and a stored status of
  // finished. Before the resend's wait the dialog has set the status back to composing, so the
  // first run's finished status does not satisfy it at once.
  bool RunEnds() {
    return PumpUntil(
        [&] {
          torvane::JobRecord job;
          return torvane::JobLiveThreads(job_no) == 0 && torvane::LoadJob(job_no, &job) &&
                 job.Status == torvane::kJobFinished;
        },
        60000);
  }

  std::unique_ptr<compose_test::LocalServer> first_run;
  std::unique_ptr<compose_test::LocalServer> resend_run;
  std::string list_file;
  torvane::AccountRecord account;
  int job_no = 0;
};

// A first run sends to ann and fails for bob and cid; dan joins the list; the resend of each choice reaches exactly
// its addresses.
TEST_P(JobResendRun, TheResendReachesTheAddressesOfTheChoiceOnly) {
  const ResendCase& c = GetParam();
  Open();
  dialog.RefreshJobRow(job_no, CTorvaneDlg::kFillRow, TRUE);
  dialog.SendMessage(WM_COMMAND, ID_JOB_SEND, 0);
  ASSERT_TRUE(RunEnds());
  // Asserted, because the three choices only differ if the first run ended just so: one success
  // and two failures.
  ASSERT_EQ(ReceivedAddresses(*first_run), std::set<std::string>{"ann@example.test"});
  torvane::ResultSummaryRecord totals;
  ASSERT_EQ(torvane::LoadResultSummary(job_no, &totals), 1);
  ASSERT_EQ(totals.Succeeded, 1);
  ASSERT_EQ(totals.Failed, 2);

  // Dan is added after the first run and is thus the one address without a result.
  ASSERT_TRUE(gui_test::WriteFile(list_file, "Email,Name\nann@example.test,Ann\nbob@example.test,Bob\n"
                                             "cid@example.test,Cid\ndan@example.test,Dan\n"));
  // The job refers to the account by number, so saving the new port is enough to send its next run
  // to the other peer.
  account.SmtpPort = resend_run->port();
  ASSERT_EQ(torvane::SaveAccount(account), 1);
  dialog.RefreshJobRow(job_no, CTorvaneDlg::kFillRow, TRUE);
  RunCommand(dialog, ID_JOB_RESEND, L"Job Resend", {[&](HWND resend) {
               ASSERT_TRUE(Choose(resend, IDC_JOB_RESEND_ACTION, c.choice));
               Click(resend, IDOK);
             }});
  ASSERT_TRUE(RunEnds());
  EXPECT_EQ(ReceivedAddresses(*resend_run), c.received);
  EXPECT_EQ(ReceivedAddresses(*first_run), std::set<std::string>{"ann@example.test"}) << "the first peer got no more";
  // The row may follow the stored status a little later, so messages are pumped for up to 5
  // seconds.
  EXPECT_TRUE(PumpUntil([&] { return dialog.JobList().GetItemText(RowOf(job_no), 1) == L"Finished"; }, 5000));
}

// Ann succeeded, bob and cid failed and dan is new, so the choices must reach two, one and four
// addresses.
INSTANTIATE_TEST_SUITE_P(
    Choices, JobResendRun,
    testing::Values(ResendCase{L"Only Resend to Failed Addresses", {"bob@example.test", "cid@example.test"}},
                    ResendCase{L"Only Resend to Newly Added Addresses", {"dan@example.test"}},
                    ResendCase{L"Reset and Resend to All Addresses",
                               {"ann@example.test", "bob@example.test", "cid@example.test", "dan@example.test"}}));

}  // namespace
}  // namespace job_test
