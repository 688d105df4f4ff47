// The recipients list manager under Wine: its rows, Create and Modify (also by double click), Delete of several
// lists after one question, and the refusal to delete a list that a running job reads.
#include "tests/gui/list_dialogs/list_test_support.h"

#include "tests/gui/dialogs/account_test_support.h"

#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/loop_script.h"
#include "torvane/dialogs/lists/list_editor_base.h"
#include "tests/gui/support/message_box_answer.h"
#include "torvane/core/store/job_file.h"
#include "torvane/dialogs/lists/recipients_list_manager.h"
#include "torvane/resource/list_dialogs.h"

#include <string>
#include <vector>

namespace {

using Row = std::vector<CString>;
using gui_test::Press;

// Stores three lists of different kinds before each test and keeps their numbers. The tests find
// rows by these numbers and not by position.
class ListManager : public list_test::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    torvane::RecipientsListSettings text;
    text.RcptlistName = "Customers";
    // The file need not exist for the rows to be shown: the manager lists the path as text. A test
    // that opens the editor and needs columns sets a real file first.
    text.TargetFile = "/data/customers.csv";
    text.FieldEmail = "Email";
    text.Description = "shop";
    customers = StoreList(text);
    torvane::RecipientsListSettings database;
    database.RcptlistName = "People";
    database.RcptlistType = torvane::kListDatabase;
    // Set so that the row can prove it is not used: a database list shows its connection string as
    // the source.
    database.TargetFile = "/ignored";
    database.ConnectString = "DSN=People;";
    database.FieldEmail = "mail";
    people = StoreList(database);
    torvane::RecipientsListSettings odd;
    odd.RcptlistName = "Odd";
    // A number that matches no kind of list. Its row is still shown, with the word for an unknown
    // kind and no source, although a target file is stored.
    odd.RcptlistType = 7;
    odd.TargetFile = "/odd";
    oddity = StoreList(odd);
  }

  INT_PTR Run(std::vector<LoopScript::Step> steps) {
    return RunScripted(manager, std::move(steps));
  }
  // Looks the row up by the list number kept as the item's data, so the order of the rows does not
  // matter. An empty result means that the list has no row, which the delete test uses as its
  // check.
  Row RowOf(int list_no) {
    Row cells;
    const int row = manager.Rows().FindItemByData(static_cast<std::uint32_t>(list_no));
    if (row < 0) return cells;
    for (int c = 0; c < 5; ++c) cells.push_back(manager.Rows().GetItemText(row, c));
    return cells;
  }
  void Select(std::vector<int> list_nos) {
    // The index -1 stands for all rows, so an earlier selection goes first, including the row the
    // manager selects when it opens. Called with no numbers, this leaves nothing selected.
    manager.Rows().SetItemState(-1, 0, LVIS_SELECTED);
    for (int list_no : list_nos) {
      // The list must have a row: a failed search gives -1, and that index would select every row.
      manager.Rows().SetItemState(manager.Rows().FindItemByData(static_cast<std::uint32_t>(list_no)), LVIS_SELECTED,
                                  LVIS_SELECTED);
    }
  }
  // Sends the notification that the list control itself would send to its dialog. The item is -1,
  // a click on no row, so what happens depends on the selection and not on the place clicked.
  void DoubleClick() {
    NMITEMACTIVATE notice{};
    notice.hdr.hwndFrom = manager.Rows().m_hWnd;
    notice.hdr.idFrom = IDC_LIST_ROWS;
    notice.hdr.code = NM_DBLCLK;
    notice.iItem = -1;
    manager.SendMessage(WM_NOTIFY, IDC_LIST_ROWS, reinterpret_cast<LPARAM>(&notice));
  }
  // The caption of the dialog that an action opens; the dialog is cancelled.
  // An editor the manager opened reads its source once shown: its user waits for that.
  static bool OpenedEditorReads() {
    // Gives null, and so false, when the active window has no permanent object or is not a list
    // editor; the script is then not held up.
    auto* editor = dynamic_cast<CRecipientsListEditor*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
    return editor && editor->IsReadingSource();
  }
  CString CaptionOfDialogOpenedBy(const std::function<void()>& action) {
    CString caption;
    // Set up before `action` runs, because the action opens a modal dialog and does not return
    // until a step of this script has closed it.
    LoopScript inner({[&] {
                       HWND opened = ::GetActiveWindow();
                       // No dialog was opened if the manager is still the active window. The
                       // caption then stays empty, and the Cancel below does not reach the
                       // manager.
                       if (opened == manager.m_hWnd) return;
                       WCHAR text[256] = {};
                       ::GetWindowTextW(opened, text, 256);
                       caption = text;
                       ::SendMessageW(opened, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                     }},
                     nullptr);
    // Keeps the step back while the opened editor is still reading its source.
    inner.HoldWhile(OpenedEditorReads);
    action();
    return caption;
  }

  CDlgRecipientsList manager;
  int customers = 0, people = 0, oddity = 0;
};

