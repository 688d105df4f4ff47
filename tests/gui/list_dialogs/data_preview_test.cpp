// The data preview of every source kind: the columns, the rows up to DataPreviewMax, the text columns offered as
// fields and the fields selected, and nothing at all for a source that cannot be opened.
#include "tests/gui/list_dialogs/list_test_support.h"
#include "tests/gui/support/dialog_input.h"

#include "torvane/core/store/ini_access.h"
#include "torvane/dialogs/lists/data_preview.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<CString>;

// Copied out of the controls, because the next Fill overwrites them. `address` and `name` are the
// entries chosen in the two combo boxes; the cases expect an empty `name` when no saved field
// matches a column.
struct Shown {
  Texts headings;
  std::vector<Texts> rows;
  Texts address_choices;
  Texts name_choices;
  CString address;
  CString name;
};

// A source, the fields saved for it, and what the preview should show of it.
struct SourceCase {
  const char* name;
  torvane::RecipientsListRecord record;
  // ExpectShown writes the two saved fields into the record just before it fills the preview, so
  // whatever the record held there is replaced.
  std::string field_email;
  std::string field_name;
  // Left empty for a source recognised by its first column and first row alone: ExpectShown then
  // skips `headings`, `first_row` and `rows`, but still compares the choices and the chosen
  // fields.
  Texts headings;
  Texts first_row;
  size_t rows;
  // Expected in both combo boxes, in their sorted order and not in column order: the columns
  // Names, EmailOld are listed here as EmailOld, Names.
  Texts choices;
  CString address;
  CString name_field;
};

// Runs the preview functions on controls made by hand on a bare host window, so no list editor
// takes part and a failure points at the preview itself.
class DataPreview : public list_test::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    // The host has to exist before the list and the combo boxes, which are created as its
    // children.
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300), nullptr, 0));
    ASSERT_TRUE(rows.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 400, 200), &host, 1068));
    for (CComboBox* combo : {&address, &name}) {
      // CBS_SORT puts the entries in an order of their own, which lets the cases tell the file's
      // first column from the first entry of the box. Fill reads the boxes back by the ids given
      // here, 1078 for the address and 1079 for the name.
      ASSERT_TRUE(combo->Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, CRect(0, 0, 100, 100), &host,
                                combo == &address ? 1078 : 1079));
    }
  }
  void TearDown() override {
    // Destroying the host takes its child windows with it, before the member objects go and before
    // the base class ends its own part of the test.
    host.DestroyWindow();
    DataFolderTest::TearDown();
  }

  // Clears, fills, then reads everything back from the windows. Clearing comes first so that a
  // source that cannot be opened is not judged by what the previous one left in the controls.
  Shown Fill(torvane::RecipientsListRecord& record) {
    const DataPreviewControls controls{rows, address, name};
    ClearDataPreview(controls);
    FillDataPreview(record, controls);
    Shown shown;
    shown.headings = list_test::Headings(rows.m_hWnd);
    // The headings decide how many cells are read per row; with no headings, a row would come back
    // as an empty list of cells.
    const int columns = static_cast<int>(shown.headings.size());
    for (int r = 0; r < rows.GetItemCount(); ++r) {
      Texts cells;
      for (int c = 0; c < columns; ++c) cells.push_back(rows.GetItemText(r, c));
      shown.rows.push_back(cells);
    }
    shown.address_choices = gui_test::Entries(host.m_hWnd, 1078);
    shown.name_choices = gui_test::Entries(host.m_hWnd, 1079);
    shown.address = gui_test::Chosen(host.m_hWnd, 1078);
    shown.name = gui_test::Chosen(host.m_hWnd, 1079);
    return shown;
  }
  // Each source as the preview shows it.
  void ExpectShown(std::vector<SourceCase>& cases) {
    // The cases run one after another on the same controls. A failed ASSERT leaves the whole
    // function, so the cases after it do not run, while a failed EXPECT goes on to the next check.
    for (SourceCase& c : cases) {
      SCOPED_TRACE(c.name);
      c.record.FieldEmail = c.field_email;
      c.record.FieldName = c.field_name;
      const Shown shown = Fill(c.record);
      EXPECT_EQ(shown.address_choices, c.choices);
      EXPECT_EQ(shown.name_choices, c.choices);
      EXPECT_EQ(shown.address, c.address);
      EXPECT_EQ(shown.name, c.name_field);
      if (c.headings.empty()) {
        // The Access fixture: its first column and first row are enough to recognise it.
        ASSERT_FALSE(shown.headings.empty());
        EXPECT_EQ(shown.headings.front(), L"Fruit");
        ASSERT_FALSE(shown.rows.empty());
        EXPECT_EQ(shown.rows.front().front(), L"Apple");
        continue;
      }
      EXPECT_EQ(shown.headings, c.headings);
      // Has to stop on a wrong count, because the next line takes front(), which an empty list
      // does not have.
      ASSERT_EQ(shown.rows.size(), c.rows);
      EXPECT_EQ(shown.rows.front(), c.first_row);
    }
  }

  // A comma list with a header and `count` recipients.
  std::string Recipients(int count) {
    std::string text = "Email,Name\r\n";
    for (int i = 1; i <= count; ++i) {
      text += "r" + std::to_string(i) + "@example.com,Person " + std::to_string(i) + "\r\n";
    }
    return Write("recipients.csv", text);
  }

  CWnd host;
  CSortListCtrl rows;
  CComboBox address;
  CComboBox name;
};

