// The two list editors under Wine: what OK writes to the list's file, that Cancel writes nothing, the field checks
// that keep them open on the failing field, and the source settings that change the preview.
#include "tests/gui/list_dialogs/list_test_support.h"

#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/message_box_answer.h"
#include "torvane/dialogs/lists/database_list_editor.h"
#include "torvane/dialogs/lists/text_list_editor.h"
#include "torvane/resource/list_dialogs.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs a dialog modally with the user's steps; a dialog still open after them ends with kStuck. A step waits for the
// source the editor reads once it is shown.
template <class Dialog>
INT_PTR RunWith(Dialog& dialog, std::vector<LoopScript::Step> steps) {
  return RunScripted(dialog, std::move(steps), [&dialog] { return dialog.IsReadingSource(); });
}

// SendMessage returns once the dialog has handled the command, so when OK is refused, the focus,
// the flashing and the message box are there for the next step to look at.
void PressOk(CWnd& dialog) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
void PressCancel(CWnd& dialog) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

std::vector<CString> Headings(CSortListCtrl& list) { return list_test::Headings(list.m_hWnd); }

// Each refusal: what the user changed, the field the editor points at, whether it flashes, the message shown.
struct Refusal {
  const char* name;
  // Called with the editor's window while it is open, before OK is pressed; it makes the one
  // change that OK should refuse.
  std::function<void(HWND)> change;
  int field;
  bool flashes;
  // Null when the editor refuses by focus and flashing alone, without a message box.
  const WCHAR* message;
};

// Each test starts with one text list, "Customers", and one database list, "People". The two also
// serve as each other's name clash in the refusal tests.
class ListEditors : public list_test::DataFolderTest {
 protected:
  // Each refusal keeps the editor open on its field and the list's file as it was.
  template <class Editor, size_t N>
  void ExpectRefusals(const Refusal (&refusals)[N], int list_no) {
    // Read once for all cases: none of them may write the list, so the text has to stay the same
    // through the whole loop.
    const std::string before = list_test::FileText(ListFile(list_no));
    for (const Refusal& refusal : refusals) {
      SCOPED_TRACE(refusal.name);
      // Made anew for each case, so that `boxes()` holds just the messages of this one, and before
      // the editor runs, so that a message box does not wait for a user.
      MessageBoxAnswer answer(IDOK);
      Editor editor;
      editor.m_nListNo = list_no;
      bool focused = false, flashing = false;
      // The change, OK and the look at the result are separate steps. Cancel in the last one is
      // what closes an editor that refused, so the IDCANCEL expected below also shows that OK did
      // not end the dialog.
      const INT_PTR result = RunWith(editor, {
          [&] { refusal.change(editor.m_hWnd); },
          [&] { PressOk(editor); },
          [&] {
            focused = list_test::HasFocus(editor.m_hWnd, refusal.field);
            // The cast gives null for a control that is not a CXEditPrompt, and `flashing` then
            // stays false, as the case of the address field expects.
            auto* prompt = dynamic_cast<CXEditPrompt*>(CWnd::FromHandle(::GetDlgItem(editor.m_hWnd, refusal.field)));
            flashing = prompt && prompt->IsFlashing();
            PressCancel(editor);
          },
      });
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_TRUE(focused);
      EXPECT_EQ(flashing, refusal.flashes);
      // Checked with ASSERT because the text of box 0 is read next.
      ASSERT_EQ(answer.boxes().size(), refusal.message ? 1u : 0u);
      if (refusal.message) {
        EXPECT_EQ(answer.boxes()[0].text, refusal.message);
      }
      EXPECT_EQ(list_test::FileText(ListFile(list_no)), before);
    }
  }

