// The POP3 mailbox editor under Wine: what OK writes for a new and for a stored mailbox, that Cancel writes nothing,
// the SSL port switch, and the required fields that keep it open without contacting a server.
#include "tests/gui/dialogs/account_test_support.h"
#include "tests/gui/dialogs/silent_server.h"
#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/message_box_answer.h"
#include "tests/support/pop3_mailbox_builder.h"

#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/dialogs/pop3_editor.h"
#include "torvane/resource/resource.h"

#include <functional>
#include <ostream>
#include <string>

namespace torvane {
// Drives the mailbox editor with scripted steps and compares what it showed with what it stored. A
// test sets members of the editor and hands Run its steps; these copy control texts into locals
// while the window exists, and the expectations follow once Run has returned the closing button.
// The store is the second witness, read back as a record, as a count of mailboxes or as the file's
// raw text. Where Detect is pressed, the helper that answers or observes it is set up beforehand.
// The printer makes a failed comparison of records readable.
void PrintTo(const Pop3MailboxRecord& m, std::ostream* out) {
  *out << "{" << m.Pop3No << ", " << m.Pop3Mailbox << ", " << m.Pop3Server << ":" << m.Pop3Port << ", ssl " << m.SSL
       << ", auto " << m.AutoRetrieve << ", " << m.LoginAcc << ", " << m.LoginPwd << ", '" << m.Subscribe << "', '"
       << m.Unsubscribe << "', part " << m.RemovePart << ", all " << m.RemoveAll << ", " << m.LastRetrieved << "}";
}
}  // namespace torvane