// Leaves the saved fields unset; a test that needs them sets them on the record or goes through
// ExpectShown.
torvane::RecipientsListRecord TextSource(const std::string& path, int has_header, std::string delimiter = ",") {
  torvane::RecipientsListRecord record;
  record.RcptlistType = torvane::kListTextFile;
  record.TargetFile = path;
  record.HasHeader = has_header;
  record.Delimiter = std::move(delimiter);
  return record;
}

// Serves the database, Access and Excel kinds alike: they differ in `kind` and in the form of the
// connection string, and each is read through a statement.
torvane::RecipientsListRecord DatabaseSource(int kind, const std::string& connection, const std::string& sql) {
  torvane::RecipientsListRecord record;
  record.RcptlistType = kind;
  record.ConnectString = connection;
  record.SQL = sql;
  return record;
}

TEST_F(DataPreview, DataPreviewMaxBoundsTheRowsShown) {
  const std::string path = Recipients(60);
  struct Case {
    std::optional<int> setting;
    size_t rows;
  };
  // The unset case has to come first, since a value written by one case stays for the next.
  // Without a setting 50 of the 60 rows are shown, -1 shows all 60, another negative value such as
  // -7 shows none, and 100 is bounded by the 60 there are.
  const Case cases[] = {{std::nullopt, 50}, {3, 3}, {0, 0}, {-1, 60}, {-7, 0}, {100, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? std::to_string(*c.setting) : "unset");
    if (c.setting) torvane::WriteIniInt("SYSTEM", "DataPreviewMax", *c.setting);
    torvane::RecipientsListRecord record = TextSource(path, 1);
    const Shown shown = Fill(record);
    // Expected for every setting, also for 0 and -7: the limit takes away rows, not columns.
    EXPECT_EQ(shown.headings, (Texts{L"Email", L"Name"}));
    ASSERT_EQ(shown.rows.size(), c.rows);
    // Without rows there is no front() or back() to look at.
    if (c.rows > 0) {
      EXPECT_EQ(shown.rows.front(), (Texts{L"r1@example.com", L"Person 1"}));
      EXPECT_EQ(shown.rows.back()[0], CString::FromUtf8("r" + std::to_string(c.rows) + "@example.com"));
    }
  }
}

