// The new-job wizard under Wine: its pages and buttons, the one-page mode, the name and clone checks, the account and
// list choices with their summaries and create entries (through the real account dialogs too), and what it hands
// back (it stores no job itself; its entry stores the job it describes).
#include "tests/gui/list_dialogs/list_test_support.h"

#include "tests/gui/dialogs/account_test_support.h"
#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/golden_image.h"
#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/message_box_answer.h"
#include "tests/support/account_builder.h"
#include "torvane/core/program/settings.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"
#include "torvane/dialogs/account_manager.h"
#include "torvane/dialogs/lists/new_job_wizard.h"
#include "torvane/resource/list_dialogs.h"
#include "torvane/resource/resource.h"

#include <string>
#include <vector>

namespace {

// Drives the new-job wizard by scripted steps and checks what it hands back against the stored
// jobs, accounts and lists. The Wizard class reads the buttons, current page and summary for the
// steps, and holds them while the list page counts recipients. The fixture fills a data folder
// with accounts, lists and bare job files before a wizard runs. Steps mostly copy what they see
// into locals that are checked after the dialog closes. Windows the test does not create itself,
// such as the account wizard or the one the entry opens, are found by caption.
struct Buttons {
  bool back_usable, next_usable, finish_shown;
  bool operator==(const Buttons&) const = default;
};

// Lets a failed comparison print the three flags by name instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Buttons& b) {
  return out << "{back " << b.back_usable << ", next " << b.next_usable << ", finish " << b.finish_shown << "}";
}

class Wizard : public CDlgNewJob {
 public:
  // The list page counts on its own thread, so the next step waits until IsCounting is false; a
  // summary read earlier could still lack its total.
  INT_PTR Run(std::vector<LoopScript::Step> steps) {
    return RunScripted(*this, std::move(steps), [this] { return m_pageRcptlist.IsCounting(); });
  }
  // A hidden button can still be enabled, so both are asked: a Next that is replaced by Finish has
  // to count as not usable.
  bool Usable(int id) const {
    HWND button = ::GetDlgItem(m_hWnd, id);
    return ::IsWindowVisible(button) && ::IsWindowEnabled(button);
  }
  // IsWindowVisible gives a BOOL, which is an int; the comparison makes it a bool, since braces do
  // not allow the narrowing.
  Buttons Shown() const {
    return {Usable(ID_WIZBACK), Usable(ID_WIZNEXT), ::IsWindowVisible(::GetDlgItem(m_hWnd, ID_WIZFINISH)) != FALSE};
  }
  // Looked up at each call because the active page changes with Next and Back; a handle kept from
  // an earlier step would name the wrong page.
  HWND Page() const { return GetActivePage()->m_hWnd; }
  CString Summary() const { return gui_test::Text(Page(), IDC_JOB_SUMMARY); }
};

class NewJobWizard : public list_test::DataFolderTest {
 protected:
  // Server and mailbox are the same whatever the method, so accounts differ by name, method and
  // sender alone. Returns the stored account's number.
  int StoreAccount(const char* name, int method, const char* sender, const char* address) {
    return test::AccountBuilder(name)
        .Sender(sender, address)
        .Relay("smtp.example.com", 25, "box@example.com")
        .Method(method)
        .Save();
  }
  int StoreTextList(const char* name, const std::string& file) {
    torvane::RecipientsListSettings list;
    list.RcptlistName = name;
    list.TargetFile = file;
    list.FieldEmail = "Email";
    list.Description = "shop customers";
    return StoreList(list);
  }
  // A job's file alone (saving one through the core would also start its report's writer).
  void StoreJob(int number, const char* name) {
    // The number goes into the file's name and into JobNo, which have to agree.
    gui_test::WriteFile(torvane::JobFilePath(number, ".job"),
                        "[Job]\r\nJobNo=" + std::to_string(number) + "\r\nJobName=" + name + "\r\n");
  }
  // A header line and two recipients, hence the total of 2 the summary is checked for.
  std::string Csv() { return Write("people.csv", "Email,Name\r\na@example.com,A\r\nb@example.com,B\r\n"); }
};

