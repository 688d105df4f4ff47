// The account manager under Wine: the rows it shows, Create through the wizard and Modify through the editor (also by
// double click), Delete of several rows with one question, and the refusal to delete an account a running job uses.
#include "tests/gui/dialogs/account_test_support.h"
#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/message_box_answer.h"
#include "tests/support/account_builder.h"

#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"
#include "torvane/dialogs/account_manager.h"
#include "torvane/resource/resource.h"

#include <string>
#include <vector>

namespace {

using gui_test::AccountFile;
using gui_test::FileText;
using gui_test::Press;

class Manager : public Scripted<CDlgMailingAccountList> {
 public:
  void DoubleClick() {
    NMITEMACTIVATE activate{};
    activate.hdr = {List().m_hWnd, static_cast<UINT_PTR>(IDC_ACCOUNTS_LIST), static_cast<UINT>(NM_DBLCLK)};
    activate.iItem = -1;
    SendMessage(WM_NOTIFY, IDC_ACCOUNTS_LIST, reinterpret_cast<LPARAM>(&activate));
  }
  void Select(std::vector<int> rows) {
    List().SetItemState(-1, 0, LVIS_SELECTED);
    for (int row : rows) List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  }
  std::vector<std::vector<CString>> Rows() {
    std::vector<std::vector<CString>> rows;
    for (int row = 0; row < List().GetItemCount(); ++row) {
      std::vector<CString> cells;
      for (int column = 0; column < 4; ++column) cells.push_back(List().GetItemText(row, column));
      rows.push_back(cells);
    }
    return rows;
  }
  std::vector<int> Selected() {
    std::vector<int> rows;
    List().GetSelectedItems(rows);
    return rows;
  }
};

test::AccountBuilder Account(const char* name, int method) {
  return test::AccountBuilder(name)
      .Sender(std::string(name) + " Sender", std::string(name) + "@example.com")
      .Relay("smtp.example.com", 25, std::string(name) + "@relay.example.com")
      .Method(method)
      .Threads(3);
}

// A job that sends with the account; its number (0 when it could not be saved).
int StoreJob(const char* name, int account_no) {
  torvane::JobRecord job;
  job.JobName = name;
  job.AccountNo = account_no;
  job.RcptlistNo = 1;  // no list is needed to save the job
  return torvane::SaveJob(job) ? job.JobNo : 0;
}

using AccountManager = gui_test::StoreTest;

TEST_F(AccountManager, EachAccountIsARowWithItsDeliveryAndSender) {
  const int direct = Account("Direct", torvane::kSendDirect).Save();
  const int relay = Account("Relay", torvane::kSendThroughRelay).Save();
  Manager manager;
  std::vector<std::vector<CString>> rows;
  std::vector<std::uint32_t> numbers;
  std::vector<int> selected;
  const INT_PTR result = manager.Run({
      [&] {
        rows = manager.Rows();
        selected = manager.Selected();
        for (int row = 0; row < manager.List().GetItemCount(); ++row) {
          numbers.push_back(manager.List().GetRowUserData(row));
        }
        Press(manager, IDCANCEL);
      },
  });
  EXPECT_EQ(result, IDCANCEL);
  const std::vector<std::vector<CString>> want = {
      {L"Direct", L"3", L"Direct Send from Direct@example.com", L"\"Direct Sender\" <Direct@example.com>"},
      {L"Relay", L"3", L"SMTP Send via Relay@relay.example.com", L"\"Relay Sender\" <Relay@example.com>"},
  };
  EXPECT_EQ(rows, want);
  EXPECT_EQ(numbers, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(direct), static_cast<std::uint32_t>(relay)}));
  EXPECT_EQ(selected, std::vector<int>{1}) << "the last row added is the selected one";
}

