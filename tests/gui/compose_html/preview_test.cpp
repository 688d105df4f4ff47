// The job preview under Wine: stepping through the list with the personalised headers, the attachments' summary,
// the text body of a text-only message, the ".eml" it saves (read back by Python's email package), and the test
// send to several targets through a local SMTP peer.
#include "tests/gui/support/gtest_winelib.h"

#include "tests/gui/compose_html/compose_fixture.h"
#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/test_files.h"
#include "torvane/compose/preview/preview_window.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/text/text_format.h"
#include "torvane/resource/compose_html_ids.h"

#include <string>

namespace {

using gui_test::Press;
using gui_test::Text;

// Each test gets its own dialog object and opens it through Open once the job is stored, because
// the checks expect the job's data to be there as soon as the window exists.
class Preview : public compose_test::ComposeFixture {
 protected:
  void Open(int job_no) {
    preview.m_nJobNo = job_no;
    // A fatal assertion can only leave a function that returns void, so Open hands nothing back.
    ASSERT_TRUE(preview.Create(IDD_PREVIEW, nullptr));
  }
  void TearDown() override {
    // A test may already have destroyed the window, or Create may have failed, so the handle
    // decides. The window goes before the base fixture cleans up.
    if (preview.m_hWnd) preview.DestroyWindow();
    ComposeFixture::TearDown();
  }
  // Entry 0 is the summary line, so the files themselves start at index 1.
  CString Attachment(int index) {
    CString text;
    preview.MailPage().m_comboAttachments.GetLBText(index, text);
    return text;
  }

  CDlgPreview preview;
};

TEST_F(Preview, StepsThroughTheRecipientsWithTheirNamesMerged) {
  Open(MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(25)));
  CWnd& mail = preview.MailPage();
  const std::string world = compose_test::kWorldText;
  struct Step {
    int button;  // 0: as opened
    const WCHAR* counter;
    const char *name, *address;
  };
  // Each row starts where the one before it stopped, so the order matters. The third Next finds
  // the last recipient already shown and stays at (3/3), Previous stays at (1/3) in the same way,
  // and Last then jumps from 1 straight to 3.
  const Step steps[] = {
      {0, L"(1/3)", "Ann Archer", "ann@example.test"},
      {IDC_STEP_NEXT, L"(2/3)", "Bob Baker", "bob@example.test"},
      {IDC_STEP_NEXT, L"(3/3)", "Cid Carter", "cid@example.test"},
      {IDC_STEP_NEXT, L"(3/3)", "Cid Carter", "cid@example.test"},
      {IDC_STEP_FIRST, L"(1/3)", "Ann Archer", "ann@example.test"},
      {IDC_STEP_PREVIOUS, L"(1/3)", "Ann Archer", "ann@example.test"},
      {IDC_STEP_LAST, L"(3/3)", "Cid Carter", "cid@example.test"},
  };
  for (const auto& step : steps) {
    if (step.button) Press(preview, step.button);
    EXPECT_EQ(Text(preview, IDC_STEP_COUNTER), CString(step.counter));
    EXPECT_EQ(Text(preview, IDC_TEST_TARGET).ToUtf8(), step.address);
    EXPECT_EQ(Text(mail, IDC_PREVIEW_SUBJECT).ToUtf8(), "Hello " + std::string(step.name) + " " + world);
    EXPECT_NE(Text(mail, IDC_PREVIEW_TO).ToUtf8().find(step.address), std::string::npos);
    EXPECT_NE(Text(mail, IDC_PREVIEW_FROM).ToUtf8().find("sam@sender.test"), std::string::npos);
    std::string body;
    // The merged body is read from the file behind the viewer, and again after each step, since
    // the file must follow the recipient just as the header fields do.
    gui_test::ReadFileBytes(preview.ShownMessage().MailHtml, &body);
    EXPECT_NE(body.find("Dear " + std::string(step.name) + ","), std::string::npos) << body;
    // The test page has a target field of its own under the same id, and it has to keep step with
    // the one looked up from the dialog.
    EXPECT_EQ(Text(preview.TestPage(), IDC_TEST_TARGET).ToUtf8(), step.address);
  }
  CString caption;
  preview.GetWindowText(caption);
  EXPECT_EQ(caption, CString(L"Preview [Spring news]"));
}