namespace {

using gui_test::FileText;
using gui_test::Pop3File;
using gui_test::Press;
using gui_test::Text;
using gui_test::Tick;
using gui_test::Type;

class Pop3EditorDialog : public Scripted<CDlgPop3> {
 public:
};

// Returns the same record it passed to the store, so a caller can find the file by its Pop3No and
// later compare whole records with it.
torvane::Pop3MailboxRecord StoredMailbox() {
  torvane::Pop3MailboxRecord mailbox = test::Pop3MailboxBuilder("list@example.com")
                                           .Server("pop.example.com", 995)
                                           .Ssl()
                                           .Login("list", "secret")
                                           .Keywords("JOIN", "LEAVE")
                                           .Removes(false, true)
                                           .NotPolled()
                                           .LastRetrieved("2026-12-01 10:00:00");
  torvane::SavePop3Mailbox(mailbox);
  return mailbox;
}

using Pop3Editor = gui_test::StoreTest;

TEST_F(Pop3Editor, OkSavesANewMailboxAsTypedAndTheSslSwitchReplacesThePort) {
  Pop3EditorDialog editor;
  editor.m_strPop3Mailbox = L"bounces@example.org";  // the presets of "+"
  editor.m_strPop3Server = L"example.org";
  // Declared outside the steps because the controls are gone by the time Run returns and the
  // values are checked.
  CString preset_mailbox, preset_server, port_after_tick, port_after_untick;
  const INT_PTR result = editor.Run({
      [&] {
        // The presets have to be read before the typing below replaces the server.
        preset_mailbox = Text(editor, IDC_POP3_MAILBOX);
        preset_server = Text(editor, IDC_POP3_SERVER);
        // The blanks at both ends are deliberate: the saved server is expected without them, as is
        // the login typed further down.
        Type(editor, IDC_POP3_SERVER, L" pop.example.org ");
        // 1234 is neither of the two standard ports, so the 995 read after the tick shows that the
        // switch replaces even a port the user typed.
        Type(editor, IDC_POP3_PORT, L"1234");
        Tick(editor, IDC_POP3_SSL, true);
        port_after_tick = Text(editor, IDC_POP3_PORT);
        Tick(editor, IDC_POP3_SSL, false);
        port_after_untick = Text(editor, IDC_POP3_PORT);
        // Ticked a second time so that OK sees SSL on: the port goes 1234, 995, 110, 995, and the
        // last one is what the record must hold.
        Tick(editor, IDC_POP3_SSL, true);
        Type(editor, IDC_POP3_LOGIN, L" bounces ");
        Type(editor, IDC_POP3_PASSWORD, L" pass word ");
        // An empty subscribe keyword is a value of its own and must come back empty from the
        // store.
        Type(editor, IDC_POP3_SUBSCRIBE, L"");
        Type(editor, IDC_POP3_UNSUBSCRIBE, L"STOP");
        Tick(editor, IDC_POP3_REMOVE_PART, false);
        Tick(editor, IDC_POP3_REMOVE_ALL, true);
        Tick(editor, IDC_POP3_AUTO_RETRIEVE, false);
      },
      [&] { Press(editor, IDOK); },
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(preset_mailbox, CString(L"bounces@example.org"));
  EXPECT_EQ(preset_server, CString(L"example.org"));
  EXPECT_EQ(port_after_tick, CString(L"995"));
  EXPECT_EQ(port_after_untick, CString(L"110"));
  // The editor hands the new mailbox's number back through this member; everything below finds the
  // mailbox by it.
  ASSERT_GT(editor.m_nPop3No, 0);
  torvane::Pop3MailboxRecord expected = test::Pop3MailboxBuilder("bounces@example.org")
                                            .Server("pop.example.org", 995)
                                            .Ssl()
                                            .Login("bounces", " pass word ")  // blanks at a password's ends are kept
                                            .Keywords("", "STOP")
                                            .Removes(false, true)
                                            .NotPolled();
  // The number is drawn while saving and cannot be known beforehand, so it is taken over before
  // the records are compared as a whole.
  expected.Pop3No = editor.m_nPop3No;
  torvane::Pop3MailboxRecord saved;
  ASSERT_TRUE(torvane::LoadPop3Mailbox(editor.m_nPop3No, &saved));
  EXPECT_EQ(saved, expected);
  // The raw file is searched because the loaded record holds the password decoded. The search text
  // leaves out the outer blanks, so it would match the plain password with or without them.
  const std::string file = FileText(Pop3File(editor.m_nPop3No));
  EXPECT_EQ(file.find("pass word"), std::string::npos) << "the password is stored encoded";
  for (const char* section : {"[Subscribe]", "[Unsubscribe]", "[PossibleBounced]"}) {
    EXPECT_NE(file.find(section), std::string::npos) << section;
  }
}

TEST_F(Pop3Editor, AStoredMailboxShowsItsValuesKeepsItsAddressAndLastRetrievalAndCancelWritesNothing) {
  torvane::Pop3MailboxRecord stored = StoredMailbox();
  const std::string before = FileText(Pop3File(stored.Pop3No));
  // Cancel has to come first: it is compared with the file as first stored, and the OK pass then
  // changes the server in that file. Both passes therefore start from the same stored values.
  for (const int button : {IDCANCEL, IDOK}) {
    Pop3EditorDialog editor;
    editor.m_nPop3No = stored.Pop3No;
    editor.m_strPop3Mailbox = L"preset@example.net";  // a stored mailbox's own values win
    CString shown_mailbox, shown_port, shown_subscribe;
    // Both flags start with the value the test does not expect, so a first step that did not run
    // would show up as a failure.
    bool read_only = false, auto_ticked = true;
    const INT_PTR result = editor.Run({
        [&] {
          shown_mailbox = Text(editor, IDC_POP3_MAILBOX);
          shown_port = Text(editor, IDC_POP3_PORT);
          shown_subscribe = Text(editor, IDC_POP3_SUBSCRIBE);
          // The address of a stored mailbox may be read but not edited; the control's style bit
          // tells this without trying to type.
          read_only = (editor.GetDlgItem(IDC_POP3_MAILBOX)->GetStyle() & ES_READONLY) != 0;
          auto_ticked = ::IsDlgButtonChecked(editor.m_hWnd, IDC_POP3_AUTO_RETRIEVE) == BST_CHECKED;
          // Typed in both passes, so that Cancel has a real change to discard and OK has one to
          // save.
          Type(editor, IDC_POP3_SERVER, L"pop2.example.com");
        },
        [&] { Press(editor, button); },
    });
    EXPECT_EQ(result, button);
    EXPECT_EQ(shown_mailbox, CString(L"list@example.com"));
    EXPECT_EQ(shown_port, CString(L"995"));
    EXPECT_EQ(shown_subscribe, CString(L"JOIN"));
    EXPECT_TRUE(read_only);
    EXPECT_FALSE(auto_ticked);
    if (button == IDCANCEL) {
      // Comparing the whole text also catches a rewrite that changes nothing but a section or a
      // date.
      EXPECT_EQ(FileText(Pop3File(stored.Pop3No)), before);
      continue;
    }
    EXPECT_EQ(editor.m_nPop3No, stored.Pop3No);
    torvane::Pop3MailboxRecord saved;
    ASSERT_TRUE(torvane::LoadPop3Mailbox(stored.Pop3No, &saved));
    // The server is the one field that was edited, so the stored record with this single change is
    // the full expectation, including port 995, the keywords and the retrieval time.
    stored.Pop3Server = "pop2.example.com";
    EXPECT_EQ(saved, stored) << "the last retrieval survives OK";
  }
  // Saving under the existing number must replace the mailbox; a count of 2 would mean that OK had
  // added a copy.
  EXPECT_EQ(torvane::ListPop3Mailboxes(), 1);
}

// A number that names no mailbox is a new mailbox: OK saves it under a number drawn from the store, not under one the
// store may hand out later to another mailbox.
TEST_F(Pop3Editor, ANumberWithoutMailboxSavesANewMailbox) {
  Pop3EditorDialog editor;
  // The store is empty at this point, so the number finds nothing to load and the preset address
  // below stays in use.
  editor.m_nPop3No = 4242;
  editor.m_strPop3Mailbox = L"new@example.org";
  const INT_PTR result = editor.Run({
      [&] {
        Type(editor, IDC_POP3_SERVER, L"pop.example.org");
        Type(editor, IDC_POP3_LOGIN, L"new");
        Type(editor, IDC_POP3_PASSWORD, L"secret");
      },
      [&] { Press(editor, IDOK); },
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_NE(editor.m_nPop3No, 4242);
  // Checks the disk as well as the member: a file under 4242 would mean the mailbox was written
  // under the number that was passed in.
  EXPECT_FALSE(gui_test::IsFile(Pop3File(4242)));
  torvane::Pop3MailboxRecord saved;
  ASSERT_TRUE(torvane::LoadPop3Mailbox(editor.m_nPop3No, &saved));
  EXPECT_EQ(saved.Pop3Mailbox, "new@example.org");
}

// Each refusal: what is typed over a complete new mailbox and the field pointed at. Nothing is written and no
// message is shown; Detect refuses the same way before contacting any server.
struct Pop3Refusal {
  // Added to the failure messages, since all cases run through the same expectations.
  const char* what;
  int field;
  bool flashes;  // a prompted field flashes; the port is given the focus
  const WCHAR* typed;
};

TEST_F(Pop3Editor, MissingFieldsAndAnUnusablePortKeepTheEditorOpenWithoutContactingAServer) {
  // Each row spoils one field. The ports lie on either side of the range 1 to 65535; 70000 cut to
  // 16 bits would be 4464, a usable port, so the check has to look at the number as typed.
  const std::vector<Pop3Refusal> cases = {
      {"blank address", IDC_POP3_MAILBOX, true, L"  "},
      {"blank server", IDC_POP3_SERVER, true, L" "},
      {"blank login", IDC_POP3_LOGIN, true, L""},
      {"blank password", IDC_POP3_PASSWORD, true, L"   "},
      {"port 0", IDC_POP3_PORT, false, L"0"},
      {"port above 65535", IDC_POP3_PORT, false, L"70000"},
  };
  for (const Pop3Refusal& c : cases) {
    // Six cases with two buttons make twelve runs, each with an editor, a message box answer and a
    // focus recorder of its own.
    for (const int button : {IDC_POP3_DETECT, IDOK}) {
      MessageBoxAnswer answer(IDOK);
      gui_test::FocusRecorder focus;
      Pop3EditorDialog editor;
      bool pointed = false;
      bool open = false;
      const INT_PTR result = editor.Run({
          [&] {
            // A complete mailbox is filled in first and one field is then overwritten, so the
            // refusal can only come from that field.
            Type(editor, IDC_POP3_MAILBOX, L"a@example.com");
            Type(editor, IDC_POP3_SERVER, L"127.0.0.1");
            Type(editor, IDC_POP3_LOGIN, L"a");
            Type(editor, IDC_POP3_PASSWORD, L"b");
            Type(editor, c.field, c.typed);
            // Filling in the fields may move the focus too; clearing here leaves only what the
            // button press causes.
            focus.Clear();
            Press(editor, button);
          },
          [&] {
            open = editor.IsWindowVisible() != FALSE;
            HWND field = editor.GetDlgItem(c.field)->m_hWnd;
            // The focus counts if it was recorded on the field or is still there, as it may have
            // moved on before this step runs.
            pointed = c.flashes ? editor.PromptField(c.field)->IsFlashing() != FALSE
                                : focus.WasFocused(field) || ::GetFocus() == field;
            // The refused editor is still open and has to be closed here. Had OK been accepted,
            // Run would have returned IDOK instead of IDCANCEL.
            Press(editor, IDCANCEL);
          },
      });
      EXPECT_EQ(result, IDCANCEL) << c.what;
      EXPECT_TRUE(open) << c.what;
      EXPECT_TRUE(pointed) << c.what << (button == IDOK ? " (OK)" : " (Detect)");
      EXPECT_TRUE(answer.boxes().empty()) << c.what;
    }
  }
  // Checked once after all twelve runs: a single mailbox written by any of them would make the
  // count differ from 0.
  EXPECT_EQ(torvane::ListPop3Mailboxes(), 0);
}

// Nothing listens on loopback port 1: the test runs on its thread and its failure text is shown in the message.
TEST_F(Pop3Editor, DetectShowsTheFailureOfTheServerTest) {
  // Answers the failure message, which would otherwise wait for a user and hold up the script.
  MessageBoxAnswer answer(IDOK);
  Pop3EditorDialog editor;
  CString caption_after;
  const INT_PTR result = editor.Run({
      [&] {
        Type(editor, IDC_POP3_MAILBOX, L"a@example.com");
        Type(editor, IDC_POP3_SERVER, L"127.0.0.1");
        Type(editor, IDC_POP3_PORT, L"1");
        Type(editor, IDC_POP3_LOGIN, L"a");
        Type(editor, IDC_POP3_PASSWORD, L"b");
        Press(editor, IDC_POP3_DETECT);
        // Read directly after the press, which returns when the server test is over; the caption
        // must be back by then.
        caption_after = Text(editor, IDC_POP3_DETECT);
      },
      [&] { Press(editor, IDCANCEL); },
  });
  EXPECT_EQ(result, IDCANCEL);
  // An assertion rather than an expectation, because the next line reads the first box.
  ASSERT_EQ(answer.boxes().size(), 1u);
  const std::string shown = answer.boxes()[0].text.ToUtf8();
  // A search from the end limited to position 0 matches at the very start or not at all, so this
  // tests the prefix.
  EXPECT_EQ(shown.rfind("Detect failed: ", 0), 0u) << shown;
  // The prefix has 15 characters and the exclamation mark is one more, so a text longer than 16
  // holds at least one character of the cause.
  EXPECT_GT(shown.size(), std::string("Detect failed: !").size()) << "the library's failure text: " << shown;
  EXPECT_EQ(shown.back(), '!');
  EXPECT_EQ(caption_after, CString(L"Detect"));
  EXPECT_EQ(torvane::ListPop3Mailboxes(), 0) << "Detect saves nothing";
}

// Against a server that never answers, pressing Detect again gives up the test: no message, the button reads
// Detect again, OK works again, and the editor stays responsive meanwhile (the script's steps run in it).
TEST_F(Pop3Editor, PressingDetectAgainGivesUpATestThatWaits) {
  gui_test::SilentServer server;
  ASSERT_GT(server.port(), 0);
  MessageBoxAnswer answer(IDOK);
  Pop3EditorDialog editor;
  CString caption_while_running, caption_after;
  // Started with the opposite of what is expected, so an inner script that did not run cannot pass
  // unnoticed.
  bool ok_while_running = true, ok_after = false;
  const INT_PTR result = editor.Run({
      [&] {
        Type(editor, IDC_POP3_MAILBOX, L"a@example.com");
        Type(editor, IDC_POP3_SERVER, L"127.0.0.1");
        Type(editor, IDC_POP3_PORT, CString::Formatted(L"%d", server.port()));
        Type(editor, IDC_POP3_LOGIN, L"a");
        Type(editor, IDC_POP3_PASSWORD, L"b");
        // The test's wait runs its own message loop: a script of its own plays the user there.
        LoopScript while_testing({[&] {
                                    // Caption and OK state are read before the second press, since
                                    // that press ends the state being looked at.
                                    caption_while_running = Text(editor, IDC_POP3_DETECT);
                                    ok_while_running = editor.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
                                    Press(editor, IDC_POP3_DETECT);
                                  }},
                                 [&] { Press(editor, IDC_POP3_DETECT); });
        // Blocks until the test is given up, which is why the inner script is set up above it. The
        // caption and OK state read next are those after the wait.
        Press(editor, IDC_POP3_DETECT);
        caption_after = Text(editor, IDC_POP3_DETECT);
        ok_after = editor.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
      },
      [&] { Press(editor, IDCANCEL); },
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(caption_while_running, CString(L"Cancel"));
  // OK is disabled during the test, so the editor cannot be closed through it while the wait is
  // still running inside.
  EXPECT_FALSE(ok_while_running);
  EXPECT_EQ(caption_after, CString(L"Detect"));
  EXPECT_TRUE(ok_after);
  EXPECT_TRUE(answer.boxes().empty()) << "a test given up shows nothing";
}

}  // namespace