TEST_F(NewJobWizard, WalksThroughItsPagesAndHandsBackTheChoices) {
  // The angle brackets in the sender's name test the summary's escaping.
  const int relay = StoreAccount("Relay", torvane::kSendThroughRelay, "Ann <Boss>", "ann@example.com");
  StoreAccount("Direct", 0, "", "d@example.com");
  const int list = StoreTextList("Customers", Csv());
  Wizard wizard;
  std::vector<Buttons> buttons;
  CString name, account_summary, list_summary;
  bool skip_enabled = false;
  const INT_PTR result = wizard.Run({
      [&] {
        buttons.push_back(wizard.Shown());
        skip_enabled = ::IsWindowEnabled(::GetDlgItem(wizard.Page(), IDC_JOB_NOT_WIZARD)) != FALSE;
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] {
        buttons.push_back(wizard.Shown());
        name = gui_test::Text(wizard.Page(), IDC_JOB_NAME);
        // The blanks around the name must be gone from what the wizard hands back and stores.
        gui_test::Type(wizard.Page(), IDC_JOB_NAME, L"  Spring Sale ");
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] {
        buttons.push_back(wizard.Shown());
        // The first account listed is proposed; choosing another shows its summary.
        gui_test::Choose(wizard.Page(), IDC_JOB_ACCOUNT, L"Relay");
        account_summary = wizard.Summary();
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] {
        buttons.push_back(wizard.Shown());
        // This step starts only after counting has ended, so the summary has its final total.
        list_summary = wizard.Summary();
        wizard.PressButton(PSBTN_FINISH);
      },
  });
  ASSERT_EQ(result, IDOK);
  // One entry for each page in order: the first has no way back, the middle two go both ways, and
  // on the last Finish takes the place of Next.
  EXPECT_EQ(buttons, (std::vector<Buttons>{{false, true, false}, {true, true, false}, {true, true, false},
                                          {true, false, true}}));
  EXPECT_TRUE(skip_enabled);
  // With no job stored yet, the first number is proposed.
  EXPECT_EQ(name, L"JOB001");
  EXPECT_GE(account_summary.Find(L"SMTP Send (via a SMTP server)"), 0);
  EXPECT_GE(account_summary.Find(L"&quot;Ann &lt;Boss&gt;&quot; &lt;ann@example.com&gt;"), 0);
  EXPECT_GE(account_summary.Find(L"smtp.example.com (box@example.com)"), 0);
  EXPECT_GE(list_summary.Find(L"Text File (people.csv)"), 0);
  EXPECT_GE(list_summary.Find(L"shop customers"), 0);
  // Find gives -1 for text that is absent: no placeholder is left where the total belongs.
  EXPECT_EQ(list_summary.Find(L"(#Total#)"), -1);
  EXPECT_GE(list_summary.Find(L"</b> 2<br>"), 0);
  EXPECT_EQ(wizard.JobName(), L"Spring Sale");
  EXPECT_EQ(wizard.CloneJobNo(), 0);
  EXPECT_EQ(wizard.AccountNo(), relay);
  EXPECT_EQ(wizard.ListNo(), list);
  // Finish stored the job the choices describe.
  torvane::JobRecord job;
  ASSERT_EQ(torvane::LoadJob(wizard.NewJobNo(), &job), 1);
  EXPECT_EQ(job.JobName, "Spring Sale");
  EXPECT_EQ(job.AccountNo, relay);
  EXPECT_EQ(job.RcptlistNo, list);
}

