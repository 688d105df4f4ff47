// Sources on a database whose lock another process holds, as a slow or busy server: the editor and the wizards' pages
// that read them go on answering, Escape gives the read up without closing the window, and when the lock goes the
// tables, rows and totals arrive.
#include "tests/gui/list_dialogs/list_test_support.h"

#include "tests/gui/support/held_database.h"
#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/message_pump.h"
#include "torvane/core/store/account_file.h"
#include "torvane/dialogs/lists/database_list_editor.h"
#include "torvane/dialogs/lists/new_job_wizard.h"
#include "torvane/dialogs/lists/new_list_wizard.h"
#include "torvane/resource/list_dialogs.h"

#include <memory>
#include <vector>

namespace {

constexpr INT_PTR kStuck = 99;

void PressCancel(CWnd& dialog) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

class SlowSource : public list_test::DataFolderTest {
 protected:
  void SetUp() override {
    list_test::DataFolderTest::SetUp();
    database = *home / "held.db";
    held = std::make_unique<gui_test::HeldDatabase>(database);
    ASSERT_TRUE(held->held());
  }
  void TearDown() override {
    held.reset();
    list_test::DataFolderTest::TearDown();
  }
  int StoreHeldList() {
    torvane::RecipientsListSettings list;
    list.RcptlistName = "Held";
    list.RcptlistType = torvane::kListDatabase;
    list.ConnectString = list_test::SqliteConnection(database);
    list.Table = "people";
    list.SQL = "Select * from [people]";
    list.FieldEmail = "email";
    list.Description = "held people";
    return StoreList(list);
  }