TEST_F(ListManager, ShowsEveryListWithItsKindFieldAndSource) {
  // Filled inside the script and checked after it, because the rows can be read only while the
  // manager is open.
  std::vector<Row> rows;
  std::vector<int> selected;
  int count = 0;
  Run({[&] {
    count = manager.Rows().GetItemCount();
    rows = {RowOf(customers), RowOf(people), RowOf(oddity)};
    manager.Rows().GetSelectedItems(selected);
    Press(manager, IDCANCEL);
  }});
  EXPECT_EQ(count, 3);
  // As after adding the rows one by one: the last one listed is the selected one.
  EXPECT_EQ(selected, std::vector<int>{2});
  // The fourth cell depends on the kind: the target file for a text list, the connection for a
  // database. The address field is put between (% and %), which leaves (%%) when none is stored.
  EXPECT_EQ(rows[0], (Row{L"Customers", L"Text File", L"(%Email%)", L"/data/customers.csv", L"shop"}));
  EXPECT_EQ(rows[1], (Row{L"People", L"Database", L"(%mail%)", L"DSN=People;", L""}));
  EXPECT_EQ(rows[2], (Row{L"Odd", L"Unkown", L"(%%)", L"", L""}));
}

TEST_F(ListManager, DeletesTheSelectedListsAfterOneQuestionThatNamesThem) {
  // No has to come first: it must leave all three lists in place, and the round with Yes then
  // deletes two of those same lists.
  for (int answer_button : {IDNO, IDYES}) {
    SCOPED_TRACE(answer_button == IDYES ? "yes" : "no");
    MessageBoxAnswer answer(answer_button);
    // A dialog of its own for each round, so that the second one reads the lists afresh and does
    // not reuse the fixture's manager.
    CDlgRecipientsList dialog;
    int rows_left = 0;
    LoopScript script({[&] {
                        // Clears the row selected on opening; otherwise it could be counted in and
                        // the question would not speak of 2 lists.
                        dialog.Rows().SetItemState(-1, 0, LVIS_SELECTED);
                        for (int list_no : {customers, oddity}) {
                          dialog.Rows().SetItemState(dialog.Rows().FindItemByData(list_no), LVIS_SELECTED,
                                                     LVIS_SELECTED);
                        }
                        // Returns after the question has been answered and the answer carried out,
                        // so the rows can be counted straight away.
                        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LIST_DELETE, BN_CLICKED), 0);
                        rows_left = dialog.Rows().GetItemCount();
                        dialog.EndDialog(IDCANCEL);
                      }},
                      [&] { dialog.EndDialog(kStuck); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // One box in both rounds: a deletion that succeeds is not followed by a further message.
    ASSERT_EQ(answer.boxes().size(), 1u);
    const CString question = answer.boxes()[0].text;
    // Position 0 means that the question begins with this sentence. The names are looked for
    // anywhere after it, so their order is left open.
    EXPECT_EQ(question.Find(L"Are you sure to delete selected 2 recipients list(s)?"), 0);
    EXPECT_GE(question.Find(L"\r\nCustomers"), 0);
    EXPECT_GE(question.Find(L"\r\nOdd"), 0);
    const bool deleted = answer_button == IDYES;
    EXPECT_EQ(rows_left, deleted ? 1 : 3);
    EXPECT_EQ(gui_test::Exists(ListFile(customers)), !deleted);
    EXPECT_EQ(gui_test::Exists(ListFile(oddity)), !deleted);
    EXPECT_TRUE(gui_test::Exists(ListFile(people)));
  }
}