// What the user stored (server, mailbox, description, statement, table, file) shows in the summaries as text: markup
// characters in it are escaped, never read as HTML.
TEST_F(NewJobWizard, SummariesShowStoredValuesAsTextNotMarkup) {
  // Server and mailbox hold an ampersand and angle brackets; the account stays stored for both
  // cases.
  test::AccountBuilder("Relay")
      .Address("ann@example.com")
      .Relay("smtp&co.example.com", 25, "box<1>@example.com")
      .Save();
  struct Case {
    const char* name;
    int is_sql;
    const char* statement;
    const char* table;
    const WCHAR* shown_type;
  };
  // IsSQL decides what the type line shows: with 1 the statement, with 0 the table name. The
  // unused field is left empty.
  const Case cases[] = {
      {"statement", 1, "select * from t where a < 3 & b > \"x\"", "",
       L"Database (SQL=select * from t where a &lt; 3 &amp; b &gt; &quot;x&quot;)"},
      {"table", 0, "", "<b>People</b>", L"Database (Table=&lt;b&gt;People&lt;/b&gt;)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    torvane::RecipientsListSettings list;
    list.RcptlistName = std::string("List ") + c.name;
    list.RcptlistType = torvane::kListDatabase;
    list.Description = "shops & <i>bars</i>";
    list.IsSQL = c.is_sql;
    list.SQL = c.statement;
    list.Table = c.table;
    // The number has to be kept here, since StoreList works on a copy; the list is deleted by it
    // at the end of the round.
    const int list_no = StoreList(list);
    Wizard wizard;
    CString account_summary, list_summary;
    wizard.Run({
        [&] { wizard.PressButton(PSBTN_NEXT); },
        [&] { wizard.PressButton(PSBTN_NEXT); },
        [&] {
          account_summary = wizard.Summary();
          wizard.PressButton(PSBTN_NEXT);
        },
        [&] {
          gui_test::Choose(wizard.Page(), IDC_NEW_JOB_LIST, CString::FromUtf8(list.RcptlistName));
          list_summary = wizard.Summary();
          wizard.PressButton(PSBTN_CANCEL);
        },
    });
    EXPECT_GE(account_summary.Find(L"smtp&amp;co.example.com (box&lt;1&gt;@example.com)"), 0) << account_summary.ToUtf8();
    EXPECT_GE(list_summary.Find(c.shown_type), 0) << list_summary.ToUtf8();
    EXPECT_GE(list_summary.Find(L"shops &amp; &lt;i&gt;bars&lt;/i&gt;"), 0) << list_summary.ToUtf8();
    // Checked on its own because an escaped description could stand beside a raw one.
    EXPECT_EQ(list_summary.Find(L"<i>"), -1);
    torvane::DeleteRecipientsList(list_no);
  }
}

TEST_F(NewJobWizard, NoWizardOpensOnTheNamePageAsOnePageDialog) {
  StoreAccount("Direct", 0, "", "d@example.com");
  StoreTextList("Customers", Csv());
  // The account and list stored above matter too: without them the one-page mode is not offered,
  // as the next test shows.
  torvane::WriteSetting(torvane::kSettingNoWizard, 1);
  Wizard wizard;
  int page = -1;
  Buttons buttons{};
  CString caption;
  const INT_PTR result = wizard.Run({
      [&] {
        page = wizard.GetActiveIndex();
        buttons = wizard.Shown();
        caption = wizard.GetWindowText();
        wizard.PressButton(PSBTN_FINISH);
      },
  });
  ASSERT_EQ(result, IDOK);
  // Pages count from 0, so this is the name page with the opening page skipped.
  EXPECT_EQ(page, 1);
  // One page has nowhere to go back or on to, so Finish is the only button left.
  EXPECT_EQ(buttons, (Buttons{false, false, true}));
  EXPECT_EQ(caption, L"New Mailing Job");
  // The name is the proposal, taken over because the step pressed Finish without typing.
  EXPECT_EQ(wizard.JobName(), L"JOB001");
  // Pages never shown hand back 0: the caller binds the job to the first account and list.
  EXPECT_EQ(wizard.AccountNo(), 0);
  EXPECT_EQ(wizard.ListNo(), 0);
}

TEST_F(NewJobWizard, GoingWithoutTheWizardNeedsAnAccountAndAList) {
  struct Case {
    bool account, list;
  };
  // All four combinations, because either one missing is enough to disable the box.
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    // Account first, then list: a trace of 10 means an account without a list.
    SCOPED_TRACE(std::to_string(c.account) + std::to_string(c.list));
    // The fixture's own SetUp runs once for the whole test, so each round renews the data folder
    // by hand; otherwise an account stored in the second round would still be there in the third.
    list_test::DataFolderTest::TearDown();
    list_test::DataFolderTest::SetUp();
    if (c.account) StoreAccount("Direct", 0, "", "d@example.com");
    if (c.list) StoreTextList("Customers", Csv());
    Wizard wizard;
    bool enabled = false;
    int page_after_tick = -1;
    Buttons buttons{};
    wizard.Run({[&] {
      enabled = ::IsWindowEnabled(::GetDlgItem(wizard.Page(), IDC_JOB_NOT_WIZARD)) != FALSE;
      if (enabled) {
        // Clicked only where it is enabled. The tick moves the wizard to the name page at once, so
        // page and buttons are read in this same step.
        gui_test::Click(wizard.Page(), IDC_JOB_NOT_WIZARD);
        page_after_tick = wizard.GetActiveIndex();
        buttons = wizard.Shown();
      }
      // Pressed in all rounds, so the dialog also closes where the box was disabled.
      wizard.PressButton(PSBTN_CANCEL);
    }});
    EXPECT_EQ(enabled, c.account && c.list);
    if (enabled) {
      EXPECT_EQ(page_after_tick, 1);
      EXPECT_EQ(buttons, (Buttons{false, false, true}));
    }
  }
}