TEST_F(Preview, AttachmentsAreSummedAndTheCompanionFilesGoWithTheWindow) {
  const int job_no = MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(25));
  ASSERT_TRUE(gui_test::WriteFile(Path("one.bin"), std::string(1000, 'a')));
  // The non-ASCII name checks that a path comes through the job record and the combo box
  // unchanged.
  ASSERT_TRUE(gui_test::WriteFile(Path("two ü.bin"), std::string(3000, 'b')));
  torvane::JobMessageRecord message;
  // The stored record is loaded, changed and saved whole, so what MakeJob put into the other
  // fields stays.
  torvane::LoadJobMessage(job_no, &message);
  message.Attachments = {Path("one.bin"), Path("two ü.bin")};
  message.ReadReceipt = 1;
  ASSERT_TRUE(torvane::SaveJobMessage(message));
  // The compose window's working copy of the body, named by the job number alone, is not the preview's.
  const std::string working_copy = torvane::JobFilePath(job_no, ".htm");
  Open(job_no);
  EXPECT_EQ(preview.MailPage().m_comboAttachments.GetCount(), 3);
  // The sizes are added before they are formatted: 1000 + 3000 = 4000 bytes in two files.
  EXPECT_EQ(Attachment(0).ToUtf8(), "Total: 2, Size: " + torvane::FormatSizeK(4000));
  EXPECT_EQ(Attachment(1).ToUtf8(), Path("one.bin"));
  EXPECT_EQ(Attachment(2).ToUtf8(), Path("two ü.bin"));
  EXPECT_EQ(::IsDlgButtonChecked(preview.MailPage().m_hWnd, IDC_PREVIEW_READ_RECEIPT), BST_CHECKED);
  // The path is copied now because the window is gone by the time the file's removal is checked.
  const std::string shown_body = preview.ShownMessage().MailHtml;
  EXPECT_TRUE(gui_test::IsFile(shown_body));
  EXPECT_NE(shown_body, working_copy);
  preview.DestroyWindow();
  EXPECT_FALSE(gui_test::Exists(shown_body));
  // Cleaning up after the preview must leave the compose window's file in place.
  EXPECT_TRUE(gui_test::IsFile(working_copy));
}

