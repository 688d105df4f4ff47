// The new-account wizard under Wine: what Finish writes, the pages it shows for each method and the buttons on them,
// the checks that keep it on the failing field, and Cancel leaving the store as it was.
#include "tests/gui/dialogs/account_test_support.h"
#include "tests/gui/dialogs/silent_server.h"
#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/golden_image.h"
#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/message_box_answer.h"
#include "tests/support/account_builder.h"

#include "torvane/core/store/account_file.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/dialogs/new_account_wizard.h"
#include "torvane/dialogs/pop3_editor.h"
#include "torvane/resource/resource.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using gui_test::AccountFile;
using gui_test::FileText;

// The values serve both as indexes into PageWindow and as what GetActiveIndex is compared with, so
// they must follow the wizard's page order. Skipping a page does not renumber the rest: with
// Direct Send the last page still reports 3.
enum Page : int { kBegin = 0, kInfo = 1, kSmtp = 2, kMore = 3 };

// Plays the user on the real wizard. The tests run it with a list of steps; a step that presses a
// wizard button does so as its last action, and a later step looks at where that led. Controls are
// reached through their page, whether or not that page is the one showing.
class Wizard : public Scripted<CDlgNewAccount> {
 public:
  CWnd& PageWindow(int page) {
    // The order must match Page. The index is not checked, so callers pass 0 to 3.
    CWnd* pages[] = {&m_pageBegin, &m_pageInfo, &m_pageSmtp, &m_pageMore};
    return *pages[page];
  }
  // The user's actions on the page of that index.
  void Type(int page, int id, const WCHAR* text) { gui_test::Type(PageWindow(page), id, text); }
  CString Text(int page, int id) { return gui_test::Text(PageWindow(page), id); }
  void Tick(int page, int id, bool on) { gui_test::Tick(PageWindow(page), id, on); }
  // The method's constant is used directly as the list index, so the combo box must list the
  // methods in the order of those constants. CB_SETCURSEL sends no CBN_SELCHANGE, so the page gets
  // no notice of the choice from this call.
  void ChooseMethod(int method) {
    ::SendDlgItemMessageW(m_pageBegin.m_hWnd, IDC_ACCOUNT_METHOD, CB_SETCURSEL, method, 0);
  }
  void Next() { PressButton(PSBTN_NEXT); }
  void Back() { PressButton(PSBTN_BACK); }
  void Finish() { PressButton(PSBTN_FINISH); }
  void Cancel() { PressButton(PSBTN_CANCEL); }
  // Fills the sender page (the wizard shows it).
  void TypeSender() {
    Type(kInfo, IDC_SENDER_NAME, L"Ann Example");
    Type(kInfo, IDC_SENDER_ADDRESS, L"ann@example.com");
  }
  // Leaves the port and the check boxes at the page's defaults; a test that needs others sets them
  // itself.
  void TypeSmtp() {
    Type(kSmtp, IDC_SMTP_SERVER, L"smtp.example.com");
    Type(kSmtp, IDC_SMTP_MAILBOX, L"ann@example.com");
    Type(kSmtp, IDC_SMTP_LOGIN, L"ann");
    Type(kSmtp, IDC_SMTP_PASSWORD, L"secret");
  }
};

int StoreAccount(const char* name) {
  return test::AccountBuilder(name).Sender("Bo", "bo@example.com").Save();
}

using NewAccountWizard = gui_test::StoreTest;

