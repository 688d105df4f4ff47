// The mailing test page under Wine: stepping through the job's list, the target's checks, and real sends to a
// local SMTP peer (the message arrives, personalised) and to a closed port (the failure text), with the page taking
// messages all the while.
#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/host_window.h"

#include "tests/gui/compose_html/compose_fixture.h"
#include "tests/gui/support/dialog_input.h"
#include "torvane/compose/mailing_test_page.h"
#include "torvane/core/report/report_names.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"
#include "tests/gui/support/test_files.h"
#include "torvane/resource/compose_html_ids.h"

#include <cstdlib>
#include <string>

namespace {

// Drives the mailing test page with button presses against job, list and account files made for
// each test, and against small local SMTP servers. Open loads the job's list and hands the page a
// callback for the message before the window is created. A step shows a recipient as target and
// records it in the job file as the chosen one; a send takes its merge fields and To header from
// that chosen recipient, but delivers to whatever the target field says. Sends run while the test
// pumps messages, so a test has to wait for IsSending to turn false before it reads the result.
class MailingTestPage : public compose_test::ComposeFixture {
 protected:
  // The list has to be in the page before Create, and the job number names the file that the
  // chosen recipient is later read from.
  void Open(int job_no) {
    torvane::JobRecord job;
    ASSERT_TRUE(torvane::LoadJob(job_no, &job));
    ASSERT_TRUE(torvane::LoadRecipientsList(job.RcptlistNo, &page.m_list));
    page.m_nJobNo = job_no;
    // The callback reads job and message from disk each time it is asked, so the page gets what is
    // stored at that moment. It captures the number by value because it outlives this call.
    page.m_getJobMessage = [job_no](torvane::JobRecord& job, torvane::JobMessageRecord& message) {
      return torvane::LoadJob(job_no, &job) && torvane::LoadJobMessage(job_no, &message);
    };
    ASSERT_TRUE(page.Create(IDD_COMPOSE_TEST, &host));
  }
  // The recipient a step chose last: the one the test's merge fields take.
  std::string Chosen() const {
    // The choice is read from the job file and not from the page, which proves that it was stored.
    // It is empty as long as no recipient has been chosen.
    return torvane::ReadIniString("", "Preview", torvane::kRcptToAddr, torvane::JobFilePath(page.m_nJobNo, ".job"));
  }
  // Starts the send and waits for its end, checking meanwhile that the page still answers at once.
  CString SendAndWait(DWORD timeout_ms, int* answered_while_sending = nullptr) {
    gui_test::Press(page, IDC_TEST_START);
    int answered = 0;
    compose_test::PumpUntil(
        [&] {
          DWORD_PTR result = 0;
          // An answer counts just while the send is running; one that came after the end would say
          // nothing about a blocked page.
          if (page.IsSending() &&
              ::SendMessageTimeoutW(page.m_hWnd, WM_GETDLGCODE, 0, 0, SMTO_ABORTIFHUNG, 200, &result))
            ++answered;
          return !page.IsSending();
        },
        timeout_ms);
    if (answered_while_sending) *answered_while_sending = answered;
    // When the time runs out this returns whatever the field holds then, so callers notice a send
    // that never ended by its text.
    return gui_test::Text(page, IDC_TEST_RESULT);
  }

