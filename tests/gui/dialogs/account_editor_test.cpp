// The account editor under Wine: what OK writes to the account's file, that Cancel writes nothing, the tabs that
// follow the method, and the field checks that keep it open on the failing field.
#include "tests/gui/dialogs/account_test_support.h"
#include "tests/gui/dialogs/silent_server.h"
#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/message_box_answer.h"
#include "tests/gui/support/test_files.h"
#include "tests/support/account_builder.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/dialogs/account_editor.h"
#include "torvane/resource/resource.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

}  // namespace

namespace {

using gui_test::AccountFile;
using gui_test::FileText;
using gui_test::FocusRecorder;
using gui_test::Press;
using gui_test::Tick;
using gui_test::Type;

// Runs the account editor modally against a store made for the test and compares what the account
// files hold afterwards. A test may first store an account with Store and put its number in
// m_nAccountNo; Run then opens the dialog and plays a list of steps, in which the test types,
// presses buttons and copies what it sees into local variables. The checks follow when Run has
// returned, since the controls exist just while the dialog is open. Tests of refusals and
// cancelling compare the file's whole text with a copy taken before.
torvane::AccountRecord StoredRelayAccount() {
  return test::AccountBuilder("Relay")
      .Sender("Ann Example", "ann@example.com")
      .Relay("smtp.example.com", 25, "ann@example.com")
      .Login("ann", "secret")
      .Threads(4);
}

// The editor, run modally with a script of user actions.
class Editor : public Scripted<CDlgAccount> {
 public:
  void ChooseMethod(int method) {
    // Setting a combo box's selection by message sends no CBN_SELCHANGE, so it is sent by hand
    // below; without it the tabs would not follow the method.
    HWND list = ::GetDlgItem(m_hWnd, IDC_ACCOUNT_METHOD);
    ::SendMessageW(list, CB_SETCURSEL, method, 0);
    SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ACCOUNT_METHOD, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }
  void ClickTab(int data_item) {
    // Looked up by data item, because the position changes with the method: the advanced tab is
    // second while there is no SMTP tab and third when there is one.
    const int index = TabControl().FindItemByData(data_item);
    const CRect rect = TabControl().GetItemRect(index);
    // The middle of the tab, in the tab control's own coordinates.
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    TabControl().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    TabControl().SendMessage(WM_LBUTTONUP, 0, at);
  }
  // Goes straight to the dialog as a command, so it arrives even while the OK button is disabled;
  // the test of a waiting Detect depends on that.
  void PressOk() { SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
  void PressCancel() { SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }
  // The data items of the tabs, in order, and the page that shows.
  std::vector<int> Tabs() {
    std::vector<int> items;
    for (int i = 0; i < TabControl().GetItemCount(); ++i) items.push_back(static_cast<int>(TabControl().GetItemData(i)));
    return items;
  }
  int ShownPage() {
    int shown = -1, count = 0;
    // The order must match the numbers of CDlgAccount::Page, because the index is returned as the
    // page.
    const CWnd* pages[] = {&m_pageInfo, &m_pageSmtp, &m_pageMore};
    for (int item = 0; item < 3; ++item) {
      if (pages[item]->IsWindowVisible()) shown = item, ++count;
    }
    // Anything but exactly one visible page gives a negative number: none gives -1, two give -3,
    // three give -4. It can therefore not be mistaken for a page, and -2 does not occur.
    return count == 1 ? shown : -count - 1;
  }
};

class AccountEditor : public gui_test::StoreTest {
 protected:
  // Takes a copy: saving fills in the number there, and the caller's record keeps the one it had.
  int Store(torvane::AccountRecord account) {
    torvane::SaveAccount(account);
    return account.AccountNo;
  }
};

TEST_F(AccountEditor, OkSavesANewSmtpAccountWithEveryFieldAsTyped) {
  Editor editor;
  const INT_PTR result = editor.Run({
      [&] {
        // The blanks around the name must be gone in the saved record, as they must around the
        // sender name and the server.
        editor.SetDlgItemText(IDC_ACCOUNT_NAME, L"  Newsletter  ");
        editor.ChooseMethod(torvane::kSendThroughRelay);
        Type(editor.m_pageInfo, IDC_SENDER_NAME, L" Zoë Example ");
        Type(editor.m_pageInfo, IDC_SENDER_ADDRESS, L"\"Zoë\" <zoe@example.org>");
        Type(editor.m_pageInfo, IDC_REPLY_TO, L"replies@example.org");
        Type(editor.m_pageInfo, IDC_HELO_STRING, L"mail.example.org");
        Type(editor.m_pageSmtp, IDC_SMTP_SERVER, L" relay.example.org ");
        Type(editor.m_pageSmtp, IDC_SMTP_MAILBOX, L"zoe@example.org");
        // The port is not typed in this test; ticking SSL has to turn the default 25 into 465.
        Tick(editor.m_pageSmtp, IDC_SMTP_SSL, true);
        Type(editor.m_pageSmtp, IDC_SMTP_LOGIN, L"zoe");
        Type(editor.m_pageSmtp, IDC_SMTP_PASSWORD, L" pass word ");
        Type(editor.m_pageMore, IDC_MAX_CONNECTION, L"12");
        Type(editor.m_pageMore, IDC_RETRY_TIMES, L"3");
        Type(editor.m_pageMore, IDC_RETRY_INTERVAL, L"90");
        Type(editor.m_pageMore, IDC_PAUSE_NUMBER, L"4");
        Type(editor.m_pageMore, IDC_PAUSE_INTERVAL, L"70000");
        Type(editor.m_pageMore, IDC_BOUNCED_TO, L"bounces@example.org");
      },
      [&] { editor.PressOk(); },
  });
  ASSERT_EQ(result, IDOK);
  // OK hands back the number the new account was stored under.
  ASSERT_GT(editor.m_nAccountNo, 0);

  torvane::AccountRecord expected = test::AccountBuilder("Newsletter")
                                        .Sender("Zoë Example", "\"Zoë\" <zoe@example.org>")
                                        .ReplyTo("replies@example.org")
                                        .Hello("mail.example.org")
                                        .Threads(12)
                                        .Retries(3, 90)
                                        .Pause(4, 70000)  // the spin's range limits the arrows, not the typing
                                        .BouncedTo("bounces@example.org")
                                        .Relay("relay.example.org", 465, "zoe@example.org")  // 465: ticking SSL
                                        .Ssl()
                                        .Login("zoe", " pass word ");  // blanks at a password's ends are part of it
  // The number is not known until the account is saved, so it is copied before the records are
  // compared as a whole.
  expected.AccountNo = editor.m_nAccountNo;
  torvane::AccountRecord saved;
  ASSERT_TRUE(torvane::LoadAccount(editor.m_nAccountNo, &saved));
  EXPECT_EQ(saved, expected);
  // The record alone would not show how values are written; the text shows the keys and that the
  // password does not stand there as typed.
  const std::string file = FileText(AccountFile(editor.m_nAccountNo));
  EXPECT_NE(file.find("AccountName=Newsletter"), std::string::npos) << file;
  EXPECT_NE(file.find("SmtpPort=465"), std::string::npos) << file;
  EXPECT_NE(file.find("PauseInterval=70000"), std::string::npos) << file;
  EXPECT_EQ(file.find("pass word"), std::string::npos) << "the password is stored encoded";
}

TEST_F(AccountEditor, CancelWritesNothing) {
  const int number = Store(StoredRelayAccount());
  // The complete text is kept, so a rewrite that changed any byte would be noticed.
  const std::string before = FileText(AccountFile(number));
  Editor editor;
  editor.m_nAccountNo = number;
  const INT_PTR result = editor.Run({
      [&] {
        editor.SetDlgItemText(IDC_ACCOUNT_NAME, L"Changed");
        Type(editor.m_pageSmtp, IDC_SMTP_SERVER, L"other.example.com");
        Type(editor.m_pageMore, IDC_MAX_CONNECTION, L"9");
      },
      [&] { editor.PressCancel(); },
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(FileText(AccountFile(number)), before);
  // Cancel must not have added a second account either.
  EXPECT_EQ(torvane::ListAccounts(), 1);
}

TEST_F(AccountEditor, AStoredAccountFillsThePagesAndKeepsItsNumber) {
  torvane::AccountRecord stored = StoredRelayAccount();
  const int number = Store(stored);
  Editor editor;
  editor.m_nAccountNo = number;
  CString shown_server, shown_login;
  BOOL login_enabled = FALSE;
  const INT_PTR result = editor.Run({
      [&] {
        // Read while the dialog is open; the controls are gone when Run returns.
        editor.m_pageSmtp.GetDlgItemText(IDC_SMTP_SERVER, shown_server);
        login_enabled = ::IsWindowEnabled(::GetDlgItem(editor.m_pageSmtp.m_hWnd, IDC_SMTP_LOGIN));
        // Unticking authentication clears ESMTP but must not drop the login and password: the
        // saved record is compared with them still in it.
        Tick(editor.m_pageSmtp, IDC_SMTP_AUTH, false);
        Type(editor.m_pageInfo, IDC_SENDER_NAME, L"Ann Renamed");
        // The check for a name already in use must leave out the account being edited, and that
        // comparison ignores case.
        editor.SetDlgItemText(IDC_ACCOUNT_NAME, L"RELAY");  // its own name in another case
      },
      [&] { editor.PressOk(); },
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(shown_server, CString(L"smtp.example.com"));
  EXPECT_TRUE(login_enabled);
  EXPECT_EQ(editor.m_nAccountNo, number);
  EXPECT_EQ(torvane::ListAccounts(), 1);
  torvane::AccountRecord saved;
  ASSERT_TRUE(torvane::LoadAccount(number, &saved));
  // Three edits are expected; the other fields must come back as stored, including those on the
  // advanced page, which was not touched.
  stored.AccountNo = number;
  stored.AccountName = "RELAY";
  stored.SenderName = "Ann Renamed";
  stored.ESMTP = 0;
  EXPECT_EQ(saved, stored);
}

// A number that names no account: the pages keep their starting values and OK saves a new account under a number
// of its own.
TEST_F(AccountEditor, ANumberWithoutAccountStartsEmptyAndSavesANewAccount) {
  Editor editor;
  // A number with no file behind it, as left over from an account that was deleted.
  editor.m_nAccountNo = 4242;
  CString shown_name, shown_connections;
  const INT_PTR result = editor.Run({
      [&] {
        shown_name = editor.GetDlgItem(IDC_ACCOUNT_NAME)->GetWindowText();
        // One connection is the starting value of a new account.
        shown_connections = editor.m_pageMore.GetDlgItem(IDC_MAX_CONNECTION)->GetWindowText();
        editor.SetDlgItemText(IDC_ACCOUNT_NAME, L"Fresh");
        Type(editor.m_pageInfo, IDC_SENDER_NAME, L"Di");
        Type(editor.m_pageInfo, IDC_SENDER_ADDRESS, L"di@example.com");
      },
      [&] { editor.PressOk(); },
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(shown_name, CString(L""));
  EXPECT_EQ(shown_connections, CString(L"1"));
  // The unused number must not be adopted: the account gets another, and no file appears under
  // 4242.
  EXPECT_NE(editor.m_nAccountNo, 4242);
  EXPECT_FALSE(gui_test::IsFile(AccountFile(4242)));
  torvane::AccountRecord saved;
  ASSERT_TRUE(torvane::LoadAccount(editor.m_nAccountNo, &saved));
  EXPECT_EQ(saved.AccountName, "Fresh");
  EXPECT_EQ(torvane::ListAccounts(), 1);
}

TEST_F(AccountEditor, TheSmtpTabFollowsTheMethod) {
  Editor editor;
  std::vector<std::vector<int>> tabs;
  std::vector<int> shown;
  bool login_disabled_after_untick = false;
  // Takes down the tabs and the visible page after a step, so the two lists run in parallel and
  // are compared at the end.
  const auto note = [&] {
    tabs.push_back(editor.Tabs());
    shown.push_back(editor.ShownPage());
  };
  const INT_PTR result = editor.Run({
      note,                                                       // a new account: Direct Send
      [&] { editor.ClickTab(CDlgAccount::kPageAdvanced); note(); },
      [&] { editor.ChooseMethod(torvane::kSendThroughRelay); note(); },  // from advanced: the SMTP page
      [&] {
        // Unticking authentication must disable the password field at once; the SMTP page is
        // showing at this point.
        Tick(editor.m_pageSmtp, IDC_SMTP_AUTH, false);
        login_disabled_after_untick = !::IsWindowEnabled(::GetDlgItem(editor.m_pageSmtp.m_hWnd, IDC_SMTP_PASSWORD));
        editor.ChooseMethod(torvane::kSendDirect);
        note();  // the SMTP tab goes, back to the sender page
      },
      [&] { editor.ClickTab(CDlgAccount::kPageAdvanced); editor.ChooseMethod(torvane::kSendThroughRelay); note(); },
      [&] { editor.ClickTab(CDlgAccount::kPageSender); editor.ChooseMethod(torvane::kSendThroughRelay); note(); },
      [&] { editor.PressCancel(); },
  });
  EXPECT_EQ(result, IDCANCEL);
  using P = CDlgAccount::Page;
  // One row for each call of note. The SMTP tab comes between the other two when the relay is
  // chosen, goes with Direct Send, and is not added twice when the relay is chosen again in the
  // last step.
  const std::vector<std::vector<int>> want_tabs = {
      {P::kPageSender, P::kPageAdvanced},
      {P::kPageSender, P::kPageAdvanced},
      {P::kPageSender, P::kPageSmtp, P::kPageAdvanced},
      {P::kPageSender, P::kPageAdvanced},
      {P::kPageSender, P::kPageSmtp, P::kPageAdvanced},
      {P::kPageSender, P::kPageSmtp, P::kPageAdvanced},
  };
  EXPECT_EQ(tabs, want_tabs);
  // Choosing the relay leads from the advanced page to the SMTP page, but leaves the sender page
  // showing. Going back to Direct Send removes the tab that was showing, so the sender page takes
  // its place.
  EXPECT_EQ(shown, (std::vector<int>{P::kPageSender, P::kPageAdvanced, P::kPageSmtp, P::kPageSender, P::kPageSmtp,
                                     P::kPageSender}));
  EXPECT_TRUE(login_disabled_after_untick);
}

// Direct Send never reads the hidden SMTP page: what was typed there cannot block OK, and the record keeps the
// page's values as loaded.
TEST_F(AccountEditor, DirectSendNeitherTestsNorReadsTheSmtpPage) {
  Editor editor;
  const INT_PTR result = editor.Run({
      [&] {
        editor.SetDlgItemText(IDC_ACCOUNT_NAME, L"Direct");
        Type(editor.m_pageInfo, IDC_SENDER_NAME, L"Bo");
        Type(editor.m_pageInfo, IDC_SENDER_ADDRESS, L"bo@example.net");
        // This mailbox and the port below would each be refused if the account used the relay.
        Type(editor.m_pageSmtp, IDC_SMTP_MAILBOX, L"not an address");
        Type(editor.m_pageSmtp, IDC_SMTP_PORT, L"0");
      },
      [&] { editor.PressOk(); },
  });
  ASSERT_EQ(result, IDOK);
  torvane::AccountRecord saved;
  ASSERT_TRUE(torvane::LoadAccount(editor.m_nAccountNo, &saved));
  EXPECT_EQ(saved.Method, torvane::kSendDirect);
  // The empty mailbox and port 25 are the starting values of a new account, not what was typed.
  EXPECT_EQ(saved.SmtpMailbox, "");
  EXPECT_EQ(saved.SmtpPort, 25);
  EXPECT_EQ(saved.ESMTP, 1);
  EXPECT_EQ(saved.MaxConnection, 1);
  EXPECT_EQ(saved.PauseInterval, 60);
}

// The window's own texts come from the language file's section; the pages' texts and the tabs stay as they are.
TEST_F(AccountEditor, TheWindowIsTranslatedButNotItsPagesOrTabs) {
  const std::string language = torvane::ProgramPath("Test.ini", "language");
  // The section also holds the page label Sender Name and the tab text Sender Information, so
  // finding both in English afterwards shows that they were left out, not that a translation was
  // missing. The literal is split after \xa9 because the d that follows would be read as another
  // hex digit.
  gui_test::WriteFile(language,
                      "[DlgAccount]\r\nMailing Account=Compte d'envoi\r\nAccount Name=Nom du compte\r\n"
                      "Cancel=Annuler\r\nSender Name=Nom\r\nSender Information=Exp\xc3\xa9" "diteur\r\n");
  torvane::WriteIniString("System", "Language", "Test", torvane::DataPath(".ini"));
  // The language in use is remembered, so it must be forgotten after the setting changes, before
  // the editor asks for it.
  torvane::ForgetCurrentLanguage();
  Editor editor;
  CString caption, cancel, name_label, page_label, first_tab;
  const INT_PTR result = editor.Run({
      [&] {
        caption = editor.GetWindowText();
        cancel = editor.GetDlgItem(IDCANCEL)->GetWindowText();
        // The first static of the window and of the sender page.
        name_label = CWnd::FromHandle(::GetWindow(::GetDlgItem(editor.m_hWnd, IDC_HEADER_BAR), GW_HWNDNEXT))
                         ->GetWindowText();
        page_label = CWnd::FromHandle(::GetWindow(editor.m_pageInfo.m_hWnd, GW_CHILD))->GetWindowText();
        first_tab = editor.TabControl().GetItemText(0);
      },
      [&] { editor.PressCancel(); },
  });
  // Undone before the checks, so the tests that follow run without this language.
  gui_test::RemoveTree(language);
  torvane::ForgetCurrentLanguage();
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(caption, CString::FromUtf8("Compte d'envoi"));
  EXPECT_EQ(cancel, CString(L"Annuler"));
  EXPECT_EQ(name_label, CString(L"Nom du compte"));
  EXPECT_EQ(page_label, CString(L"Sender Name"));
  EXPECT_EQ(first_tab, CString(L"Sender Information"));
}

// Detect checks the fields first (no server is contacted for an empty password), then tries the server on a thread:
// nothing listens on loopback port 1, so the library's failure text is shown and the server field flashes.
TEST_F(AccountEditor, DetectChecksTheFieldsThenBlamesTheServerThatRefused) {
  torvane::AccountRecord account = StoredRelayAccount();
  account.SmtpServer = "127.0.0.1";
  account.SmtpPort = 1;
  const int number = Store(account);
  const std::string before = FileText(AccountFile(number));
  MessageBoxAnswer answer(IDOK);
  Editor editor;
  editor.m_nAccountNo = number;
  bool password_flashing = false, server_flashing = false;
  // Starts at a number that cannot pass for the expected 0 if the step did not run.
  size_t boxes_after_check = 99;
  CString caption_after;
  // Sent, not posted: by the time it returns the test of the server is over, so the flashing field
  // and the button's caption can be read on the next line.
  const auto detect = [&] {
    editor.m_pageSmtp.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SMTP_DETECT, BN_CLICKED),
                                  reinterpret_cast<LPARAM>(::GetDlgItem(editor.m_pageSmtp.m_hWnd, IDC_SMTP_DETECT)));
  };
  const INT_PTR result = editor.Run({
      [&] {
        // An empty password stops Detect at its own field check, which flashes the field and shows
        // no message box.
        Type(editor.m_pageSmtp, IDC_SMTP_PASSWORD, L"");
        detect();
        password_flashing = editor.m_pageSmtp.PromptField(IDC_SMTP_PASSWORD)->IsFlashing();
        boxes_after_check = answer.boxes().size();
        // With a password the field check passes, and the second Detect gets as far as the server.
        Type(editor.m_pageSmtp, IDC_SMTP_PASSWORD, L"secret");
        detect();
        server_flashing = editor.m_pageSmtp.PromptField(IDC_SMTP_SERVER)->IsFlashing();
        caption_after = editor.m_pageSmtp.GetDlgItem(IDC_SMTP_DETECT)->GetWindowText();
      },
      [&] { editor.PressCancel(); },
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(password_flashing);
  EXPECT_EQ(boxes_after_check, 0u);
  // Detect ran twice but just the second run may show a message.
  ASSERT_EQ(answer.boxes().size(), 1u);
  const CString shown = answer.boxes()[0].text;
  EXPECT_FALSE(shown.IsEmpty());
  // The failure text belongs to the library, so its wording is not fixed here; it must merely
  // differ from the text of success.
  EXPECT_FALSE(shown == CString(L"Your SMTP settings are correct!"));
  EXPECT_TRUE(server_flashing) << shown.ToUtf8();
  EXPECT_EQ(caption_after, CString(L"Detect"));
  EXPECT_EQ(FileText(AccountFile(number)), before) << "Detect saves nothing";
}

// Against a server that never answers, Detect waits on its own thread with the wait cursor while OK waits for it;
// Escape gives up the test (no message, the editor stays open), and then Cancel closes the editor with the account's
// file as it was.
TEST_F(AccountEditor, EscapeGivesUpADetectThatWaitsAndTheEditorStays) {
  gui_test::SilentServer server;
  ASSERT_GT(server.port(), 0);
  torvane::AccountRecord account = StoredRelayAccount();
  account.SmtpServer = "127.0.0.1";
  // The server listens on a port chosen at run time, so the account is built after the server has
  // started.
  account.SmtpPort = server.port();
  const int number = Store(account);
  const std::string before = FileText(AccountFile(number));
  MessageBoxAnswer answer(IDOK);
  Editor editor;
  editor.m_nAccountNo = number;
  CString caption_while_running, caption_after;
  // Each starts at the opposite of what is expected, so a step that did not run cannot pass.
  bool ok_while_running = true, wait_cursor = false, ok_after = false, open_after = false;
  const auto detect_caption = [&] { return editor.m_pageSmtp.GetDlgItem(IDC_SMTP_DETECT)->GetWindowText(); };
  const INT_PTR result = editor.Run({
      [&] {
        // Set up before Detect is pressed, because the press returns only when the test of the
        // server has ended; the script runs from the message loop that turns meanwhile.
        LoopScript while_testing({[&] {
                                    caption_while_running = detect_caption();
                                    ok_while_running = editor.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
                                    // No mouse moves here, so the dialog is asked for its cursor
                                    // by hand.
                                    editor.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(editor.m_hWnd),
                                                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
                                    wait_cursor = ::GetCursor() == ::LoadCursorW(nullptr, IDC_WAIT);
                                    editor.PressOk();  // waits for the test: nothing happens
                                    // While a server is being tested, Cancel gives up that test;
                                    // the Cancel in the last step is the one that closes the
                                    // editor.
                                    editor.PressCancel();
                                  }},
                                 [&] { editor.PressCancel(); });
        gui_test::Press(editor.m_pageSmtp.m_hWnd, IDC_SMTP_DETECT);
        caption_after = detect_caption();
        ok_after = editor.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        // Read after the test was given up: the editor must still be there.
        open_after = editor.IsWindowVisible() != FALSE;
      },
      [&] { editor.PressCancel(); },
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(caption_while_running, CString(L"Cancel"));
  EXPECT_FALSE(ok_while_running);
  EXPECT_TRUE(wait_cursor);
  EXPECT_EQ(caption_after, CString(L"Detect"));
  EXPECT_TRUE(ok_after);
  EXPECT_TRUE(open_after);
  EXPECT_TRUE(answer.boxes().empty()) << "a test given up shows nothing";
  EXPECT_EQ(FileText(AccountFile(number)), before);
}

// "+" beside the bounced-to mailbox opens the POP3 mailbox editor preset with the typed address and its domain; its
// OK adds the new mailbox to the list and makes it the bounced-to mailbox. The editor's OK keeps the new mailbox,
// its Cancel removes it: the store is left as it was.
TEST_F(AccountEditor, PlusMakesTheBouncedToMailboxThatOkKeepsAndCancelRemoves) {
  const int number = Store(StoredRelayAccount());
  const std::string before = FileText(AccountFile(number));
  // Two runs on one store: first with OK, which changes it, then with Cancel, which needs it back
  // as it was.
  for (const bool keep : {true, false}) {
    Editor editor;
    editor.m_nAccountNo = number;
    CString preset_mailbox, preset_server, bounced_after;
    // -1 is also what the list answers when it does not find the text.
    int listed_after = -1;
    // The mailbox editor is created inside the account editor, so the test has no object for it
    // and finds it by its caption.
    const auto pop3_editor = [] { return gui_test::ThreadWindowCaptioned(L"POP3 Mailbox"); };
    const INT_PTR result = editor.Run({
        [&] {
          editor.ClickTab(CDlgAccount::kPageAdvanced);
          Type(editor.m_pageMore, IDC_BOUNCED_TO, L"bounces@example.org");
          // The mailbox editor runs its own modal loop: a script of its own plays the user there.
          LoopScript in_pop3_editor(
              {[&] {
                 // Runs inside the mailbox editor's loop, which was opened by the press further
                 // down.
                 HWND pop3 = pop3_editor();
                 preset_mailbox = CWnd::FromHandle(::GetDlgItem(pop3, IDC_POP3_MAILBOX))->GetWindowText();
                 preset_server = CWnd::FromHandle(::GetDlgItem(pop3, IDC_POP3_SERVER))->GetWindowText();
                 ::SetDlgItemTextW(pop3, IDC_POP3_SERVER, L"pop.example.org");
                 ::SetDlgItemTextW(pop3, IDC_POP3_LOGIN, L"bounces");
                 ::SetDlgItemTextW(pop3, IDC_POP3_PASSWORD, L"secret");
                 gui_test::Press(pop3, IDOK);
               }},
              [&] { gui_test::Press(pop3_editor(), IDCANCEL); });
          // Returns when the mailbox editor has closed, so its script must exist by now.
          gui_test::Press(editor.m_pageMore.m_hWnd, IDC_BOUNCED_ADD);
        },
        [&] {
          bounced_after = editor.m_pageMore.GetDlgItem(IDC_BOUNCED_TO)->GetWindowText();
          // Searches the whole list from its start for the exact text; finding the text in the
          // edit field alone would not show that the mailbox was added to the list.
          listed_after = static_cast<int>(::SendDlgItemMessageW(editor.m_pageMore.m_hWnd, IDC_BOUNCED_TO,
                                                                CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                                reinterpret_cast<LPARAM>(L"bounces@example.org")));
          if (keep) {
            editor.PressOk();
          } else {
            editor.PressCancel();
          }
        },
    });
    EXPECT_EQ(result, keep ? IDOK : IDCANCEL);
    EXPECT_EQ(preset_mailbox, CString(L"bounces@example.org"));
    // The part after the @ of the typed address. The user replaces it with pop.example.org, which
    // is what must be stored.
    EXPECT_EQ(preset_server, CString(L"example.org"));
    EXPECT_EQ(bounced_after, CString(L"bounces@example.org"));
    EXPECT_GE(listed_after, 0) << "the new mailbox joins the list";
    std::vector<torvane::Pop3MailboxRecord> mailboxes;
    torvane::ListPop3Mailboxes(&mailboxes);
    torvane::AccountRecord saved;
    ASSERT_TRUE(torvane::LoadAccount(number, &saved));
    if (keep) {
      ASSERT_EQ(mailboxes.size(), 1u);
      EXPECT_EQ(mailboxes[0].Pop3Mailbox, "bounces@example.org");
      EXPECT_EQ(mailboxes[0].Pop3Server, "pop.example.org");
      EXPECT_EQ(saved.BouncedTo, "bounces@example.org");
      // Back to the stored account for the cancelled run, without the mailbox.
      gui_test::RemoveTree(gui_test::Pop3File(mailboxes[0].Pop3No));
      // Written back from the copy, so the second run starts from the same bytes and its final
      // comparison holds.
      gui_test::WriteFile(AccountFile(number), before);
    } else {
      EXPECT_TRUE(mailboxes.empty()) << "Cancel removes the mailbox \"+\" made";
      EXPECT_EQ(FileText(AccountFile(number)), before);
    }
  }
}

// Each refusal: what is typed over a valid SMTP account, the page that must show, the field pointed at and the
// message (empty: none). The account's file must stay as it was.
struct Refusal {
  // Names the case in failure messages.
  const char* what;
  // -1 stands for a field of the window itself, outside the pages.
  int page;
  int field;
  const WCHAR* message;
  // Applied to the open editor, so each case starts from the valid stored account and spoils just
  // what it names.
  std::function<void(Editor&)> type;
};

TEST_F(AccountEditor, BadFieldsKeepTheEditorOpenOnTheFieldAndWriteNothing) {
  torvane::AccountRecord other = StoredRelayAccount();
  // The name that the last case tries to use in another case of letters.
  other.AccountName = "Taken";
  Store(other);
  const int number = Store(StoredRelayAccount());
  const std::string before = FileText(AccountFile(number));
  using P = CDlgAccount::Page;
  const std::vector<Refusal> cases = {
      {"empty sender name", P::kPageSender, IDC_SENDER_NAME, L"",
       [](Editor& e) { Type(e.m_pageInfo, IDC_SENDER_NAME, L"   "); }},
      {"empty sender address", P::kPageSender, IDC_SENDER_ADDRESS, L"",
       [](Editor& e) { Type(e.m_pageInfo, IDC_SENDER_ADDRESS, L" "); }},
      {"sender address without @", P::kPageSender, IDC_SENDER_ADDRESS, L"Please input a valid email address!",
       [](Editor& e) { Type(e.m_pageInfo, IDC_SENDER_ADDRESS, L"ann.example.com"); }},
      {"bad Reply-To", P::kPageSender, IDC_REPLY_TO, L"Please input a valid Reply-To email address!",
       [](Editor& e) { Type(e.m_pageInfo, IDC_REPLY_TO, L"nobody"); }},
      {"empty server, tested before the mailbox", P::kPageSmtp, IDC_SMTP_SERVER, L"",
       [](Editor& e) {
         // Server and mailbox are both empty here: the one pointed at shows which is tested first.
         Type(e.m_pageSmtp, IDC_SMTP_SERVER, L" ");
         Type(e.m_pageSmtp, IDC_SMTP_MAILBOX, L"");
       }},
      {"SMTP mailbox without @", P::kPageSmtp, IDC_SMTP_MAILBOX,
       L"Please input your correct email address of SMTP mailbox!",
       [](Editor& e) { Type(e.m_pageSmtp, IDC_SMTP_MAILBOX, L"ann"); }},
      {"port 0", P::kPageSmtp, IDC_SMTP_PORT, L"", [](Editor& e) { Type(e.m_pageSmtp, IDC_SMTP_PORT, L"0"); }},
      {"port above 65535", P::kPageSmtp, IDC_SMTP_PORT, L"",
       [](Editor& e) { Type(e.m_pageSmtp, IDC_SMTP_PORT, L"65536"); }},
      {"authentication with a password of blanks only", P::kPageSmtp, IDC_SMTP_PASSWORD, L"",
       [](Editor& e) { Type(e.m_pageSmtp, IDC_SMTP_PASSWORD, L"  "); }},
      {"no connections", P::kPageAdvanced, IDC_MAX_CONNECTION, L"Max Connection must be a number from 1 to 1024.",
       [](Editor& e) { Type(e.m_pageMore, IDC_MAX_CONNECTION, L"0"); }},
      {"blank account name", -1, IDC_ACCOUNT_NAME, L"", [](Editor& e) { e.SetDlgItemText(IDC_ACCOUNT_NAME, L"  "); }},
      {"another account's name in another case", -1, IDC_ACCOUNT_NAME, L"This Account Name is already existed!",
       [](Editor& e) { e.SetDlgItemText(IDC_ACCOUNT_NAME, L"tAKEN"); }},
  };
  for (const Refusal& c : cases) {
    // Fresh for each case, so the boxes counted below belong to it alone.
    MessageBoxAnswer answer(IDOK);
    Editor editor;
    editor.m_nAccountNo = number;
    FocusRecorder focus_asked;
    // A value ShownPage does not return, so it tells a step that did not run from a page that is
    // wrong.
    int shown = -2;
    HWND field = nullptr;
    bool focused = false;
    bool flashing = false;
    const INT_PTR result = editor.Run({
        [&] {
          c.type(editor);
          // Typing may have moved the focus; what counts is where OK sends it.
          focus_asked.Clear();
          editor.PressOk();
        },
        [&] {
          shown = editor.ShownPage();
          // The fields are children of their page, not of the editor, so the lookup has to start
          // at the window that holds them.
          CWnd* owner = c.page == P::kPageSender ? static_cast<CWnd*>(&editor.m_pageInfo)
                        : c.page == P::kPageSmtp ? static_cast<CWnd*>(&editor.m_pageSmtp)
                        : c.page == P::kPageAdvanced ? static_cast<CWnd*>(&editor.m_pageMore)
                                                     : static_cast<CWnd*>(&editor);
          field = ::GetDlgItem(owner->m_hWnd, c.field);
          focused = focus_asked.WasFocused(field) || ::GetFocus() == field;  // a field that has it keeps it
          // The fields of the advanced page and of the window itself are not looked up as
          // prompting fields, so flashing stays false for them.
          CXEditPrompt* prompted = c.page == P::kPageSender ? editor.m_pageInfo.PromptField(c.field)
                                   : c.page == P::kPageSmtp ? editor.m_pageSmtp.PromptField(c.field)
                                                            : nullptr;
          flashing = prompted && prompted->IsFlashing();
          editor.PressCancel();
        },
    });
    // The editor was closed by Cancel in the second step, so OK in the first step cannot have
    // closed it.
    EXPECT_EQ(result, IDCANCEL) << c.what;
    // The account name lies outside the pages, so which page shows does not matter for it.
    if (c.page >= 0) {
      EXPECT_EQ(shown, c.page) << c.what;
    }
    EXPECT_TRUE(focused) << c.what;
    EXPECT_NE(field, nullptr) << c.what;
    // The port field is left out: for it the test asks for the page and the focus, not for
    // flashing.
    if (c.page == P::kPageSender || (c.page == P::kPageSmtp && c.field != IDC_SMTP_PORT)) {
      EXPECT_TRUE(flashing) << c.what;
    }
    if (*c.message) {
      ASSERT_EQ(answer.boxes().size(), 1u) << c.what;
      EXPECT_EQ(answer.boxes()[0].text, CString(c.message)) << c.what;
    } else {
      EXPECT_TRUE(answer.boxes().empty()) << c.what;
    }
    EXPECT_EQ(FileText(AccountFile(number)), before) << c.what;
  }
  // The two accounts stored at the start, and no third made by a refused OK.
  EXPECT_EQ(torvane::ListAccounts(), 2);
}

// OK takes an advanced number inside its range as typed; one outside keeps the editor on the advanced tab, says the
// range and points at the field, writing nothing. The wizard's Finish follows the same table.
TEST_F(AccountEditor, AdvancedNumbersOutsideTheirRangeKeepTheEditorOnTheField) {
  const int number = Store(StoredRelayAccount());
  for (const gui_test::AdvancedNumberCase& c : gui_test::AdvancedNumberCases()) {
    SCOPED_TRACE(testing::Message() << "field " << c.field << " typed " << CString(c.typed).ToUtf8());
    // Read again in each round, because a number that is accepted changes the stored account for
    // the rounds after it.
    const std::string before = FileText(AccountFile(number));
    MessageBoxAnswer answer(IDOK);
    FocusRecorder focus;
    Editor editor;
    editor.m_nAccountNo = number;
    int shown = -2;
    bool focused = false;
    const INT_PTR result = editor.Run({
        [&] {
          Type(editor.m_pageMore, c.field, c.typed);
          // Cleared after the typing, so a focus recorded later comes from OK.
          focus.Clear();
          editor.PressOk();
        },
        [&] {
          shown = editor.ShownPage();
          focused = focus.WasFocused(::GetDlgItem(editor.m_pageMore.m_hWnd, c.field));
          editor.PressCancel();
        },
    });
    if (c.taken) {
      ASSERT_EQ(result, IDOK);
      torvane::AccountRecord saved;
      ASSERT_TRUE(torvane::LoadAccount(number, &saved));
      EXPECT_EQ(gui_test::AdvancedNumberOf(saved, c.field), c.stored);
      EXPECT_TRUE(answer.boxes().empty());
      // An accepted number closes the editor with OK; the checks below are for refusals.
      continue;
    }
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(shown, CDlgAccount::kPageAdvanced);
    EXPECT_TRUE(focused);
    ASSERT_EQ(answer.boxes().size(), 1u);
    // The sentence names the field and its range and so differs from case to case; the test looks
    // for the part they share.
    EXPECT_NE(answer.boxes()[0].text.Find(L" must "), -1) << answer.boxes()[0].text.ToUtf8();
    EXPECT_EQ(FileText(AccountFile(number)), before);
  }
}

}  // namespace

namespace {

// Not run by ctest: the editor on a stored SMTP account, open for a few seconds on each tab so that it can be looked
// at on a display (--gtest_also_run_disabled_tests --gtest_filter='*Showcase*' under Xvfb, with a screenshot).
TEST_F(AccountEditor, DISABLED_ShowcaseOfEachTab) {
  const int number = Store(StoredRelayAccount());
  Editor editor;
  editor.m_nAccountNo = number;
  const auto wait = [] { ::Sleep(3000); };
  std::vector<LoopScript::Step> steps;
  for (int page : {CDlgAccount::kPageSender, CDlgAccount::kPageSmtp, CDlgAccount::kPageAdvanced}) {
    // The page is captured by value: the step runs after the loop has ended, when its variable is
    // gone.
    steps.push_back([&editor, page] { editor.ClickTab(page); });
    // Paints the new page before the wait, because sleeping blocks this thread and nothing would
    // be drawn during those three seconds.
    steps.push_back([&editor] { editor.UpdateWindow(); });
    steps.push_back(wait);
  }
  steps.push_back([&] { editor.PressCancel(); });
  EXPECT_EQ(editor.Run(steps), IDCANCEL);
}

}  // namespace