TEST_F(NewAccountWizard, FinishSavesAnSmtpAccountAsTyped) {
  Wizard wizard;
  // Control texts can be read only while the windows exist, so the steps copy them into locals and
  // the checks follow after Run.
  CString proposed_name, bounced_shown, port_after_tick;
  const INT_PTR result = wizard.Run({
      [&] {
        proposed_name = wizard.Text(kBegin, IDC_ACCOUNT_NAME);
        // The blanks around the name, the sender name, the server and the mailbox are expected to
        // be gone from the record: "  Newsletter  " is stored as "Newsletter". The password alone
        // keeps its own.
        wizard.Type(kBegin, IDC_ACCOUNT_NAME, L"  Newsletter  ");
        wizard.ChooseMethod(torvane::kSendThroughRelay);
        wizard.Next();
      },
      [&] {
        wizard.Type(kInfo, IDC_SENDER_NAME, L" Zoë Example ");
        wizard.Type(kInfo, IDC_SENDER_ADDRESS, L"\"Zoë\" <zoe@example.org>");
        wizard.Type(kInfo, IDC_HELO_STRING, L"mail.example.org");
        wizard.Next();
      },
      [&] {
        wizard.Type(kSmtp, IDC_SMTP_SERVER, L" relay.example.org ");
        wizard.Type(kSmtp, IDC_SMTP_MAILBOX, L" zoe@example.org ");
        // Typed before the tick so that the tick has something to replace: 2525 becomes 465 in the
        // field, and 465 is also what the saved record must hold.
        wizard.Type(kSmtp, IDC_SMTP_PORT, L"2525");
        wizard.Tick(kSmtp, IDC_SMTP_SSL, true);
        port_after_tick = wizard.Text(kSmtp, IDC_SMTP_PORT);
        wizard.Type(kSmtp, IDC_SMTP_LOGIN, L"zoe");
        wizard.Type(kSmtp, IDC_SMTP_PASSWORD, L" pass word ");
        wizard.Next();
      },
      [&] {
        // Read before anything is typed on this page. The hint text counts as no address, so the
        // expected record has an empty BouncedTo.
        bounced_shown = wizard.Text(kMore, IDC_BOUNCED_TO);
        wizard.Type(kMore, IDC_MAX_CONNECTION, L"16");
        wizard.Type(kMore, IDC_RETRY_TIMES, L"99");
        wizard.Type(kMore, IDC_RETRY_INTERVAL, L"0");
        wizard.Type(kMore, IDC_PAUSE_NUMBER, L"7");
        wizard.Type(kMore, IDC_PAUSE_INTERVAL, L"45");
        wizard.Finish();
      },
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(proposed_name, CString(L"ACC001"));
  EXPECT_EQ(bounced_shown, CString(L"<Optional>"));
  EXPECT_EQ(port_after_tick, CString(L"465"));
  ASSERT_GT(wizard.m_nAccountNo, 0);
  torvane::AccountRecord expected = test::AccountBuilder("Newsletter")
                                        .Sender("Zoë Example", "\"Zoë\" <zoe@example.org>")
                                        .Hello("mail.example.org")
                                        .BouncedTo("")  // "<Optional>"
                                        .Threads(16)
                                        .Retries(99, 0)  // above the spin's range, as typed
                                        .Pause(7, 45)
                                        .Relay("relay.example.org", 465, "zoe@example.org")
                                        .Ssl()
                                        .Login("zoe", " pass word ");  // blanks at a password's ends are part of it
  // The number is given out on saving and cannot be known beforehand, so it is copied over before
  // the records are compared whole.
  expected.AccountNo = wizard.m_nAccountNo;
  torvane::AccountRecord saved;
  ASSERT_TRUE(torvane::LoadAccount(wizard.m_nAccountNo, &saved));
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(torvane::ListAccounts(), 1);
}

// What the user sees after each move: the page, whether Back and Next can be pressed, whether Finish shows.
struct Seen {
  int page;
  bool back, next, finish;
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// the struct. Without it a mismatch would be printed as raw bytes.
void PrintTo(const Seen& s, std::ostream* out) {
  *out << "{page " << s.page << ", back " << s.back << ", next " << s.next << ", finish " << s.finish << "}";
}

// Both tests are needed: a hidden button can still be enabled, and a visible one can be greyed.
bool Usable(HWND window) { return ::IsWindowVisible(window) && ::IsWindowEnabled(window); }

// Direct Send skips the SMTP page both ways; choosing SMTP Send, visiting its page with a wrong mailbox and then
// going back to Direct Send does not stop Finish. The pages' defaults are what a Direct Send account stores.
TEST_F(NewAccountWizard, TheSmtpPageIsShownOnlyForSmtpSendAndNeverStopsDirectSend) {
  Wizard wizard;
  std::vector<Seen> seen;
  // Records one row for the page now showing. For Finish visibility alone counts, as the question
  // is whether it has taken the place of Next.
  const auto look = [&] {
    seen.push_back({wizard.GetActiveIndex(), Usable(::GetDlgItem(wizard.m_hWnd, ID_WIZBACK)),
                    Usable(::GetDlgItem(wizard.m_hWnd, ID_WIZNEXT)),
                    ::IsWindowVisible(::GetDlgItem(wizard.m_hWnd, ID_WIZFINISH)) != FALSE});
  };
  // Eleven steps make six records; the steps without a look cross pages whose state is already
  // recorded. The bad mailbox is left behind with Back, and the method is changed afterwards, so
  // the text is still there when Finish is pressed.
  const INT_PTR result = wizard.Run({
      [&] { look(); wizard.Next(); },
      [&] { look(); wizard.TypeSender(); wizard.Next(); },  // Direct Send: straight to the last page
      [&] { look(); wizard.Back(); },
      [&] { look(); wizard.Back(); },
      [&] { wizard.ChooseMethod(torvane::kSendThroughRelay); wizard.Next(); },
      [&] { wizard.Next(); },
      [&] { look(); wizard.Type(kSmtp, IDC_SMTP_MAILBOX, L"not an address"); wizard.Back(); },
      [&] { wizard.Back(); },
      [&] { wizard.ChooseMethod(torvane::kSendDirect); wizard.Next(); },
      [&] { wizard.Next(); },
      [&] { look(); wizard.Finish(); },
  });
  ASSERT_EQ(result, IDOK);
  // The first four rows are the Direct Send round trip, where the index goes from 1 to 3 and back
  // from 3 to 1 without touching 2. The fifth is the SMTP page after the method changed, the sixth
  // the last page after it changed back.
  const std::vector<Seen> want = {
      {kBegin, false, true, false}, {kInfo, true, true, false}, {kMore, true, false, true},
      {kInfo, true, true, false},   {kSmtp, true, true, false}, {kMore, true, false, true},
  };
  EXPECT_EQ(seen, want);
  torvane::AccountRecord saved;
  ASSERT_TRUE(torvane::LoadAccount(wizard.m_nAccountNo, &saved));
  EXPECT_EQ(saved.AccountName, "ACC001");
  EXPECT_EQ(saved.Method, torvane::kSendDirect);
  // The SMTP page was visited, but only its mailbox was typed, so port, SSL and ESMTP still show
  // the page's defaults.
  EXPECT_EQ(saved.SmtpPort, 25);
  EXPECT_EQ(saved.SSL, 0);
  EXPECT_EQ(saved.ESMTP, 1);
  EXPECT_EQ(saved.MaxConnection, 5);
  EXPECT_EQ(saved.RetryTimes, 0);
  EXPECT_EQ(saved.RetryInterval, 5);
  EXPECT_EQ(saved.PauseInterval, 60);
}

// Each refusal: the method, what is typed over valid pages, the button pressed on which page, the page that must
// show afterwards, the field pointed at, the message (empty: none). Nothing is stored.
struct WizardRefusal {
  const char* what;
  int method;
  // Runs after the valid pages are filled, so it overwrites good entries and leaves the rest
  // valid; the refusal can then come only from what it typed.
  std::function<void(Wizard&)> type;
  int press_on;  // the page whose Next is pressed; kMore: Finish; -1: Detect on the SMTP page
  int page;
  int field;
  const WCHAR* message;
};

TEST_F(NewAccountWizard, BadFieldsKeepTheWizardOnTheFieldAndStoreNothing) {
  // Gives the duplicate-name case something to clash with: "tAKEN" must be refused because of
  // "Taken". This account is also the single one counted at the end.
  StoreAccount("Taken");
  const int direct = torvane::kSendDirect, relay = torvane::kSendThroughRelay;
  const std::vector<WizardRefusal> cases = {
      {"blank name", direct, [](Wizard& w) { w.Type(kBegin, IDC_ACCOUNT_NAME, L"   "); }, kBegin, kBegin,
       IDC_ACCOUNT_NAME, L""},
      {"another account's name in another case", direct, [](Wizard& w) { w.Type(kBegin, IDC_ACCOUNT_NAME, L"tAKEN"); },
       kBegin, kBegin, IDC_ACCOUNT_NAME, L"This Account Name is already existed!"},
      {"blank sender name", direct, [](Wizard& w) { w.Type(kInfo, IDC_SENDER_NAME, L" "); }, kInfo, kInfo,
       IDC_SENDER_NAME, L""},
      {"sender address without @", direct, [](Wizard& w) { w.Type(kInfo, IDC_SENDER_ADDRESS, L"ann.example.com"); },
       kInfo, kInfo, IDC_SENDER_ADDRESS, L"Please input a valid email address!"},
      {"bad Reply-To", direct, [](Wizard& w) { w.Type(kInfo, IDC_REPLY_TO, L"nobody"); }, kInfo, kInfo, IDC_REPLY_TO,
       L"Please input a valid Reply-To email address!"},
      {"blank SMTP mailbox, tested before the server", relay,
       [](Wizard& w) {
         // Mailbox and server are both blank here, so the field pointed at tells which of them is
         // tested first.
         w.Type(kSmtp, IDC_SMTP_MAILBOX, L"");
         w.Type(kSmtp, IDC_SMTP_SERVER, L"");
       },
       kSmtp, kSmtp, IDC_SMTP_MAILBOX, L""},
      {"SMTP mailbox without @", relay, [](Wizard& w) { w.Type(kSmtp, IDC_SMTP_MAILBOX, L"ann"); }, kSmtp, kSmtp,
       IDC_SMTP_MAILBOX, L"Please input your correct email address of SMTP mailbox!"},
      {"blank server", relay, [](Wizard& w) { w.Type(kSmtp, IDC_SMTP_SERVER, L" "); }, kSmtp, kSmtp, IDC_SMTP_SERVER,
       L""},
      {"port 0", relay, [](Wizard& w) { w.Type(kSmtp, IDC_SMTP_PORT, L"0"); }, kSmtp, kSmtp, IDC_SMTP_PORT, L""},
      {"port above 65535", relay, [](Wizard& w) { w.Type(kSmtp, IDC_SMTP_PORT, L"65536"); }, kSmtp, kSmtp,
       IDC_SMTP_PORT, L""},
      {"blank login", relay, [](Wizard& w) { w.Type(kSmtp, IDC_SMTP_LOGIN, L""); }, kSmtp, kSmtp, IDC_SMTP_LOGIN, L""},
      {"Detect without password contacts no server", relay, [](Wizard& w) { w.Type(kSmtp, IDC_SMTP_PASSWORD, L""); },
       -1, kSmtp, IDC_SMTP_PASSWORD, L""},
      {"Finish tests the sender page again", direct, [](Wizard& w) { w.Type(kInfo, IDC_SENDER_ADDRESS, L"x"); }, kMore,
       kInfo, IDC_SENDER_ADDRESS, L"Please input a valid email address!"},
  };
  for (const WizardRefusal& c : cases) {
    // Made anew for each case, so that the boxes counted below belong to this case alone.
    MessageBoxAnswer answer(IDOK);
    gui_test::FocusRecorder focus;
    Wizard wizard;
    int shown = -1;
    bool pointed = false;
    // The list depends on the case. For "blank login" it is five steps: choose the method and go
    // on, fill the sender page and go on, fill the SMTP page and stay, blank the login and press
    // Next, then look and cancel. A case on the first page needs just three.
    std::vector<LoopScript::Step> steps;
    // Valid pages up to the one the case presses on.
    steps.push_back([&] {
      wizard.ChooseMethod(c.method);
      if (c.press_on != kBegin) wizard.Next();
    });
    // Detect has no page index of its own, so -1 becomes kSmtp and the pages are filled up to
    // there. The steps hold this value by reference, which works because Run ends within the same
    // pass of the loop.
    const int last = c.press_on < 0 ? kSmtp : c.press_on;
    if (last >= kInfo) steps.push_back([&] { wizard.TypeSender(); if (last != kInfo) wizard.Next(); });
    if (last >= kSmtp && c.method == relay) steps.push_back([&] { wizard.TypeSmtp(); if (last != kSmtp) wizard.Next(); });
    steps.push_back([&] {
      // This may write to a page that is not showing. The last case puts "x" into the sender page
      // after Next has accepted it and while the last page is up, so that Finish has to find it.
      c.type(wizard);
      // Drops the focus changes made on the way here; what is recorded from now on follows the
      // press.
      focus.Clear();
      if (c.press_on < 0) {
        gui_test::Press(wizard.m_pageSmtp.m_hWnd, IDC_SMTP_DETECT);
      } else if (c.press_on == kMore) {
        wizard.Finish();
      } else {
        wizard.Next();
      }
    });
    steps.push_back([&] {
      shown = wizard.GetActiveIndex();
      HWND field = wizard.PageWindow(c.page).GetDlgItem(c.field)->m_hWnd;
      // The sender and SMTP pages can flash a field as a prompt. For the other pages the pointer
      // stays null and the focus alone decides.
      CXEditPrompt* prompted = c.page == kInfo ? wizard.m_pageInfo.PromptField(c.field)
                               : c.page == kSmtp ? wizard.m_pageSmtp.PromptField(c.field)
                                                 : nullptr;
      const bool flashing = prompted && prompted->IsFlashing();
      // Any of the three signs will do. The current focus is asked as well because a field that
      // already had it may cause no new focus event after the Clear.
      pointed = flashing || focus.WasFocused(field) || ::GetFocus() == field;
      wizard.Cancel();
    });
    const INT_PTR result = wizard.Run(steps);
    // Cancel in the last step gives this result, which shows that the wizard was still open after
    // the refused press.
    EXPECT_EQ(result, IDCANCEL) << c.what;
    EXPECT_EQ(shown, c.page) << c.what;
    EXPECT_TRUE(pointed) << c.what;
    if (*c.message) {
      // A fatal check, because the next line reads the first box and there must be one.
      ASSERT_EQ(answer.boxes().size(), 1u) << c.what;
      EXPECT_EQ(answer.boxes()[0].text, CString(c.message)) << c.what;
    } else {
      EXPECT_TRUE(answer.boxes().empty()) << c.what;
    }
    EXPECT_EQ(wizard.m_nAccountNo, 0) << c.what;
  }
  EXPECT_EQ(torvane::ListAccounts(), 1);
}

// Finish takes an advanced number inside its range as typed; one outside keeps the wizard on the page, says the
// range and points at the field, storing nothing. The editor's OK follows the same table.
TEST_F(NewAccountWizard, AdvancedNumbersOutsideTheirRangeKeepTheWizardOnTheField) {
  for (const gui_test::AdvancedNumberCase& c : gui_test::AdvancedNumberCases()) {
    SCOPED_TRACE(testing::Message() << "field " << c.field << " typed " << CString(c.typed).ToUtf8());
    MessageBoxAnswer answer(IDOK);
    gui_test::FocusRecorder focus;
    Wizard wizard;
    int shown = -1;
    bool focused = false;
    // A taken number is expected to close the wizard at Finish with IDOK. What the last step reads
    // therefore counts for the refused rows only, and is not checked for the others.
    const INT_PTR result = wizard.Run({
        [&] { wizard.Next(); },
        [&] { wizard.TypeSender(); wizard.Next(); },
        [&] {
          wizard.Type(kMore, c.field, c.typed);
          focus.Clear();
          wizard.Finish();
        },
        [&] {
          shown = wizard.GetActiveIndex();
          focused = focus.WasFocused(wizard.PageWindow(kMore).GetDlgItem(c.field)->m_hWnd);
          wizard.Cancel();
        },
    });
    if (c.taken) {
      ASSERT_EQ(result, IDOK);
      torvane::AccountRecord saved;
      ASSERT_TRUE(torvane::LoadAccount(wizard.m_nAccountNo, &saved));
      EXPECT_EQ(gui_test::AdvancedNumberOf(saved, c.field), c.stored);
      EXPECT_TRUE(answer.boxes().empty());
      // Clears the store for the rows that follow: 1024 is taken and saves an account, then 1025
      // is refused and expects to find none.
      ASSERT_TRUE(torvane::DeleteAccount(wizard.m_nAccountNo));
      continue;
    }
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(shown, kMore);
    EXPECT_TRUE(focused);
    ASSERT_EQ(answer.boxes().size(), 1u);
    // Each field words its own range, so the check looks for the common " must " and prints the
    // whole text when it is not there.
    EXPECT_NE(answer.boxes()[0].text.Find(L" must "), -1) << answer.boxes()[0].text.ToUtf8();
    EXPECT_EQ(torvane::ListAccounts(), 0);
  }
}

// Without authentication the login and password are disabled and may stay empty.
TEST_F(NewAccountWizard, WithoutAuthenticationLoginAndPasswordAreDisabledAndNotNeeded) {
  Wizard wizard;
  // Both start as the opposite of what is expected, so a step that never ran cannot pass for a
  // disabled field.
  bool login_enabled = true, password_enabled = true;
  const INT_PTR result = wizard.Run({
      [&] { wizard.ChooseMethod(torvane::kSendThroughRelay); wizard.Next(); },
      [&] { wizard.TypeSender(); wizard.Next(); },
      [&] {
        // TypeSmtp is not used here: it would fill the login and password, and this test needs
        // them empty. With authentication left on, the same blank login is refused in the table of
        // bad fields above.
        wizard.Type(kSmtp, IDC_SMTP_SERVER, L"smtp.example.com");
        wizard.Type(kSmtp, IDC_SMTP_MAILBOX, L"ann@example.com");
        wizard.Tick(kSmtp, IDC_SMTP_AUTH, false);
        login_enabled = ::IsWindowEnabled(wizard.m_pageSmtp.GetDlgItem(IDC_SMTP_LOGIN)->m_hWnd);
        password_enabled = ::IsWindowEnabled(wizard.m_pageSmtp.GetDlgItem(IDC_SMTP_PASSWORD)->m_hWnd);
        wizard.Next();
      },
      [&] { wizard.Finish(); },
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_FALSE(login_enabled);
  EXPECT_FALSE(password_enabled);
  torvane::AccountRecord saved;
  ASSERT_TRUE(torvane::LoadAccount(wizard.m_nAccountNo, &saved));
  // The authentication box is stored in this member: 0 once unticked, against 1 in the Direct Send
  // test, which left it alone.
  EXPECT_EQ(saved.ESMTP, 0);
  EXPECT_EQ(saved.LoginAcc, "");
}

// Against a server that never answers, Detect waits on its own thread with the wait cursor and the wizard cannot move
// on; the sheet's Cancel gives up the test (no message, the wizard stays on the page), a second Cancel ends the
// wizard with nothing stored.
TEST_F(NewAccountWizard, CancelGivesUpADetectThatWaitsAndTheWizardStays) {
  gui_test::SilentServer server;
  // The port is typed into the wizard later, so the test cannot go on without a listening server.
  ASSERT_GT(server.port(), 0);
  MessageBoxAnswer answer(IDOK);
  Wizard wizard;
  CString caption_while_running, caption_after;
  bool next_while_running = true, wait_cursor = false, next_after = false;
  int page_after = -1;
  // Looks at the enabled state alone, as it is Next being greyed during the test that matters
  // here.
  const auto next_usable = [&] { return ::IsWindowEnabled(::GetDlgItem(wizard.m_hWnd, ID_WIZNEXT)) != FALSE; };
  const INT_PTR result = wizard.Run({
      [&] {
        wizard.ChooseMethod(torvane::kSendThroughRelay);
        wizard.Next();
      },
      [&] {
        wizard.TypeSender();
        wizard.Next();
      },
      [&] {
        wizard.TypeSmtp();
        // Replaces the server that TypeSmtp has just filled in, so this has to come after it.
        wizard.Type(kSmtp, IDC_SMTP_SERVER, L"127.0.0.1");
        wizard.Type(kSmtp, IDC_SMTP_PORT, CString::Formatted(L"%d", server.port()));
        // The test's wait runs its own message loop: a script of its own plays the user there.
        LoopScript while_testing({[&] {
                                    caption_while_running = wizard.Text(kSmtp, IDC_SMTP_DETECT);
                                    next_while_running = next_usable();
                                    // No mouse moves in a scripted run, so the message that makes
                                    // a window choose its cursor is sent by hand before the cursor
                                    // is read.
                                    wizard.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(wizard.m_hWnd),
                                                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
                                    wait_cursor = ::GetCursor() == ::LoadCursorW(nullptr, IDC_WAIT);
                                    // The first Cancel, pressed while the test waits. It must end
                                    // the wait and nothing more; the script's last step presses
                                    // the one that closes the wizard.
                                    wizard.Cancel();
                                  }},
                                 [&] { wizard.Cancel(); });
        // The press comes back once the test has been given up, so the inner script must exist
        // before it, and the three reads after it show the page as the user finds it again.
        gui_test::Press(wizard.m_pageSmtp.m_hWnd, IDC_SMTP_DETECT);
        caption_after = wizard.Text(kSmtp, IDC_SMTP_DETECT);
        next_after = next_usable();
        page_after = wizard.GetActiveIndex();
      },
      [&] { wizard.Cancel(); },
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(caption_while_running, CString(L"Cancel"));
  EXPECT_FALSE(next_while_running);
  EXPECT_TRUE(wait_cursor);
  EXPECT_EQ(caption_after, CString(L"Detect"));
  EXPECT_TRUE(next_after);
  EXPECT_EQ(page_after, kSmtp);
  EXPECT_TRUE(answer.boxes().empty()) << "a test given up shows nothing";
  EXPECT_EQ(torvane::ListAccounts(), 0);
}

// "+" makes a POP3 mailbox for the bounced-to address; Finish keeps it with the account, Cancel removes it again.
TEST_F(NewAccountWizard, CancelRemovesTheMailboxPlusMadeAndFinishKeepsIt) {
  // The cancelled pass comes first and must leave the store empty, so the single mailbox counted
  // in the second pass is the one that pass made.
  for (const bool finish : {false, true}) {
    Wizard wizard;
    CString bounced_after;
    // The wizard opens this editor itself and the test has no object for it, so it is looked up by
    // caption, anew at each use.
    const auto pop3_editor = [] { return gui_test::ThreadWindowCaptioned(L"POP3 Mailbox"); };
    const INT_PTR result = wizard.Run({
        [&] { wizard.Next(); },
        [&] { wizard.TypeSender(); wizard.Next(); },
        [&] {
          wizard.Type(kMore, IDC_BOUNCED_TO, L"bounces@example.org");
          LoopScript in_pop3_editor(
              {[&] {
                 HWND pop3 = pop3_editor();
                 ::SetDlgItemTextW(pop3, IDC_POP3_LOGIN, L"bounces");
                 ::SetDlgItemTextW(pop3, IDC_POP3_PASSWORD, L"secret");
                 gui_test::Press(pop3, IDOK);
               }},
              [&] { gui_test::Press(pop3_editor(), IDCANCEL); });
          // The editor is modal and runs inside this press, so the script that fills and closes it
          // has to be in place beforehand.
          gui_test::Press(wizard.m_pageMore.m_hWnd, IDC_BOUNCED_ADD);
        },
        [&] {
          bounced_after = wizard.Text(kMore, IDC_BOUNCED_TO);
          if (finish) {
            wizard.Finish();
          } else {
            wizard.Cancel();
          }
        },
    });
    EXPECT_EQ(result, finish ? IDOK : IDCANCEL);
    EXPECT_EQ(bounced_after, CString(L"bounces@example.org"));
    std::vector<torvane::Pop3MailboxRecord> mailboxes;
    torvane::ListPop3Mailboxes(&mailboxes);
    if (!finish) {
      EXPECT_TRUE(mailboxes.empty());
      EXPECT_EQ(torvane::ListAccounts(), 0);
      continue;
    }
    ASSERT_EQ(mailboxes.size(), 1u);
    EXPECT_EQ(mailboxes[0].Pop3Server, "example.org") << "the address's domain, preset";
    torvane::AccountRecord saved;
    ASSERT_TRUE(torvane::LoadAccount(wizard.m_nAccountNo, &saved));
    EXPECT_EQ(saved.BouncedTo, "bounces@example.org");
  }
}

}  // namespace

namespace {

// Each page as the user meets it on the way to an SMTP account, painted and compared with its golden image.
TEST_F(NewAccountWizard, EachPageLooksAsItsGoldenImage) {
  Wizard wizard;
  // The images are kept and compared after the run, so a page that differs does not stop the
  // others from being painted.
  std::vector<std::pair<const char*, gui_test::Image>> painted;
  // Filling a page and painting it are separate steps, which lets the messages caused by the
  // typing be handled before the picture is taken.
  const auto paint = [&](const char* name) { painted.emplace_back(name, gui_test::PaintWindow(wizard.m_hWnd)); };
  const INT_PTR result = wizard.Run({
      [&] { wizard.ChooseMethod(torvane::kSendThroughRelay); },
      [&] { paint("new_account_begin"); wizard.Next(); },
      [&] { wizard.TypeSender(); },
      [&] { paint("new_account_info"); wizard.Next(); },
      [&] { wizard.TypeSmtp(); },
      [&] { paint("new_account_smtp"); wizard.Next(); },
      [&] { paint("new_account_more"); wizard.Cancel(); },
  });
  EXPECT_EQ(result, IDCANCEL);
  // Without this count a page that was never painted would go unnoticed, as the loop compares just
  // the images it has.
  ASSERT_EQ(painted.size(), 4u);
  for (const auto& [name, image] : painted) {
    EXPECT_TRUE(gui_test::MatchesGoldenImage(image, name, gui_test::kDialogTolerance)) << name;
  }
}

}  // namespace

namespace {

// Not run by ctest: each page of the wizard for a few seconds, and the POP3 mailbox editor, to be looked at on a
// display (--gtest_also_run_disabled_tests --gtest_filter='*Showcase*' under Xvfb, with screenshots).
TEST_F(NewAccountWizard, DISABLED_ShowcaseOfEachPage) {
  Wizard wizard;
  // Sleep blocks the thread, so nothing is drawn while it lasts. That is why the steps before a
  // wait repaint at once with RDW_UPDATENOW instead of leaving it to the message loop.
  const auto wait = [] { ::Sleep(3000); };
  const auto paint = [&wizard] { ::RedrawWindow(wizard.m_hWnd, nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW); };
  const INT_PTR result = wizard.Run({
      [&] { wizard.ChooseMethod(torvane::kSendThroughRelay); paint(); },
      wait,
      [&] { wizard.Next(); },
      [&] { wizard.TypeSender(); paint(); },
      wait,
      [&] { wizard.Next(); },
      [&] { wizard.TypeSmtp(); paint(); },
      wait,
      [&] { wizard.Next(); },
      paint,
      wait,
      [&] { wizard.Cancel(); },
  });
  EXPECT_EQ(result, IDCANCEL);
  CDlgPop3 pop3;
  // Set before DoModal, so that the editor has the address when it opens.
  pop3.m_strPop3Mailbox = L"bounces@example.org";
  // DoModal does not return until the editor closes, so the script comes first. Its steps take the
  // window handle when they run, by which time the window exists.
  LoopScript script(
      {[&] { ::RedrawWindow(pop3.m_hWnd, nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW); }, wait,
       [&] { pop3.EndDialog(IDCANCEL); }},
      [&] { pop3.EndDialog(IDCANCEL); });
  EXPECT_EQ(pop3.DoModal(), IDCANCEL);
}

}  // namespace