  // Declared before the page so that it is destroyed after it: the page is the host's child.
  HostWindow host{CRect(0, 0, 900, 500)};
  CDlgComposeTest page;
};

TEST_F(MailingTestPage, StepsThroughTheListAndTakesTheRecipientAsTarget) {
  Open(MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(25)));
  // Opening the page does not read the recipients, so the counter stands at zero until the first
  // step.
  EXPECT_EQ(gui_test::Text(page, IDC_STEP_COUNTER), CString(L"(0/0)"));
  struct Step {
    int button;
    const WCHAR* counter;
    const WCHAR* target;
    const char* chosen;
  };
  // The walk covers both ends of the list. Next on the third recipient and Previous on the first
  // stay where they are instead of wrapping round, and Last works from the untouched (0/0) state.
  const Step steps[] = {
      {IDC_STEP_LAST, L"(3/3)", L"\"Cid Carter\" <cid@example.test>", "cid@example.test"},
      {IDC_STEP_FIRST, L"(1/3)", L"\"Ann Archer\" <ann@example.test>", "ann@example.test"},
      {IDC_STEP_NEXT, L"(2/3)", L"\"Bob Baker\" <bob@example.test>", "bob@example.test"},
      {IDC_STEP_NEXT, L"(3/3)", L"\"Cid Carter\" <cid@example.test>", "cid@example.test"},
      {IDC_STEP_NEXT, L"(3/3)", L"\"Cid Carter\" <cid@example.test>", "cid@example.test"},
      {IDC_STEP_PREVIOUS, L"(2/3)", L"\"Bob Baker\" <bob@example.test>", "bob@example.test"},
      {IDC_STEP_FIRST, L"(1/3)", L"\"Ann Archer\" <ann@example.test>", "ann@example.test"},
      {IDC_STEP_PREVIOUS, L"(1/3)", L"\"Ann Archer\" <ann@example.test>", "ann@example.test"},
      {IDC_STEP_LAST, L"(3/3)", L"\"Cid Carter\" <cid@example.test>", "cid@example.test"},
  };
  for (const auto& step : steps) {
    // A leftover result is planted before each step, so the empty field checked below can only
    // come from the step clearing it.
    page.SetDlgItemText(IDC_TEST_RESULT, L"old result");
    gui_test::Press(page, step.button);
    // The reading must be over by the time the press returns, as the texts are compared straight
    // away.
    EXPECT_FALSE(page.IsReading());
    EXPECT_EQ(gui_test::Text(page, IDC_STEP_COUNTER), CString(step.counter));
    EXPECT_EQ(gui_test::Text(page, IDC_TEST_TARGET), CString(step.target));
    EXPECT_EQ(gui_test::Text(page, IDC_TEST_RESULT), CString(L""));
    EXPECT_EQ(Chosen(), step.chosen);
  }
}

TEST_F(MailingTestPage, ReloadingTheListShowsItsFirstRecipient) {
  const int job_no = MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(25));
  Open(job_no);
  gui_test::Press(page, IDC_STEP_LAST);
  ASSERT_EQ(Chosen(), "cid@example.test");
  // The compose window chose another list: two recipients, the first shown but not chosen.
  const std::string other = Path("other.csv");
  // Two recipients, the second with an empty name, which is used at the end of the test.
  gui_test::WriteFile(other, "Email,Name\ndee@example.test,Dee Dunn\neve@example.test,\n");
  torvane::RecipientsListSettings list;
  list.RcptlistName = "Other";
  list.TargetFile = other;
  list.FieldEmail = "Email";
  list.FieldName = "Name";
  ASSERT_TRUE(torvane::SaveRecipientsList(list));
  // The test never sets the list's number itself: saving fills it in, so it can be read just after
  // SaveRecipientsList.
  page.ReloadRecipients(list.RcptlistNo);
  EXPECT_EQ(gui_test::Text(page, IDC_STEP_COUNTER), CString(L"(1/2)"));
  EXPECT_EQ(gui_test::Text(page, IDC_TEST_TARGET), CString(L"\"Dee Dunn\" <dee@example.test>"));
  // Reloading shows the new list's first recipient but leaves the stored choice alone, so the old
  // list's last one is still recorded.
  EXPECT_EQ(Chosen(), "cid@example.test");
  // A recipient without a name is the bare address.
  gui_test::Press(page, IDC_STEP_NEXT);
  EXPECT_EQ(gui_test::Text(page, IDC_TEST_TARGET), CString(L"eve@example.test"));
}

TEST_F(MailingTestPage, ListThatCannotBeOpenedChangesNothing) {
  const int job_no = MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(25));
  Open(job_no);
  // The path is changed after Open and still takes effect, because the page opens the recipients'
  // file when a step needs it.
  page.m_list.TargetFile = Path("gone.csv");
  page.SetDlgItemText(IDC_TEST_TARGET, L"me@example.test");
  gui_test::Press(page, IDC_STEP_NEXT);
  EXPECT_EQ(gui_test::Text(page, IDC_STEP_COUNTER), CString(L"(0/0)"));
  // A failed step must not overwrite what the user typed as target.
  EXPECT_EQ(gui_test::Text(page, IDC_TEST_TARGET), CString(L"me@example.test"));
}