TEST_F(Preview, TextOnlyMessageShowsItsTextInTheEdit) {
  Open(MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(25), torvane::kMailText));
  CDlgPreviewMail& mail = preview.MailPage();
  // The text is merged for the first recipient, and its lines end in CR LF, which a multi-line
  // edit control needs to break them.
  EXPECT_EQ(Text(mail, IDC_PREVIEW_TEXT).ToUtf8(), "Dear Ann Archer,\r\n" + std::string(compose_test::kWorldText) + "\r\n");
  // The style bit tells whether the control itself is shown. IsWindowVisible would also depend on
  // its parent windows.
  EXPECT_TRUE(::GetWindowLongW(::GetDlgItem(mail.m_hWnd, IDC_PREVIEW_TEXT), GWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(mail.m_viewer.GetStyle() & WS_VISIBLE);
}

TEST_F(Preview, SavedEmlHasTheRecipientsHeadersAndBothParts) {
  const int job_no = MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(25), torvane::kMailHtmlAndText);
  ASSERT_TRUE(gui_test::WriteFile(Path("notes ü.txt"), "attached text\n"));
  torvane::JobMessageRecord message;
  torvane::LoadJobMessage(job_no, &message);
  message.Attachments = {Path("notes ü.txt")};
  ASSERT_TRUE(torvane::SaveJobMessage(message));
  Open(job_no);
  // One step on makes Bob the shown recipient, so a file encoded for the first one would fail the
  // checks below.
  Press(preview, IDC_STEP_NEXT);
  const std::string eml = Path("saved.eml");
  ASSERT_EQ(preview.EncodeShownMessage(eml), 1);
  // RunCommand leaves the status alone when the command can't be started, so -1 keeps that from
  // passing as exit code 0.
  int status = -1;
  // The default policy makes the parser return decoded headers and offer get_body and
  // iter_attachments, so the checks compare plain text and not its encoded form.
  const std::string parsed = compose_test::RunCommand(
      "/usr/bin/python3 -c \"import email,email.policy,sys;"
      "m=email.message_from_binary_file(open(sys.argv[1],'rb'),policy=email.policy.default);"
      "print('TO', m['To']);print('SUBJECT', m['Subject']);"
      "print('TEXT', m.get_body(('plain',)).get_content().strip());"
      "print('HTML', 'Dear Bob Baker,' in m.get_body(('html',)).get_content());"
      "print('FILES', [a.get_filename() for a in m.iter_attachments()])\" " + eml, &status);
  EXPECT_EQ(status, 0) << parsed;
  const std::string world = compose_test::kWorldText;
  EXPECT_NE(parsed.find("TO "), std::string::npos);
  EXPECT_NE(parsed.find("bob@example.test"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("SUBJECT Hello Bob Baker " + world), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("TEXT Dear Bob Baker,\n" + world), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("HTML True"), std::string::npos) << parsed;
  // Python prints the whole list, so the brackets also prove that this is the only attachment.
  EXPECT_NE(parsed.find("FILES ['notes ü.txt']"), std::string::npos) << parsed;
}

TEST_F(Preview, TestSendGoesToEveryTargetWithTheShownRecipientsHeaders) {
  // The peer has to exist before the job is made, because its port goes into the account.
  compose_test::LocalServer peer(Path("peer"), false);
  ASSERT_GT(peer.port(), 0);
  Open(MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(peer.port())));
  // The headers should be Cid's while the envelope carries the typed targets, which shows that the
  // two are kept apart.
  Press(preview, IDC_STEP_LAST);
  CDlgPreviewTest& test = preview.TestPage();
  test.SetDlgItemText(IDC_TEST_TARGET, L"one@example.test; two@example.test");
  Press(test, IDC_TEST_START);
  EXPECT_TRUE(test.IsSending());
  // The send is still running when the button press returns, so messages are pumped until it ends
  // or the time runs out.
  ASSERT_TRUE(compose_test::PumpUntil([&] { return !test.IsSending(); }, 20000));
  EXPECT_EQ(Text(test, IDC_TEST_RESULT), CString(L"Sent Successfully"));
  EXPECT_EQ(Text(test, IDC_TEST_TARGET), CString(L"one@example.test; two@example.test"));
  ASSERT_TRUE(peer.WaitForMessage(1, 5000));
  const std::string envelope = peer.Received(1, ".json");
  EXPECT_NE(envelope.find("\"rcpt_tos\": [\"one@example.test\", \"two@example.test\"]"), std::string::npos)
      << envelope;
  const std::string eml = peer.Received(1, ".eml");
  EXPECT_NE(eml.find("cid@example.test"), std::string::npos);
  // Both targets share the envelope of one message, so the peer must have no second one.
  EXPECT_EQ(peer.Received(2, ".json"), "");
}

TEST_F(Preview, EmptyTargetSendsNothingAndShowsTheRecipientAgain) {
  Open(MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(25)));
  CDlgPreviewTest& test = preview.TestPage();
  // Blanks alone count as no target, and the field then goes back to the address of the recipient
  // shown.
  test.SetDlgItemText(IDC_TEST_TARGET, L"  ");
  Press(test, IDC_TEST_START);
  EXPECT_FALSE(test.IsSending());
  EXPECT_EQ(Text(test, IDC_TEST_TARGET), CString(L"ann@example.test"));
}

}  // namespace