TEST_F(ListManager, RefusesToDeleteAListThatARunningJobReads) {
  // The job's file alone: saving a job through the core would also start its report's writer.
  torvane::JobRecord job;
  // The number has to agree with the one written into the file below, since the job is loaded and
  // marked as running by it.
  job.JobNo = 900;
  gui_test::WriteFile(torvane::JobFilePath(job.JobNo, ".job"),
                      "[Job]\r\nJobNo=900\r\nJobName=Spring Sale\r\nStatus=1\r\nRcptlistNo=" + std::to_string(people) +
                          "\r\n");
  // Makes sure that the file written by hand is read as a job on the list "People"; without that,
  // the refusal below would not be tested at all.
  ASSERT_EQ(torvane::LoadJob(job.JobNo, &job), 1);
  ASSERT_EQ(job.RcptlistNo, people);
  gui_test::RunningJobScope running(job.JobNo);
  MessageBoxAnswer answer(IDYES);
  int rows_left = 0;
  Run({[&] {
    // Only "People" is read by the job. Selecting "Customers" with it shows that one list in use
    // keeps the whole selection from being deleted.
    Select({customers, people});
    Press(manager, IDC_LIST_DELETE);
    rows_left = manager.Rows().GetItemCount();
    Press(manager, IDCANCEL);
  }});
  // The answer would be Yes to any question, so a single box that names the list and the job shows
  // that the refusal came in place of the question.
  ASSERT_EQ(answer.boxes().size(), 1u);
  EXPECT_GE(answer.boxes()[0].text.Find(L"\"People\""), 0);
  EXPECT_GE(answer.boxes()[0].text.Find(L"\"Spring Sale\""), 0);
  EXPECT_EQ(rows_left, 3);
  EXPECT_TRUE(gui_test::Exists(ListFile(people)));
  EXPECT_TRUE(gui_test::Exists(ListFile(customers)));
}

// The user may answer Yes after a job started: the check is made again and nothing is deleted. Once the job is
// gone, a list whose file cannot be removed (a folder has taken its name) keeps its row and is named.
TEST_F(ListManager, DeleteChecksForARunningJobAfterYesAndKeepsTheRowsOfFilesThatStay) {
  torvane::JobRecord job;
  job.JobNo = 901;
  gui_test::WriteFile(torvane::JobFilePath(job.JobNo, ".job"),
                      "[Job]\r\nJobNo=901\r\nJobName=Started Meanwhile\r\nStatus=1\r\nRcptlistNo=" +
                          std::to_string(people) + "\r\n");
  // Starts with no job running, so the first check lets the question through.
  gui_test::RunningJobScope running;
  int questions = 0;
  MessageBoxAnswer answer(IDYES, [&](const ShownBox& box) {
    // Sets the job running at the first question only. The prefix test comes first, so other boxes
    // are not counted, and the second question leaves `running` at 0.
    if (box.text.Find(L"Are you sure") == 0 && ++questions == 1) running.Set(job.JobNo);
  });
  int rows_after_refusal = 0, rows_after_delete = 0;
  Row people_row, customers_row;
  bool stuck_made = false;
  Run({[&] {
    Select({customers, people});
    Press(manager, IDC_LIST_DELETE);
    rows_after_refusal = manager.Rows().GetItemCount();
    // Ends the running job, so that the second Delete is stopped by nothing but the file that
    // cannot be removed.
    running.Set(0);
    stuck_made = gui_test::MakeUndeletable(ListFile(customers));
    // Selected again, so the second Delete works on the same two lists whatever the refusal did to
    // the selection.
    Select({customers, people});
    Press(manager, IDC_LIST_DELETE);
    rows_after_delete = manager.Rows().GetItemCount();
    people_row = RowOf(people);
    customers_row = RowOf(customers);
    Press(manager, IDCANCEL);
  }});
  ASSERT_TRUE(stuck_made);
  // The four boxes in order: the question, the refusal that names the job, the question again, and
  // the list of those not deleted. The checks below rely on these positions.
  ASSERT_EQ(answer.boxes().size(), 4u);
  EXPECT_GE(answer.boxes()[1].text.Find(L"\"Started Meanwhile\""), 0) << answer.boxes()[1].text.ToUtf8();
  EXPECT_EQ(rows_after_refusal, 3);
  EXPECT_EQ(answer.boxes()[3].text, CString(L"These recipients lists could not be deleted:\r\nCustomers"));
  // Three rows less "People": the failure on "Customers" does not stop the other list from being
  // deleted.
  EXPECT_EQ(rows_after_delete, 2);
  EXPECT_EQ(people_row, Row{}) << "its row went with its file";
  EXPECT_FALSE(gui_test::Exists(ListFile(people)));
  ASSERT_FALSE(customers_row.empty());
  EXPECT_EQ(customers_row[0], CString(L"Customers"));
}