  std::string database;
  std::unique_ptr<gui_test::HeldDatabase> held;
};

// What the editor shows while its source is held, and after the lock goes or the read is given up.
TEST_F(SlowSource, DatabaseEditorAnswersWhileItsSourceWaitsAndShowsItOnceLetGo) {
  struct Case {
    const char* name;
    bool give_up;
  };
  for (const Case& c : {Case{"let go", false}, Case{"given up", true}}) {
    SCOPED_TRACE(c.name);
    if (!held->held()) held = std::make_unique<gui_test::HeldDatabase>(database);
    ASSERT_TRUE(held->held());
    CDlgRecipientsListDatabase editor;
    editor.m_nListNo = StoreHeldList();
    bool reading = false, shown = false, open_after = false;
    CString typed;
    std::vector<CString> tables;
    int rows = -1;
    LoopScript* script_of_editor = nullptr;
    LoopScript script(
        {
            // The first step comes while the editor waits for its source.
            [&] {
              HWND d = editor.m_hWnd;
              reading = editor.IsReadingSource();
              shown = ::IsWindowVisible(d) != FALSE;
              list_test::Type(d, IDC_LIST_DESCRIPTION, L"typed while waiting");
              typed = list_test::Text(d, IDC_LIST_DESCRIPTION);
              if (c.give_up) {
                PressCancel(editor);
              } else {
                EXPECT_TRUE(held->Release()) << "the editor waited for its source before it showed";
              }
              script_of_editor->HoldWhile([&] { return editor.IsReadingSource(); });
            },
            [&] {
              HWND d = editor.m_hWnd;
              open_after = ::IsWindowVisible(d) != FALSE;
              tables = list_test::Entries(d, IDC_LIST_TABLE);
              if (c.give_up) {
                // The editor stays usable: with the lock gone, a statement of its own is read.
                held->Release();
                list_test::Tick(d, IDC_LIST_USE_SQL, true);
                list_test::Type(d, IDC_LIST_STATEMENT, L"select email, name from people");
                list_test::Click(d, IDC_LIST_DATA_PREVIEW);
              }
              rows = editor.PreviewList().GetItemCount();
              PressCancel(editor);
            },
        },
        [&] { editor.EndDialog(kStuck); });
    script_of_editor = &script;
    script.HoldWhile([&] { return !editor.IsReadingSource(); });
    EXPECT_EQ(editor.DoModal(), IDCANCEL);
    EXPECT_TRUE(reading) << "the source was not waited for";
    EXPECT_TRUE(shown);
    EXPECT_EQ(typed, L"typed while waiting");
    EXPECT_TRUE(open_after);
    EXPECT_EQ(tables, c.give_up ? std::vector<CString>{} : std::vector<CString>{L"people"});
    EXPECT_EQ(rows, 3);
  }
}

// The database page of the new-list wizard reads the tables as it is shown: it answers meanwhile, Cancel gives the
// read up and keeps the wizard, and the tables arrive once the lock goes.
TEST_F(SlowSource, NewListDatabasePageWaitsForItsTablesAndCancelGivesUp) {
  for (bool give_up : {false, true}) {
    SCOPED_TRACE(give_up ? "given up" : "let go");
    if (!held->held()) held = std::make_unique<gui_test::HeldDatabase>(database);
    ASSERT_TRUE(held->held());
    CDlgNewList wizard;
    wizard.m_promptConnection = [&](CWnd*, const CString&) {
      return CString::FromUtf8(list_test::SqliteConnection(database));
    };
    bool reading = false, open_after = false;
    std::vector<CString> tables;
    LoopScript script(
        {
            [&] {
              list_test::Type(wizard.m_pageCreate.m_hWnd, IDC_LIST_WIZARD_NAME, L"Held");
              ::CheckRadioButton(wizard.m_pageCreate.m_hWnd, IDC_LIST_SOURCE_TEXT, IDC_LIST_SOURCE_MANUAL,
                                 IDC_LIST_SOURCE_DATABASE);
              // Inside the page's wait a script of its own plays the user.
              bool waited = false;
              LoopScript waiting({[&] {
                                   waited = true;
                                   reading = wizard.IsReadingSource();
                                   if (give_up) {
                                     wizard.PressButton(PSBTN_CANCEL);
                                   } else {
                                     EXPECT_TRUE(held->Release()) << "the wizard waited for the source unanswering";
                                   }
                                 }},
                                 nullptr);
              waiting.HoldWhile([&] { return !wizard.IsReadingSource(); });
              wizard.SendMessage(PSM_PRESSBUTTON, PSBTN_NEXT, 0);
              gui_test::PumpUntil([&] { return waited && !wizard.IsReadingSource(); }, 20000);
            },
            [&] {
              open_after = ::IsWindowVisible(wizard.m_hWnd) != FALSE;
              tables = list_test::Entries(wizard.GetActivePage()->m_hWnd, IDC_LIST_TABLE);
              wizard.PressButton(PSBTN_CANCEL);
            },
        },
        [&] { wizard.EndDialog(kStuck); });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_TRUE(reading) << "the tables were not waited for";
    EXPECT_TRUE(open_after);
    EXPECT_EQ(tables, give_up ? std::vector<CString>{} : std::vector<CString>{L"people"});
  }
}

// The new-job wizard's list page counts the chosen list for its summary: the page answers meanwhile, Cancel gives the
// count up (the total shows "?") and keeps the wizard, and a count that ends shows the total.
TEST_F(SlowSource, NewJobListPageCountsWithoutFreezingAndCancelLeavesTheTotalUnknown) {
  torvane::AccountRecord account;
  account.AccountName = "Office";
  account.EmailAddress = "office@example.com";
  torvane::SaveAccount(account);
  StoreHeldList();
  for (bool give_up : {true, false}) {
    SCOPED_TRACE(give_up ? "given up" : "let go");
    held->Release();
    CDlgNewJob wizard;
    bool counting = false, open_after = false;
    CString summary;
    LoopScript script(
        {
            [&] { wizard.PressButton(PSBTN_NEXT); },
            [&] { wizard.PressButton(PSBTN_NEXT); },
            [&] { wizard.PressButton(PSBTN_NEXT); },
            [&] {
              // The list chosen again while its database is held: the page waits for the count.
              held = std::make_unique<gui_test::HeldDatabase>(database);
              LoopScript waiting({[&] {
                                   counting = wizard.m_pageRcptlist.IsCounting();
                                   if (give_up) {
                                     wizard.PressButton(PSBTN_CANCEL);
                                   } else {
                                     EXPECT_TRUE(held->Release()) << "the wizard waited for the source unanswering";
                                   }
                                 }},
                                 nullptr);
              waiting.HoldWhile([&] { return !wizard.m_pageRcptlist.IsCounting(); });
              list_test::Choose(wizard.GetActivePage()->m_hWnd, IDC_NEW_JOB_LIST, L"Held");
            },
            [&] {
              open_after = ::IsWindowVisible(wizard.m_hWnd) != FALSE;
              summary = list_test::Text(wizard.GetActivePage()->m_hWnd, IDC_JOB_SUMMARY);
              wizard.PressButton(PSBTN_CANCEL);
            },
        },
        [&] { wizard.EndDialog(kStuck); });
    script.HoldWhile([&] { return wizard.m_pageRcptlist.IsCounting(); });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_TRUE(counting) << "the total was not waited for";
    EXPECT_TRUE(open_after);
    EXPECT_GE(summary.Find(L"held people"), 0) << summary.ToUtf8();
    EXPECT_GE(summary.Find(give_up ? L"</b> ?<br>" : L"</b> 3<br>"), 0) << summary.ToUtf8();
  }
}

// Another list chosen while the count of the one before still runs: that count's end is not shown, and the list
// chosen last is counted then.
TEST_F(SlowSource, NewJobListPageCountsTheListChosenWhileACountRan) {
  torvane::AccountRecord account;
  account.AccountName = "Office";
  account.EmailAddress = "office@example.com";
  torvane::SaveAccount(account);
  held->Release();
  StoreHeldList();
  torvane::RecipientsListSettings other;
  other.RcptlistName = "Other";
  other.TargetFile = Write("other.csv", "Email\r\na@example.com\r\nb@example.com\r\n");
  other.FieldEmail = "Email";
  other.Description = "other people";
  StoreList(other);
  CDlgNewJob wizard;
  bool chosen_while_counting = false;
  CString summary;
  LoopScript script(
      {
          [&] { wizard.PressButton(PSBTN_NEXT); },
          [&] { wizard.PressButton(PSBTN_NEXT); },
          [&] { wizard.PressButton(PSBTN_NEXT); },
          [&] {
            held = std::make_unique<gui_test::HeldDatabase>(database);
            LoopScript waiting({[&] {
                                 chosen_while_counting = wizard.m_pageRcptlist.IsCounting();
                                 list_test::Choose(wizard.GetActivePage()->m_hWnd, IDC_NEW_JOB_LIST, L"Other");
                                 EXPECT_TRUE(held->Release());
                               }},
                               nullptr);
            waiting.HoldWhile([&] { return !wizard.m_pageRcptlist.IsCounting(); });
            list_test::Choose(wizard.GetActivePage()->m_hWnd, IDC_NEW_JOB_LIST, L"Held");
          },
          [&] {
            summary = list_test::Text(wizard.GetActivePage()->m_hWnd, IDC_JOB_SUMMARY);
            wizard.PressButton(PSBTN_CANCEL);
          },
      },
      [&] { wizard.EndDialog(kStuck); });
  script.HoldWhile([&] { return wizard.m_pageRcptlist.IsCounting(); });
  EXPECT_EQ(wizard.DoModal(), IDCANCEL);
  EXPECT_TRUE(chosen_while_counting);
  EXPECT_GE(summary.Find(L"other people"), 0) << summary.ToUtf8();
  EXPECT_GE(summary.Find(L"</b> 2<br>"), 0) << summary.ToUtf8();
}

}  // namespace