  void SetUp() override {
    DataFolderTest::SetUp();
    // Three columns and two recipients, separated by semicolons. The tests count on these numbers:
    // two rows with the header on, three with it off.
    csv = Write("people.csv", "Email;Name;City\r\nann@example.com;Ann;Oslo\r\nbob@example.com;Bob;Rome\r\n");
    torvane::RecipientsListSettings text;
    text.RcptlistName = "Customers";
    text.RcptlistType = torvane::kListTextFile;
    text.TargetFile = csv;
    text.Delimiter = ";";
    text.HasHeader = 1;
    text.FieldEmail = "Email";
    text.FieldName = "Name";
    text.Description = "from the shop";
    // The number StoreList gives is what a test puts into `m_nListNo` to open the editor on this
    // list.
    text_list = StoreList(text);
    torvane::RecipientsListSettings database;
    database.RcptlistName = "People";
    database.RcptlistType = torvane::kListDatabase;
    database.ConnectString = list_test::SqliteConnection(list_test::SourcePath("people.db"));
    database.Table = "people";
    // Written with a small "select", whereas the editor's own statement begins with "Select". The
    // saved text therefore tells whether the statement was made again from the table or just kept.
    database.SQL = "select * from [people]";
    database.FieldEmail = "email";
    database.FieldName = "name";
    database_list = StoreList(database);
  }
  // Reads the list back from the store and not from the editor's members, so the comparisons cover
  // what OK really wrote. The result of the load is not checked here; the values compared
  // afterwards would show a failed one.
  torvane::RecipientsListSettings Stored(int list_no) {
    torvane::RecipientsListSettings list;
    torvane::LoadRecipientsList(list_no, &list);
    return list;
  }
  std::string csv;
  int text_list = 0;
  int database_list = 0;
};

TEST_F(ListEditors, TextEditorShowsTheListAndSavesWhatWasChanged) {
  // Differs from the stored list in file, delimiter, headings and number of rows, so nothing
  // expected after the change could be left over from the first preview.
  const std::string other = Write("other.txt", "Mail,Who\r\ncy@example.com,Cy\r\n");
  CDlgRecipientsListTextFile editor;
  editor.m_nListNo = text_list;
  std::vector<CString> first_headings, changed_headings;
  const INT_PTR result = RunWith(editor, {
      [&] {
        HWND d = editor.m_hWnd;
        // The stored values have to be looked at before the first change, in the same step, since
        // the typing below replaces them.
        EXPECT_EQ(gui_test::Text(d, IDC_LIST_NAME), L"Customers");
        EXPECT_EQ(gui_test::Chosen(d, IDC_LIST_KIND), L"Text File");
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, IDC_LIST_KIND)));
        EXPECT_EQ(gui_test::Chosen(d, IDC_LIST_DELIMITER), L"Semicolon (;)");
        EXPECT_EQ(gui_test::Chosen(d, IDC_LIST_ADDRESS_FIELD), L"Email");
        EXPECT_EQ(gui_test::Chosen(d, IDC_LIST_NAME_FIELD), L"Name");
        EXPECT_EQ(editor.PreviewList().GetItemCount(), 2);
        first_headings = Headings(editor.PreviewList());
        // Another file, comma-separated: the preview and the field choices follow the settings.
        gui_test::Type(d, IDC_LIST_TARGET_FILE, CString::FromUtf8(other));
        // Has to be set before the headings are read: split at semicolons, the first line would
        // still be one column, "Mail,Who", and there would be no Mail or Who to choose.
        gui_test::Choose(d, IDC_LIST_DELIMITER, L"Comma (,)");
        changed_headings = Headings(editor.PreviewList());
        // Chosen after the file and the delimiter, because the choices come from the preview of
        // the new source.
        gui_test::Choose(d, IDC_LIST_ADDRESS_FIELD, L"Mail");
        gui_test::Choose(d, IDC_LIST_NAME_FIELD, L"Who");
        // Covers two rules at once: the spaces around the name are cut off, and the list does not
        // count as clashing with its own stored name, "Customers".
        gui_test::Type(d, IDC_LIST_NAME, L"  customers  ");
        gui_test::Type(d, IDC_LIST_DESCRIPTION, L"moved");
      },
      [&] { PressOk(editor); },
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(first_headings, (std::vector<CString>{L"Email", L"Name", L"City"}));
  EXPECT_EQ(changed_headings, (std::vector<CString>{L"Mail", L"Who"}));
  // Loaded after the dialog has ended, when OK has written the list.
  const torvane::RecipientsListSettings saved = Stored(text_list);
  EXPECT_EQ(saved.RcptlistName, "customers");  // its own name in another case is no clash
  EXPECT_EQ(saved.TargetFile, other);
  EXPECT_EQ(saved.Delimiter, ",");
  EXPECT_EQ(saved.HasHeader, 1);
  EXPECT_EQ(saved.FieldEmail, "Mail");
  EXPECT_EQ(saved.FieldName, "Who");
  EXPECT_EQ(saved.Description, "moved");
  EXPECT_EQ(saved.RcptlistType, torvane::kListTextFile);
}