TEST_F(ListManager, DoubleClickModifiesTheSelectedListOrCreatesOne) {
  int created = 0;
  // Takes the place of the manager's own way of creating a list: it stores one and returns its
  // number, from which the manager adds the row.
  manager.m_createList = [&](CWnd*) {
    ++created;
    torvane::RecipientsListSettings made;
    made.RcptlistName = "Made";
    return StoreList(made);
  };
  CString text_editor, database_editor;
  // Starts at -1, so a script that did not get this far cannot pass for the 0 expected.
  int created_on_modify_without_rows = -1, rows_after_create = 0;
  Run({[&] {
    Select({customers});
    text_editor = CaptionOfDialogOpenedBy([&] { DoubleClick(); });
    Select({people});
    database_editor = CaptionOfDialogOpenedBy([&] { DoubleClick(); });
    Select({});
    Press(manager, IDC_LIST_MODIFY);  // nothing selected: nothing happens
    created_on_modify_without_rows = created;
    // With nothing selected, a double click creates a list, unlike Modify just above, and the
    // three rows become four.
    DoubleClick();
    rows_after_create = manager.Rows().GetItemCount();
    Press(manager, IDCANCEL);
  }});
  EXPECT_EQ(text_editor, L"Recipients List - TextFile");
  EXPECT_EQ(database_editor, L"Recipients List - Database");
  EXPECT_EQ(created_on_modify_without_rows, 0);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(rows_after_create, 4);
}

TEST_F(ListManager, AnEditedListsRowShowsItsNewValues) {
  const std::string csv = Write("people.csv", "Mail,Who\r\na@example.com,A\r\n");
  torvane::RecipientsListSettings list;
  torvane::LoadRecipientsList(customers, &list);
  list.TargetFile = csv;
  // Stored under the number it was loaded with, so the row of "Customers" is the one that changes.
  // The editor needs a file it can read in order to offer Mail as an address field.
  StoreList(list);
  Row row;
  Run({[&] {
    Select({customers});
    // Has to exist before Modify is pressed, since that call returns only when the editor has
    // closed.
    LoopScript inner({[&] {
                        HWND editor = ::GetActiveWindow();
                        gui_test::Type(editor, IDC_LIST_NAME, L"Renamed");
                        gui_test::Choose(editor, IDC_LIST_ADDRESS_FIELD, L"Mail");
                        ::SendMessageW(editor, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                      }},
                     nullptr);
    inner.HoldWhile(OpenedEditorReads);
    Press(manager, IDC_LIST_MODIFY);
    // Read while the same manager is still open: the row has to follow the edit without the lists
    // being opened again.
    row = RowOf(customers);
    Press(manager, IDCANCEL);
  }});
  // Name and address field come from the edit and the kind, file and description from the stored
  // list, so the row is made anew from the whole list.
  EXPECT_EQ(row, (Row{L"Renamed", L"Text File", L"(%Mail%)", CString::FromUtf8(csv), L"shop"}));
}

}  // namespace