TEST_F(DataPreview, ColumnsRowsAndFieldsOfEachSourceKind) {
  // Two recipients under a header row; the text cases that differ just in their settings share
  // this file.
  const std::string comma = Recipients(2);
  std::vector<SourceCase> cases;
  cases.push_back({"text, first column proposed", TextSource(comma, 1), "", "", {L"Email", L"Name"},
                   {L"r1@example.com", L"Person 1"}, 2, {L"Email", L"Name"}, L"Email", L""});
  // The saved fields are crossed on purpose. Had the lookup failed on the difference in case, the
  // address would have fallen back to Email, the first column, and the name would have stayed
  // empty.
  cases.push_back({"text, saved fields in another case", TextSource(comma, 1), "name", "EMAIL", {L"Email", L"Name"},
                   {L"r1@example.com", L"Person 1"}, 2, {L"Email", L"Name"}, L"Name", L"Email"});
  // A saved field is found whole or not at all; an address field that is gone falls back to the first column.
  cases.push_back({"text, saved fields no longer there", TextSource(comma, 1), "Mail", "Nickname", {L"Email", L"Name"},
                   {L"r1@example.com", L"Person 1"}, 2, {L"Email", L"Name"}, L"Email", L""});
  // The column that merely begins with a stored name is not the first, so a prefix match would show as "EmailOld".
  const std::string renamed = Write("renamed.csv", "Names,EmailOld\r\nOld,old@example.com\r\n");
  // "Email" begins EmailOld and "Name" begins Names, yet neither may match: the address falls back
  // to the first column, Names, and the name field stays unchosen.
  cases.push_back({"text, saved fields only the beginnings of columns", TextSource(renamed, 1), "Email", "Name",
                   {L"Names", L"EmailOld"}, {L"Old", L"old@example.com"}, 1, {L"EmailOld", L"Names"}, L"Names", L""});
  // The proposed address is the first column of the file, Names, although the sorted box lists
  // EmailOld first.
  cases.push_back({"text, no saved address: the first column whole", TextSource(renamed, 1), "", "emailold",
                   {L"Names", L"EmailOld"}, {L"Old", L"old@example.com"}, 1, {L"EmailOld", L"Names"}, L"Names",
                   L"EmailOld"});
  // The header line counts as data here, so two recipients give three rows, the first of them
  // Email, Name, and the columns are named by position from 1.
  cases.push_back({"text without a header row", TextSource(comma, 0), "", "", {L"Field#1", L"Field#2"},
                   {L"Email", L"Name"}, 3, {L"Field#1", L"Field#2"}, L"Field#1", L""});
  // The address is the second column, so the expected choice can come from the saved field alone
  // and not from the fallback to the first column.
  cases.push_back({"UTF-16 text with a header, semicolons", TextSource(list_test::SourcePath("people-utf16.csv"), 1, ";"),
                   "E-mail", "Name", {L"Name", L"E-mail"}, {CString::FromUtf8("Zo\xC3\xAB"), L"zoe@example.org"}, 2,
                   {L"E-mail", L"Name"}, L"E-mail", L"Name"});
  // `age` and `joined` appear among the headings and in the first row but are missing from the
  // choices.
  cases.push_back({"SQLite through ODBC: numbers are shown, not offered",
                   DatabaseSource(torvane::kListDatabase, list_test::SqliteConnection(list_test::SourcePath("people.db")),
                                  "Select * from [people]"),
                   "", "name", {L"email", L"name", L"age", L"joined"}, {L"ann@example.com", L"Ann", L"31", L"1.5"}, 3,
                   {L"email", L"name"}, L"email", L"name"});
  // The empty headings send this case down the short check in ExpectShown; the 0 for the rows is
  // not compared.
  cases.push_back({"Access file", DatabaseSource(torvane::kListAccess,
                                                 list_test::AccessConnection(list_test::AccessFixture("fruit.mdb")),
                                                 "Select * from [Fruit]"),
                   "", "", {}, {}, 0, {L"Fruit"}, L"Fruit", L""});
  ExpectShown(cases);
}

// Workbooks are read by the winelib build only: the Windows build reads them through the Excel ODBC driver, which
// Wine has not.
TEST_F(DataPreview, ColumnsRowsAndFieldsOfAnExcelWorkbook) {
  std::vector<SourceCase> cases;
  // The sheet is named as a table with a trailing $. Age is shown but not offered, like the
  // numbers of the SQLite source.
  cases.push_back({"Excel workbook", DatabaseSource(torvane::kListExcel,
                                                    list_test::ExcelConnection(list_test::SourcePath("people.xls")),
                                                    "Select * from [People$]"),
                   "", "", {L"Email", L"Name", L"Age"}, {L"dee@example.com", L"Dee", L"35"}, 2, {L"Email", L"Name"},
                   L"Email", L""});
  ExpectShown(cases);
}

TEST_F(DataPreview, ASourceThatCannotBeOpenedShowsNothing) {
  const std::string database = list_test::SourcePath("people.db");
  struct Case {
    const char* name;
    torvane::RecipientsListRecord record;
  };
  std::vector<Case> cases;
  cases.push_back({"missing text file", TextSource(*home / "missing.csv", 1)});
  // The length is given because the text holds two zero bytes: five characters up to the line end
  // and two zeros make 7. Built without it, the string would end at the first zero and the file
  // would be plain text.
  cases.push_back({"binary file", TextSource(Write("binary.csv", std::string("a,b\r\n\0\0", 7)), 1)});
  // The database itself opens here; it is the statement that fails, and the outcome must be the
  // same empty preview.
  cases.push_back({"table that does not exist",
                   DatabaseSource(torvane::kListDatabase, list_test::SqliteConnection(database), "Select * from [nobody]")});
  cases.push_back({"bad connection string", DatabaseSource(torvane::kListDatabase, "Driver={No Such Driver}",
                                                           "Select * from [people]")});
  cases.push_back({"missing Access file", DatabaseSource(torvane::kListAccess, list_test::AccessConnection(*home / "x.mdb"),
                                                         "Select * from [Fruit]")});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What an earlier preview showed goes too.
    torvane::RecipientsListRecord earlier = TextSource(Recipients(2), 1);
    // Its result is not needed: the call is there to put headings, rows and choices into the
    // controls, so that the checks below have something to find if clearing were left out.
    Fill(earlier);
    // A saved address field must not turn up as a choice by itself when there are no columns to
    // match it with.
    c.record.FieldEmail = "email";
    const Shown shown = Fill(c.record);
    EXPECT_TRUE(shown.headings.empty());
    EXPECT_TRUE(shown.rows.empty());
    EXPECT_TRUE(shown.address_choices.empty());
    EXPECT_TRUE(shown.name_choices.empty());
  }
}

}  // namespace