TEST_F(NewJobWizard, TheNamePageRefusesAnEmptyOrTakenNameAndClonesAChosenJob) {
  // A copy takes the first account and list when its job names none.
  StoreAccount("Relay", torvane::kSendThroughRelay, "Ann", "ann@example.com");
  StoreTextList("Customers", Csv());
  // The names run against the numbers: Autumn has the higher number but comes first by name, so a
  // clone list sorted by number would propose the wrong job.
  StoreJob(7, "Winter");
  StoreJob(8, "Autumn");
  struct Case {
    const char* name;
    const WCHAR* job_name;
    bool clone;
    bool passes;
    const WCHAR* message;
  };
  // An empty name is refused without a message, a taken one with a box. The comparison ignores
  // case, so wINTER collides with Winter. Both refusals leave the wizard on the name page.
  const Case cases[] = {
      {"empty", L"  ", false, false, nullptr},
      {"taken in another case", L"wINTER", false, false, L"The new job name is already existed!"},
      {"clone of the first job in name order", L"Copy", true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageBoxAnswer answer(IDOK);
    Wizard wizard;
    int page = -1;
    bool flashing = false;
    Buttons cloning{}, uncloned{};
    CString clone_choice;
    const INT_PTR result = wizard.Run({
        [&] { wizard.PressButton(PSBTN_NEXT); },
        [&] {
          HWND p = wizard.Page();
          gui_test::Type(p, IDC_JOB_NAME, c.job_name);
          if (c.clone) {
            // Ticked, unticked and ticked again: the buttons have to follow both ways, from Finish
            // alone back to Back and Next, before the copy is finished.
            gui_test::Tick(p, IDC_JOB_CLONE, true);
            cloning = wizard.Shown();
            clone_choice = gui_test::Chosen(p, IDC_JOB_CLONE_FROM);
            gui_test::Tick(p, IDC_JOB_CLONE, false);
            uncloned = wizard.Shown();
            gui_test::Tick(p, IDC_JOB_CLONE, true);
            wizard.PressButton(PSBTN_FINISH);
          } else {
            wizard.PressButton(PSBTN_NEXT);
          }
        },
        [&] {
          // Serves the refused names: the page must still be the name page. The accepted copy has
          // already ended with IDOK.
          page = wizard.GetActiveIndex();
          // If the window is not wrapped by a CXEditPrompt the cast gives null, and flashing stays
          // false and fails the check.
          auto* edit = dynamic_cast<CXEditPrompt*>(CWnd::FromHandle(::GetDlgItem(wizard.m_pageJobset.m_hWnd, IDC_JOB_NAME)));
          flashing = edit && edit->IsFlashing();
          wizard.PressButton(PSBTN_CANCEL);
        },
    });
    ASSERT_EQ(answer.boxes().size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(answer.boxes()[0].text, c.message);
    }
    if (c.passes) {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(cloning, (Buttons{false, false, true}));
      EXPECT_EQ(uncloned, (Buttons{true, true, false}));
      EXPECT_EQ(clone_choice, L"Autumn");
      // Job 8 is Autumn, the preselected entry; no step chose it.
      EXPECT_EQ(wizard.CloneJobNo(), 8);
      EXPECT_EQ(wizard.JobName(), L"Copy");
      torvane::JobRecord copy;
      ASSERT_EQ(torvane::LoadJob(wizard.NewJobNo(), &copy), 1);
      EXPECT_EQ(copy.JobName, "Copy");
    } else {
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_EQ(page, 1);
      EXPECT_TRUE(flashing);
    }
  }
}

TEST_F(NewJobWizard, WithoutJobsThereIsNothingToClone) {
  Wizard wizard;
  // Both start as true, so the checks fail if the step that reads them never runs.
  bool box = true, combo = true;
  wizard.Run({[&] { wizard.PressButton(PSBTN_NEXT); },
              [&] {
                box = ::IsWindowEnabled(::GetDlgItem(wizard.Page(), IDC_JOB_CLONE)) != FALSE;
                combo = ::IsWindowEnabled(::GetDlgItem(wizard.Page(), IDC_JOB_CLONE_FROM)) != FALSE;
                wizard.PressButton(PSBTN_CANCEL);
              }});
  EXPECT_FALSE(box);
  EXPECT_FALSE(combo);
}

TEST_F(NewJobWizard, CreateEntriesAndManagersChangeTheChoice) {
  StoreAccount("Direct", 0, "", "d@example.com");
  const int old_list = StoreTextList("Old", Csv());
  Wizard wizard;
  int made_list = 0;
  wizard.m_createAccount = [](CWnd*) { return 0; };  // the account wizard cancelled
  // Returns the new list's number, as the wizard expects from a create action, and remembers it
  // for the manager action below.
  wizard.m_createList = [&](CWnd*) { return made_list = StoreTextList("Made", Csv()); };
  // Removing the list's file has the effect of deleting the list in the manager; the path is
  // worked out when called, after made_list has been set.
  wizard.m_manageLists = [&](CWnd*) { std::remove(ListFile(made_list).c_str()); };
  // The texts expected to be empty start as "unset", so an empty result can only have come from
  // the steps.
  CString account_choice = L"unset", account_summary, made_choice, after_manager = L"unset";
  const INT_PTR result = wizard.Run({
      [&] { wizard.PressButton(PSBTN_NEXT); },
      [&] { wizard.PressButton(PSBTN_NEXT); },
      [&] {
        gui_test::Choose(wizard.Page(), IDC_JOB_ACCOUNT, L"<Create New Mailing Account...>");
        // A cancelled creation must leave no choice, and not the create entry itself, which is no
        // account.
        account_choice = gui_test::Chosen(wizard.Page(), IDC_JOB_ACCOUNT);
        account_summary = wizard.Summary();
        // Finish is refused while no account is chosen: Next stays on the page, the choice has the focus.
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] {
        gui_test::Choose(wizard.Page(), IDC_JOB_ACCOUNT, L"Direct");
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] {
        gui_test::Choose(wizard.Page(), IDC_NEW_JOB_LIST, L"<Create New Recipients List...>");
        made_choice = gui_test::Chosen(wizard.Page(), IDC_NEW_JOB_LIST);
        gui_test::Click(wizard.Page(), IDC_JOB_MANAGER);  // deletes the chosen list
        after_manager = gui_test::Chosen(wizard.Page(), IDC_NEW_JOB_LIST);
        // The chosen list has just been deleted, so this Finish has nothing to bind the job to and
        // must be refused.
        wizard.PressButton(PSBTN_FINISH);
      },
      [&] {
        // No list chosen: Finish stays, with the focus on the choice; choosing one lets it through.
        EXPECT_TRUE(list_test::HasFocus(wizard.Page(), IDC_NEW_JOB_LIST));
        gui_test::Choose(wizard.Page(), IDC_NEW_JOB_LIST, L"Old");
        wizard.PressButton(PSBTN_FINISH);
      },
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(account_choice, L"");
  // Without an account the summary keeps its lines and shows question marks and N/A in place of
  // values.
  EXPECT_GE(account_summary.Find(L"Method:</b> ?"), 0);
  EXPECT_GE(account_summary.Find(L"Sender:</b> ?"), 0);
  EXPECT_GE(account_summary.Find(L"Via:</b> N/A"), 0);
  EXPECT_EQ(made_choice, L"Made");
  EXPECT_EQ(after_manager, L"");
  EXPECT_EQ(wizard.ListNo(), old_list);
}

// Without a test's own actions the account page runs the real new-account wizard and account manager: the account
// the wizard makes is chosen, the manager's changes show in the choice, a cancelled wizard changes nothing.
TEST_F(NewJobWizard, TheAccountPageRunsTheAccountWizardAndManager) {
  const int direct = StoreAccount("Direct", 0, "", "d@example.com");
  StoreTextList("Customers", Csv());
  // Yes confirms the deletion in the manager; the box is counted at the end.
  MessageBoxAnswer answer(IDYES);
  Wizard wizard;
  // A function rather than a stored handle, because the window does not exist until a later step
  // opens it.
  const auto account_wizard = [] { return gui_test::ThreadWindowCaptioned(L"Create Mailing Account"); };
  const auto manager = [] {
    return dynamic_cast<CDlgMailingAccountList*>(
        CWnd::FromHandle(gui_test::ThreadWindowCaptioned(L"Mailing Account Manager")));
  };
  // Sent, so the account wizard has acted on the button when the call returns.
  const auto press = [](HWND sheet, int button) { ::SendMessageW(sheet, PSM_PRESSBUTTON, button, 0); };
  std::vector<CString> entries_after_create, entries_after_manager, entries_after_cancel;
  CString chosen_after_create, chosen_after_manager, chosen_after_cancel, summary_after_create;
  std::vector<CString> manager_rows;
  bool cancelled_wizard_shown = false;
  const INT_PTR result = wizard.Run({
      [&] { wizard.PressButton(PSBTN_NEXT); },
      [&] { wizard.PressButton(PSBTN_NEXT); },
      [&] {
        // Has to be set up before the entry is chosen: Choose opens the account wizard and comes
        // back only after it has closed, so these steps run inside its message loop. If they get
        // stuck, the last function cancels that wizard and lets the outer script go on.
        LoopScript in_wizard({[&] { press(account_wizard(), PSBTN_NEXT); },
                              [&] {
                                HWND page = reinterpret_cast<HWND>(
                                    ::SendMessageW(account_wizard(), PSM_GETCURRENTPAGEHWND, 0, 0));
                                ::SetDlgItemTextW(page, IDC_SENDER_NAME, L"Cy");
                                ::SetDlgItemTextW(page, IDC_SENDER_ADDRESS, L"cy@example.com");
                                press(account_wizard(), PSBTN_NEXT);
                              },
                              [&] { press(account_wizard(), PSBTN_FINISH); }},
                             [&] { press(account_wizard(), PSBTN_CANCEL); });
        // The lines after this see the state the finished account wizard left behind.
        gui_test::Choose(wizard.Page(), IDC_JOB_ACCOUNT, L"<Create New Mailing Account...>");
        entries_after_create = gui_test::Entries(wizard.Page(), IDC_JOB_ACCOUNT);
        chosen_after_create = gui_test::Chosen(wizard.Page(), IDC_JOB_ACCOUNT);
        summary_after_create = wizard.Summary();
      },
      [&] {
        // In the manager: the other account is deleted.
        LoopScript in_manager({[&] {
                                 CDlgMailingAccountList* shown = manager();
                                 // Without the manager there is nothing to press; manager_rows
                                 // then stays empty and fails its check.
                                 if (!shown) return;
                                 for (int row = 0; row < shown->List().GetItemCount(); ++row) {
                                   manager_rows.push_back(shown->List().GetItemText(row, 0));
                                 }
                                 // The rows carry the account number as their data, so the row is
                                 // found without relying on the order.
                                 const int row = shown->List().FindItemByData(static_cast<std::uint32_t>(direct));
                                 shown->List().SelectOnly(row);
                                 gui_test::Press(shown->m_hWnd, IDC_ACCOUNTS_DELETE);
                                 // The manager stays open after a deletion, so it is closed by
                                 // hand to let the click return.
                                 gui_test::Press(shown->m_hWnd, IDCANCEL);
                               }},
                              [&] { gui_test::Press(manager()->m_hWnd, IDCANCEL); });
        gui_test::Click(wizard.Page(), IDC_JOB_MANAGER);
        entries_after_manager = gui_test::Entries(wizard.Page(), IDC_JOB_ACCOUNT);
        chosen_after_manager = gui_test::Chosen(wizard.Page(), IDC_JOB_ACCOUNT);
      },
      [&] {
        // The summary's link opens the wizard again; Cancel there keeps the choice.
        LoopScript in_wizard({[&] {
                               // Records that the link did open the wizard; otherwise an unchanged
                               // choice would prove nothing.
                               cancelled_wizard_shown = account_wizard() != nullptr;
                               press(account_wizard(), PSBTN_CANCEL);
                             }},
                             [&] { press(account_wizard(), PSBTN_CANCEL); });
        ::SendMessageW(wizard.Page(), WM_HTML_LINK, reinterpret_cast<WPARAM>(L"accountNEW"), 0);
        entries_after_cancel = gui_test::Entries(wizard.Page(), IDC_JOB_ACCOUNT);
        chosen_after_cancel = gui_test::Chosen(wizard.Page(), IDC_JOB_ACCOUNT);
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] { wizard.PressButton(PSBTN_FINISH); },
  });
  ASSERT_EQ(result, IDOK);
  std::vector<torvane::AccountRecord> accounts;
  // Direct was deleted and ACC001 made, so one account is left, and front() below has something to
  // refer to.
  ASSERT_EQ(torvane::ListAccounts(&accounts), 1);
  const torvane::AccountRecord& made = accounts.front();
  EXPECT_EQ(made.AccountName, "ACC001");
  EXPECT_EQ(made.EmailAddress, "cy@example.com");
  // The create entry comes after the accounts.
  EXPECT_EQ(entries_after_create, (std::vector<CString>{L"Direct", L"ACC001", L"<Create New Mailing Account...>"}));
  EXPECT_EQ(chosen_after_create, L"ACC001");
  EXPECT_GE(summary_after_create.Find(L"&quot;Cy&quot; &lt;cy@example.com&gt;"), 0);
  EXPECT_EQ(manager_rows, (std::vector<CString>{L"Direct", L"ACC001"}));
  EXPECT_EQ(answer.boxes().size(), 1u) << "the manager's one question";
  // The deleted account is gone from the choice while the new one stays chosen, although its place
  // in the list has moved up.
  EXPECT_EQ(entries_after_manager, (std::vector<CString>{L"ACC001", L"<Create New Mailing Account...>"}));
  EXPECT_EQ(chosen_after_manager, L"ACC001");
  EXPECT_TRUE(cancelled_wizard_shown);
  EXPECT_EQ(entries_after_cancel, entries_after_manager);
  EXPECT_EQ(chosen_after_cancel, L"ACC001");
  EXPECT_EQ(wizard.AccountNo(), made.AccountNo);
}

// The New Job command's entry stores what the wizard describes: a new job on the chosen account and list with its
// name as the subject, or a copy of the chosen job; nothing after Cancel.
TEST_F(NewJobWizard, TheEntryStoresTheJobTheWizardDescribes) {
  enum Ending { kNewJob, kCopy, kCancel };
  struct Case {
    const char* name;
    Ending ending;
  };
  for (const Case& c : {Case{"new job", kNewJob}, Case{"copy", kCopy}, Case{"cancelled", kCancel}}) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each ending, since the checks count the stored jobs.
    list_test::DataFolderTest::TearDown();
    list_test::DataFolderTest::SetUp();
    StoreAccount("Direct", 0, "", "d@example.com");
    // Relay and Other are stored second and chosen by name, so a job bound to the first account
    // and list by default would fail the checks.
    const int relay = StoreAccount("Relay", torvane::kSendThroughRelay, "Ann", "ann@example.com");
    StoreTextList("Customers", Csv());
    const int list = StoreTextList("Other", Csv());
    StoreJob(7, "Winter");
    // The entry creates its wizard itself, so the steps find it by caption and talk to it with
    // property sheet messages.
    const auto sheet = [] { return gui_test::ThreadWindowCaptioned(L"New Job Wizard"); };
    const auto page = [&] { return reinterpret_cast<HWND>(::SendMessageW(sheet(), PSM_GETCURRENTPAGEHWND, 0, 0)); };
    const auto press = [&](int button) { ::SendMessageW(sheet(), PSM_PRESSBUTTON, button, 0); };
    // Next from the opening page is common to the three endings; the remaining steps depend on the
    // case.
    std::vector<LoopScript::Step> steps = {[&] { press(PSBTN_NEXT); }};
    if (c.ending == kCancel) {
      steps.push_back([&] { press(PSBTN_CANCEL); });
    } else if (c.ending == kCopy) {
      steps.push_back([&] {
        gui_test::Type(page(), IDC_JOB_NAME, L"Copy");
        gui_test::Tick(page(), IDC_JOB_CLONE, true);
        // A copy is finished on the name page, so it visits neither the account nor the list page.
        press(PSBTN_FINISH);
      });
    } else {
      steps.push_back([&] {
        // The blanks must be missing from both the job's name and its subject.
        gui_test::Type(page(), IDC_JOB_NAME, L" Spring ");
        press(PSBTN_NEXT);
      });
      steps.push_back([&] {
        gui_test::Choose(page(), IDC_JOB_ACCOUNT, L"Relay");
        press(PSBTN_NEXT);
      });
      steps.push_back([&] {
        gui_test::Choose(page(), IDC_NEW_JOB_LIST, L"Other");
        press(PSBTN_FINISH);
      });
    }
    // In place before the entry is called, which does not return until the wizard has closed.
    LoopScript script(std::move(steps), [&] { press(PSBTN_CANCEL); });
    // The list page counts its list on a thread of its own: no step while it does.
    script.HoldWhile([&] {
      // The permanent lookup finds just the wizard object already attached to the window and makes
      // no temporary wrapper. Before the window exists it gives null, and the steps are not held.
      auto* wizard = dynamic_cast<CDlgNewJob*>(CWnd::FromHandlePermanent(sheet()));
      return wizard && wizard->m_pageRcptlist.IsCounting();
    });
    const int job_no = RunNewJobWizard(nullptr);
    std::vector<torvane::JobRecord> jobs;
    torvane::ListJobs(&jobs);
    if (c.ending == kCancel) {
      // Cancel returns 0, and the one job left is Winter, stored by the test.
      EXPECT_EQ(job_no, 0);
      EXPECT_EQ(jobs.size(), 1u);
      continue;
    }
    ASSERT_GT(job_no, 0);
    // The new job, or the copy, must get a number of its own and leave job 7 in place, which makes
    // two jobs in all.
    ASSERT_NE(job_no, 7);
    EXPECT_EQ(jobs.size(), 2u);
    torvane::JobRecord job;
    ASSERT_EQ(torvane::LoadJob(job_no, &job), 1);
    EXPECT_EQ(job.Status, torvane::kJobComposing);
    torvane::JobMessageRecord message;
    ASSERT_EQ(torvane::LoadJobMessage(job_no, &message), 1);
    if (c.ending == kCopy) {
      // Winter's file names neither account nor list, so only the copy's new name is compared.
      EXPECT_EQ(job.JobName, "Copy");
      continue;
    }
    EXPECT_EQ(job.JobName, "Spring");
    EXPECT_EQ(job.AccountNo, relay);
    EXPECT_EQ(job.RcptlistNo, list);
    EXPECT_FALSE(job.Modified.empty());
    // The trimmed job name is the subject too.
    EXPECT_EQ(message.Subject, "Spring");
    EXPECT_EQ(message.Charset, "utf-8");
  }
}

TEST_F(NewJobWizard, PagesLook) {
  StoreAccount("Relay", torvane::kSendThroughRelay, "Ann Lee", "ann@example.com");
  // A list whose source cannot be opened: its summary shows no path of this run.
  torvane::RecipientsListSettings list;
  list.RcptlistName = "Customers";
  list.TargetFile = "/nowhere/customers.csv";
  list.Description = "shop customers";
  // The number is not needed: as the only list it is the one the page shows.
  StoreList(list);
  Wizard wizard;
  std::vector<gui_test::Image> pages;
  // Painting and moving on are separate steps, so each page has been through the message loop
  // before its picture is taken.
  wizard.Run({
      [&] { pages.push_back(gui_test::PaintWindow(wizard.m_hWnd)); },
      [&] { wizard.PressButton(PSBTN_NEXT); },
      [&] { pages.push_back(gui_test::PaintWindow(wizard.m_hWnd)); },
      [&] { wizard.PressButton(PSBTN_NEXT); },
      [&] { pages.push_back(gui_test::PaintWindow(wizard.m_hWnd)); },
      [&] { wizard.PressButton(PSBTN_NEXT); },
      [&] { pages.push_back(gui_test::PaintWindow(wizard.m_hWnd)); },
      [&] { wizard.PressButton(PSBTN_CANCEL); },
  });
  // Asserted because the loop indexes names by the page count, and names has four entries.
  ASSERT_EQ(pages.size(), 4u);
  const char* names[] = {"new_job_begin", "new_job_name", "new_job_account", "new_job_list"};
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_TRUE(gui_test::MatchesGoldenImage(pages[i], names[i], gui_test::kDialogTolerance));
  }
}

}  // namespace