// With no account, Modify and Delete do nothing; a double click on the empty list opens the wizard, whose Finish adds
// the new account's row, selected. Modify (and a double click on a selected row) opens the editor on that account,
// and its OK refreshes the row in place.
TEST_F(AccountManager, CreateAddsTheWizardsAccountAndModifyRefreshesItsRow) {
  MessageBoxAnswer answer(IDYES);
  Manager manager;
  size_t rows_after_modify_on_empty = 99;
  std::vector<std::vector<CString>> rows_after_create, rows_after_modify;
  std::vector<int> selected_after_create, selected_after_modify;
  const auto wizard = [] { return gui_test::ThreadWindowCaptioned(L"Create Mailing Account"); };
  const auto editor = [] { return gui_test::ThreadWindowCaptioned(L"Mailing Account"); };
  const auto press = [](HWND sheet, int button) { ::SendMessageW(sheet, PSM_PRESSBUTTON, button, 0); };
  const auto page_of = [](HWND sheet) {
    return reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  };
  const INT_PTR result = manager.Run({
      [&] {
        Press(manager, IDC_ACCOUNTS_MODIFY);
        Press(manager, IDC_ACCOUNTS_DELETE);
        rows_after_modify_on_empty = manager.Rows().size();
        LoopScript in_wizard({[&] { press(wizard(), PSBTN_NEXT); },
                              [&] {
                                HWND page = page_of(wizard());
                                ::SetDlgItemTextW(page, IDC_SENDER_NAME, L"Cy");
                                ::SetDlgItemTextW(page, IDC_SENDER_ADDRESS, L"cy@example.com");
                                press(wizard(), PSBTN_NEXT);
                              },
                              [&] { press(wizard(), PSBTN_FINISH); }},
                             [&] { press(wizard(), PSBTN_CANCEL); });
        manager.DoubleClick();
      },
      [&] {
        rows_after_create = manager.Rows();
        selected_after_create = manager.Selected();
        LoopScript in_editor({[&] {
                               ::SetWindowTextW(gui_test::DescendantWithId(editor(), IDC_MAX_CONNECTION), L"7");
                               gui_test::Press(editor(), IDOK);
                             }},
                             [&] { gui_test::Press(editor(), IDCANCEL); });
        manager.DoubleClick();
      },
      [&] {
        rows_after_modify = manager.Rows();
        selected_after_modify = manager.Selected();
        Press(manager, IDCANCEL);
      },
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(rows_after_modify_on_empty, 0u);
  EXPECT_TRUE(answer.boxes().empty()) << "nothing to delete: no question";
  const std::vector<std::vector<CString>> created = {
      {L"ACC001", L"5", L"Direct Send from cy@example.com", L"\"Cy\" <cy@example.com>"}};
  EXPECT_EQ(rows_after_create, created);
  EXPECT_EQ(selected_after_create, std::vector<int>{0});
  const std::vector<std::vector<CString>> modified = {
      {L"ACC001", L"7", L"Direct Send from cy@example.com", L"\"Cy\" <cy@example.com>"}};
  EXPECT_EQ(rows_after_modify, modified);
  EXPECT_EQ(selected_after_modify, std::vector<int>{0});
  ASSERT_EQ(torvane::ListAccounts(), 1);
}

// Deleting rows that are not neighbours asks once, naming them in list order; No keeps everything, Yes removes
// exactly those rows and files.
TEST_F(AccountManager, DeleteAsksOnceForTheSelectedRowsAndRemovesExactlyThose) {
  const std::vector<int> numbers = {Account("One", 0).Save(), Account("Two", 0).Save(), Account("Three", 1).Save()};
  for (const int answer_given : {IDNO, IDYES}) {
    MessageBoxAnswer answer(answer_given);
    Manager manager;
    std::vector<CString> names_left;
    const INT_PTR result = manager.Run({
        [&] {
          manager.Select({0, 2});
          Press(manager, IDC_ACCOUNTS_DELETE);
        },
        [&] {
          for (const auto& row : manager.Rows()) names_left.push_back(row[0]);
          Press(manager, IDCANCEL);
        },
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(answer.boxes().size(), 1u);
    EXPECT_EQ(answer.boxes()[0].text, CString(L"Are you sure to delete selected 2 mailing account(s)?\r\nOne\r\nThree"));
    const bool deleted = answer_given == IDYES;
    const std::vector<CString> want_left =
        deleted ? std::vector<CString>{L"Two"} : std::vector<CString>{L"One", L"Two", L"Three"};
    EXPECT_EQ(names_left, want_left);
    EXPECT_EQ(gui_test::IsFile(AccountFile(numbers[0])), !deleted);
    EXPECT_TRUE(gui_test::IsFile(AccountFile(numbers[1])));
    EXPECT_EQ(gui_test::IsFile(AccountFile(numbers[2])), !deleted);
  }
}

// An account that a running job sends with is not deleted: the message names the job, nothing is asked or removed.
TEST_F(AccountManager, AnAccountARunningJobUsesIsNotDeletedAndTheJobIsNamed) {
  const int used = Account("Busy", 0).Save();
  const int unused = Account("Idle", 0).Save();
  const int job_no = StoreJob("Spring newsletter", used);
  torvane::JobRecord loaded;
  ASSERT_TRUE(torvane::LoadJob(job_no, &loaded));
  ASSERT_EQ(loaded.AccountNo, used);
  gui_test::RunningJobScope running(job_no);
  MessageBoxAnswer answer(IDYES);
  Manager manager;
  size_t rows_left = 0;
  const INT_PTR result = manager.Run({
      [&] {
        manager.Select({0, 1});
        Press(manager, IDC_ACCOUNTS_DELETE);
      },
      [&] {
        rows_left = manager.Rows().size();
        Press(manager, IDCANCEL);
      },
  });
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_EQ(answer.boxes().size(), 1u);
  const std::string shown = answer.boxes()[0].text.ToUtf8();
  EXPECT_NE(shown.find("\"Busy\""), std::string::npos) << shown;
  EXPECT_NE(shown.find("\"Spring newsletter\""), std::string::npos) << shown;
  EXPECT_EQ(rows_left, 2u);
  EXPECT_TRUE(gui_test::IsFile(AccountFile(used)));
  EXPECT_TRUE(gui_test::IsFile(AccountFile(unused)));
}

}  // namespace

namespace {

// Not run by ctest: the manager with three accounts for a few seconds, to be looked at on a display.
TEST_F(AccountManager, DISABLED_ShowcaseWithThreeAccounts) {
  Account("Newsletter", torvane::kSendThroughRelay).Save();
  Account("Direct", torvane::kSendDirect).Save();
  Account("Support", torvane::kSendThroughRelay).Save();
  Manager manager;
  EXPECT_EQ(manager.Run({[&] { ::RedrawWindow(manager.m_hWnd, nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW); },
                         [] { ::Sleep(3000); }, [&] { Press(manager, IDCANCEL); }}),
            IDCANCEL);
}

// The user may answer Yes after a job started: the check is made again and nothing is deleted. Without a running
// job, an account whose file cannot be removed (a folder has taken its name) keeps its row and is named.
TEST_F(AccountManager, DeleteChecksForARunningJobAfterYesAndKeepsTheRowsOfFilesThatStay) {
  const int stuck = Account("Stuck", 0).Save();
  const int plain = Account("Plain", 0).Save();
  const int job_no = StoreJob("Started meanwhile", plain);
  ASSERT_GT(job_no, 0);

  struct Case {
    bool job_starts_during_question;
    std::vector<CString> names_left;
    const char* second_box;  // a part of it
  };
  const Case cases[] = {
      {true, {L"Stuck", L"Plain"}, "\"Started meanwhile\""},
      {false, {L"Stuck"}, "These mailing accounts could not be deleted:\r\nStuck"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second_box);
    gui_test::RunningJobScope running;
    MessageBoxAnswer answer(IDYES, [&](const ShownBox& box) {
      if (box.text.Find(L"Are you sure") == 0 && c.job_starts_during_question) running.Set(job_no);
    });
    Manager manager;
    std::vector<CString> names_left;
    bool stuck_made = true;
    manager.Run({
        [&] {
          // Once the rows are shown: a folder is no account to list.
          if (!c.job_starts_during_question) stuck_made = gui_test::MakeUndeletable(AccountFile(stuck));
          manager.Select({0, 1});
          Press(manager, IDC_ACCOUNTS_DELETE);
        },
        [&] {
          for (const auto& row : manager.Rows()) names_left.push_back(row[0]);
          Press(manager, IDCANCEL);
        },
    });
    ASSERT_TRUE(stuck_made);
    ASSERT_EQ(answer.boxes().size(), 2u);
    EXPECT_EQ(answer.boxes()[0].text.Find(L"Are you sure to delete selected 2 mailing account(s)?"), 0);
    EXPECT_NE(answer.boxes()[1].text.ToUtf8().find(c.second_box), std::string::npos) << answer.boxes()[1].text.ToUtf8();
    EXPECT_EQ(names_left, c.names_left);
    EXPECT_EQ(gui_test::IsFile(AccountFile(plain)), c.job_starts_during_question);
  }
  EXPECT_EQ(torvane::LoadAccount(stuck), 0) << "a folder is no account";
}

}  // namespace