TEST_F(MailingTestPage, TargetWithoutAnAddressFlashesAndSendsNothing) {
  compose_test::LocalServer peer(Path("peer"), false);
  ASSERT_GT(peer.port(), 0);
  Open(MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(peer.port())));
  page.SetDlgItemText(IDC_TEST_LOG, L"earlier session");
  // The four ways to lack an address: nothing at all, no @, nothing before the @, and nothing
  // after it inside the angle brackets.
  for (const WCHAR* target : {L"", L"nobody", L"@example.test", L"Ann <ann@>"}) {
    page.SetDlgItemText(IDC_TEST_TARGET, target);
    gui_test::Press(page, IDC_TEST_START);
    EXPECT_FALSE(page.IsSending()) << CString(target).ToUtf8();
    auto* edit = static_cast<CXEditPrompt*>(CWnd::FromHandlePermanent(::GetDlgItem(page.m_hWnd, IDC_TEST_TARGET)));
    EXPECT_TRUE(edit && edit->IsFlashing());
  }
  // A refused start must leave the previous session's log in place.
  EXPECT_EQ(gui_test::Text(page, IDC_TEST_LOG), CString(L"earlier session"));
  // The condition is never true, so this simply pumps for 300 ms and gives a send that was started
  // by mistake time to reach the server.
  compose_test::PumpUntil([] { return false; }, 300);
  EXPECT_EQ(peer.Received(1, ".json"), "");
}

TEST_F(MailingTestPage, SendsThePersonalisedMessageToTheBareTargetOnly) {
  compose_test::LocalServer peer(Path("peer"), false);
  ASSERT_GT(peer.port(), 0);
  const int job_no = MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(peer.port()));
  Open(job_no);
  gui_test::Press(page, IDC_STEP_NEXT);  // Bob: the recipient the merge and the To header take
  // The target differs on purpose from the chosen recipient, so the checks can tell the envelope's
  // address from the one in the header and the merge.
  page.SetDlgItemText(IDC_TEST_TARGET, L"\"Tess Tester\" <tess@example.test>");
  int answered = 0;
  EXPECT_EQ(SendAndWait(20000, &answered), CString(L"Sent Successfully"));
  ASSERT_TRUE(peer.WaitForMessage(1, 5000));
  const std::string envelope = peer.Received(1, ".json");
  // The closing bracket right after the address matters: it shows that Tess is the sole envelope
  // recipient and that Bob gets nothing.
  EXPECT_NE(envelope.find("\"rcpt_tos\": [\"tess@example.test\"]"), std::string::npos) << envelope;
  int status = -1;
  // Python's default policy decodes the headers and the body, so the checks compare plain text
  // whatever encoding the message was sent in.
  const std::string parsed = compose_test::RunCommand(
      "/usr/bin/python3 -c \"import email,email.policy,sys;"
      "m=email.message_from_binary_file(open(sys.argv[1],'rb'),policy=email.policy.default);"
      "print(m['To']);print(m['Subject']);"
      "print(m.get_body(('html',)).get_content())\" " + Path("peer/out/0001.eml"), &status);
  EXPECT_EQ(status, 0) << parsed;
  EXPECT_NE(parsed.find("bob@example.test"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find(std::string("Hello Bob Baker ") + compose_test::kWorldText), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("Dear Bob Baker,"), std::string::npos) << parsed;
  EXPECT_NE(gui_test::Text(page, IDC_TEST_LOG).Find(L"250"), -1) << gui_test::Text(page, IDC_TEST_LOG).ToUtf8();
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_TEST_CLEAR)));
  EXPECT_EQ(gui_test::Text(page, IDC_TEST_START), CString(L"Start"));
}