TEST_F(ListEditors, TogglingTheHeaderRowChangesTheHeadingsAndIsSaved) {
  CDlgRecipientsListTextFile editor;
  editor.m_nListNo = text_list;
  std::vector<CString> headings;
  int rows = 0;
  const INT_PTR result = RunWith(editor, {
      [&] {
        // The line Email;Name;City turns from headings into data: the columns get names by
        // position, and the two recipients become three rows.
        gui_test::Tick(editor.m_hWnd, IDC_LIST_HAS_HEADER, false);
        headings = Headings(editor.PreviewList());
        rows = editor.PreviewList().GetItemCount();
      },
      [&] { PressOk(editor); },
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(headings, (std::vector<CString>{L"Field#1", L"Field#2", L"Field#3"}));
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(Stored(text_list).HasHeader, 0);
  // The saved address field no longer exists: the first column is what the preview proposed.
  EXPECT_EQ(Stored(text_list).FieldEmail, "Field#1");
}

TEST_F(ListEditors, CancelLeavesTheListFileAsItWas) {
  // Both files are read before either editor opens, so a write by the first editor to the other
  // list would be noticed too.
  const std::string text_before = list_test::FileText(ListFile(text_list));
  const std::string database_before = list_test::FileText(ListFile(database_list));
  CDlgRecipientsListTextFile text_editor;
  text_editor.m_nListNo = text_list;
  EXPECT_EQ(RunWith(text_editor, {[&] {
                                    gui_test::Type(text_editor.m_hWnd, IDC_LIST_NAME, L"Renamed");
                                    // A source setting is changed besides the name, so the check
                                    // also covers a setting that makes the editor show its preview
                                    // again.
                                    gui_test::Tick(text_editor.m_hWnd, IDC_LIST_HAS_HEADER, false);
                                  },
                                  [&] { PressCancel(text_editor); }}),
            IDCANCEL);
  CDlgRecipientsListDatabase database_editor;
  database_editor.m_nListNo = database_list;
  EXPECT_EQ(RunWith(database_editor, {[&] {
                                        gui_test::Type(database_editor.m_hWnd, IDC_LIST_NAME, L"Renamed");
                                        // Switches the editor from the table to a typed statement,
                                        // which must leave no trace in the file after Cancel
                                        // either.
                                        gui_test::Tick(database_editor.m_hWnd, IDC_LIST_USE_SQL, true);
                                      },
                                      [&] { PressCancel(database_editor); }}),
            IDCANCEL);
  EXPECT_EQ(list_test::FileText(ListFile(text_list)), text_before);
  EXPECT_EQ(list_test::FileText(ListFile(database_list)), database_before);
}

TEST_F(ListEditors, TextEditorRefusesMissingOrClashingValuesOnTheirField) {
  // The lambdas capture nothing and work on the window they are given. "PEOPLE" is refused against
  // the stored "People", so names clash regardless of case, and a value made of spaces counts as
  // empty.
  const Refusal refusals[] = {
      {"empty name", [](HWND d) { gui_test::Type(d, IDC_LIST_NAME, L"   "); }, IDC_LIST_NAME, true, nullptr},
      {"name of another list", [](HWND d) { gui_test::Type(d, IDC_LIST_NAME, L"PEOPLE"); }, IDC_LIST_NAME, true,
       L"This recipients list name is alreay existed!"},
      {"empty file", [](HWND d) { gui_test::Type(d, IDC_LIST_TARGET_FILE, L"  "); }, IDC_LIST_TARGET_FILE, true,
       nullptr},
      {"no address field",
       [](HWND d) {
         // The path is not empty, so the file field passes its check. As the file cannot be read,
         // there are no columns and no address field to choose, and that is where OK stops.
         gui_test::Type(d, IDC_LIST_TARGET_FILE, L"/no/such/file.csv");
         gui_test::Click(d, IDC_LIST_DATA_PREVIEW);
       },
       IDC_LIST_ADDRESS_FIELD, false, nullptr},
  };
  ExpectRefusals<CDlgRecipientsListTextFile>(refusals, text_list);
}

TEST_F(ListEditors, DatabaseEditorSavesTheStatementMadeFromTheTableOrTheOneTyped) {
  struct Case {
    const char* name;
    std::function<void(HWND)> change;
    // The expected flag, and the key to the two enabled checks below: with 1 the statement box is
    // open and the table list closed, with 0 the other way round.
    int is_sql;
    std::string table;
    std::string sql;
  };
  // Both cases edit the same stored list, so the second starts from what the first saved. It
  // expects an empty table, which shows that a typed statement also clears the table's name, and a
  // statement without the spaces around it.
  const Case cases[] = {
      {"table chosen", [](HWND d) { gui_test::Choose(d, IDC_LIST_TABLE, L"people"); }, 0, "people",
       "Select * from [people]"},
      {"statement typed",
       [](HWND d) {
         // Ticked before the typing, since the statement box is enabled only while the flag is on.
         gui_test::Tick(d, IDC_LIST_USE_SQL, true);
         gui_test::Type(d, IDC_LIST_STATEMENT, L"  select email, name from people where age > 30 ");
       },
       1, "", "select email, name from people where age > 30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDlgRecipientsListDatabase editor;
    editor.m_nListNo = database_list;
    std::vector<CString> tables;
    bool statement_enabled = false, table_enabled = false;
    const INT_PTR result = RunWith(editor, {
        [&] {
          // Taken before the change, so these are the tables the editor found by itself in the
          // connection.
          tables = gui_test::Entries(editor.m_hWnd, IDC_LIST_TABLE);
          c.change(editor.m_hWnd);
          // Read inside the step, because the controls are gone once the dialog has ended.
          statement_enabled = ::IsWindowEnabled(::GetDlgItem(editor.m_hWnd, IDC_LIST_STATEMENT));
          table_enabled = ::IsWindowEnabled(::GetDlgItem(editor.m_hWnd, IDC_LIST_TABLE));
          // Chosen after the change, which may give the editor another source to take its fields
          // from.
          gui_test::Choose(editor.m_hWnd, IDC_LIST_ADDRESS_FIELD, L"email");
        },
        [&] { PressOk(editor); },
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(tables, (std::vector<CString>{L"notes", L"people"}));
    EXPECT_EQ(statement_enabled, c.is_sql == 1);
    EXPECT_EQ(table_enabled, c.is_sql == 0);
    const torvane::RecipientsListSettings saved = Stored(database_list);
    EXPECT_EQ(saved.IsSQL, c.is_sql);
    EXPECT_EQ(saved.Table, c.table);
    EXPECT_EQ(saved.SQL, c.sql);
    EXPECT_EQ(saved.FieldEmail, "email");
  }
}

TEST_F(ListEditors, ConfigTakesTheNewConnectionAndItsDataSourceAsTheTargetFile) {
  // The workbook that the connection prompt will hand over; the list itself starts on old.xls,
  // which this test does not create, so the tables seen later must come from the new connection.
  const std::string workbook = list_test::SourcePath("people.xls");
  torvane::RecipientsListSettings excel;
  excel.RcptlistName = "Workbook";
  excel.RcptlistType = torvane::kListExcel;
  excel.ConnectString = list_test::ExcelConnection(*home / "old.xls");
  excel.TargetFile = *home / "old.xls";
  // A statement with no table in it. The text expected at the end, "Select * from [People$]", can
  // therefore come only from the table chosen after Config.
  excel.SQL = "select * from []";
  const int list_no = StoreList(excel);

  CDlgRecipientsListDatabase editor;
  editor.m_nListNo = list_no;
  CString offered;
  // Takes the place of the connection dialog: it notes the string the editor offers for editing
  // and returns the new one, as a user pressing OK would.
  editor.m_promptConnection = [&](CWnd*, const CString& existing) {
    offered = existing;
    return CString::FromUtf8(list_test::ExcelConnection(workbook));
  };
  std::vector<CString> tables;
  bool read_only = false, open_button_shown = false;
  const INT_PTR result = RunWith(editor, {
      [&] {
        HWND d = editor.m_hWnd;
        // The style bit is read from the control itself; for this kind of list the connection is
        // shown but changed through Config.
        read_only = (::GetWindowLongW(::GetDlgItem(d, IDC_LIST_CONNECTION), GWL_STYLE) & ES_READONLY) != 0;
        open_button_shown = ::IsWindowVisible(::GetDlgItem(d, IDC_LIST_OPEN_TARGET));
        // The prompt above runs within this click, so the tables read on the next line are those
        // of the new workbook.
        gui_test::Click(d, IDC_LIST_CONFIG);
        tables = gui_test::Entries(d, IDC_LIST_TABLE);
        gui_test::Choose(d, IDC_LIST_TABLE, L"People$");
        gui_test::Choose(d, IDC_LIST_ADDRESS_FIELD, L"Email");
      },
      [&] { PressOk(editor); },
  });
  ASSERT_EQ(result, IDOK);
  // The prompt must be given the connection stored for the list, so that the user edits it and
  // does not begin with an empty one.
  EXPECT_EQ(offered, CString::FromUtf8(excel.ConnectString));
  EXPECT_TRUE(read_only);
  EXPECT_TRUE(open_button_shown);
  EXPECT_EQ(tables, (std::vector<CString>{L"People$"}));
  const torvane::RecipientsListSettings saved = Stored(list_no);
  EXPECT_EQ(saved.ConnectString, list_test::ExcelConnection(workbook));
  EXPECT_EQ(saved.TargetFile, workbook);  // without the quotes around it in the string
  EXPECT_EQ(saved.SQL, "Select * from [People$]");
  EXPECT_EQ(saved.RcptlistType, torvane::kListExcel);
}

TEST_F(ListEditors, DatabaseEditorRefusesMissingValuesOnTheirField) {
  // " customers" is compared without its space and regardless of case, so it clashes with the
  // stored "Customers". A connection made of a space counts as missing, like an empty one.
  const Refusal refusals[] = {
      {"empty name", [](HWND d) { gui_test::Type(d, IDC_LIST_NAME, L""); }, IDC_LIST_NAME, true, nullptr},
      {"name of another list", [](HWND d) { gui_test::Type(d, IDC_LIST_NAME, L" customers"); }, IDC_LIST_NAME, true,
       L"This recipients list name is alreay existed!"},
      {"empty connection", [](HWND d) { gui_test::Type(d, IDC_LIST_CONNECTION, L" "); }, IDC_LIST_CONNECTION, true,
       nullptr},
      {"statement flag without a statement",
       [](HWND d) {
         // The flag has to be on for the statement to be required; with it off, the statement is
         // made from the table.
         gui_test::Tick(d, IDC_LIST_USE_SQL, true);
         gui_test::Type(d, IDC_LIST_STATEMENT, L"  ");
       },
       IDC_LIST_STATEMENT, true, nullptr},
  };
  ExpectRefusals<CDlgRecipientsListDatabase>(refusals, database_list);
}

}  // namespace