// A test before any recipient was chosen (the list loaded, nothing stepped, no preview): the list's first recipient
// fills the merge fields and the To header, and becomes the chosen one.
TEST_F(MailingTestPage, WithoutAChosenRecipientTheListsFirstIsTaken) {
  compose_test::LocalServer peer(Path("peer"), false);
  ASSERT_GT(peer.port(), 0);
  const int list_no = MakeList(compose_test::kThreeRecipients);
  Open(MakeJob(list_no, MakeAccount(peer.port())));
  // Loads the list the way the compose window does. That shows the first recipient without
  // choosing it, which the next line confirms.
  page.ReloadRecipients(list_no);
  ASSERT_EQ(Chosen(), "");
  page.SetDlgItemText(IDC_TEST_TARGET, L"tess@example.test");
  EXPECT_EQ(SendAndWait(20000), CString(L"Sent Successfully"));
  ASSERT_TRUE(peer.WaitForMessage(1, 5000));
  int status = -1;
  const std::string parsed = compose_test::RunCommand(
      "/usr/bin/python3 -c \"import email,email.policy,sys;"
      "m=email.message_from_binary_file(open(sys.argv[1],'rb'),policy=email.policy.default);"
      "print(m['To']);print(m.get_body(('html',)).get_content())\" " + Path("peer/out/0001.eml"), &status);
  EXPECT_EQ(status, 0) << parsed;
  // The script prints the To header first, so the first line alone is searched; the address in the
  // body would not be enough.
  const std::string to = parsed.substr(0, parsed.find('\n'));
  EXPECT_NE(to.find("ann@example.test"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("Dear Ann Archer,"), std::string::npos) << parsed;
  // No merge field may be left unfilled anywhere in the output.
  EXPECT_EQ(parsed.find("(%"), std::string::npos) << parsed;
  // The send itself has recorded the recipient it fell back on.
  EXPECT_EQ(Chosen(), "ann@example.test");
}

TEST_F(MailingTestPage, ClosedPortEndsWithTheFailureText) {
  // A port nothing listens on: bound and let go again.
  const int port = std::atoi(compose_test::RunCommand("/usr/bin/python3 -c \"import socket; s = socket.socket(); "
                                                      "s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])\"")
                                 .c_str());
  // atoi gives 0 when the command printed no number, so a missing Python stops the test here and
  // not with a puzzling send result.
  ASSERT_GT(port, 0);

  Open(MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(port)));
  page.SetDlgItemText(IDC_TEST_TARGET, L"tess@example.test");
  const CString result = SendAndWait(20000);
  // The prefix is 13 characters long with its final blank, so anything longer carries a reason
  // after it.
  EXPECT_EQ(result.Left(13), CString(L"Sent FAILED: "));
  EXPECT_GT(result.GetLength(), 13) << "the library's reason is missing";
  // Clear empties the result and the log but keeps the target, ready for another try.
  gui_test::Press(page, IDC_TEST_CLEAR);
  EXPECT_EQ(gui_test::Text(page, IDC_TEST_RESULT), CString(L""));
  EXPECT_EQ(gui_test::Text(page, IDC_TEST_LOG), CString(L""));
  EXPECT_EQ(gui_test::Text(page, IDC_TEST_TARGET), CString(L"tess@example.test"));
}

TEST_F(MailingTestPage, CancelGivesUpASilentServerAtOnceAndTheNextSendStandsAlone) {
  compose_test::LocalServer silent(Path("silent"), true);
  compose_test::LocalServer peer(Path("peer"), false);
  ASSERT_GT(silent.port(), 0);
  ASSERT_GT(peer.port(), 0);
  const int job_no = MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(silent.port()));
  Open(job_no);
  page.SetDlgItemText(IDC_TEST_TARGET, L"tess@example.test");
  gui_test::Press(page, IDC_TEST_START);
  ASSERT_TRUE(page.IsSending());
  // Start and Cancel are one button: its caption changes while a send runs, and pressing the same
  // id again gives the send up.
  EXPECT_EQ(gui_test::Text(page, IDC_TEST_START), CString(L"Cancel"));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_STEP_NEXT)));
  // Half a second of pumping lets the send get as far as waiting for the server before it is
  // cancelled.
  compose_test::PumpUntil([] { return false; }, 500);
  gui_test::Press(page, IDC_TEST_START);
  // Nothing is pumped between the press and this check, so the page has to give up at once and not
  // when the connection ends.
  EXPECT_FALSE(page.IsSending());
  EXPECT_EQ(gui_test::Text(page, IDC_TEST_RESULT), CString(L"Cancelled"));
  EXPECT_EQ(gui_test::Text(page, IDC_TEST_START), CString(L"Start"));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_STEP_NEXT)));

  // While the given-up send still waits on the silent server, a send through the real one ends with its own result.
  torvane::JobRecord job;
  torvane::LoadJob(job_no, &job);
  torvane::AccountRecord account;
  torvane::LoadAccount(job.AccountNo, &account);
  // Just the stored port changes and the page stays open, so the next send must read the account
  // afresh to reach the other server.
  account.SmtpPort = peer.port();
  ASSERT_TRUE(torvane::SaveAccount(account));
  // If the cancelled send could still report to the page, its late end might replace this result.
  EXPECT_EQ(SendAndWait(20000), CString(L"Sent Successfully"));
  ASSERT_TRUE(peer.WaitForMessage(1, 5000));
  EXPECT_NE(peer.Received(1, ".json").find("\"rcpt_tos\": [\"tess@example.test\"]"), std::string::npos);
}

}  // namespace
