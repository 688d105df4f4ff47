// Database access to Excel workbooks, written here with xlwt.
#include "tests/core/ado_test_util.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/recipients/ado_handles.h"

#include <gtest/gtest.h>

using namespace torvane;

namespace {

// Values of None are not written at all, so they become missing cells, and the row of eight None
// values leaves a gap that the reader has to skip. Excel stores a date as a number, and only the
// cell format marks it as a date, which is why dates are written with their own style. The "Mixed"
// column holds 1, "two" and 2.5 to force a column of text and numbers.
constexpr const char* kMakeWorkbook = R"(
import sys, datetime, xlwt
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('Recipients')
when = xlwt.easyxf(num_format_str='yyyy-mm-dd hh:mm:ss')
rows = [
    ['Email', 'Name', 'Age', 'Score', 'Joined', 'Active', 'Note', 'Mixed'],
    ['ann@example.test', 'Zoë Ünal', 42, 3.25, datetime.datetime(2009, 3, 1, 14, 5), True, None, 1],
    ['bob@example.test', None, 7, -0.5, datetime.date(2020, 1, 2), False, 'second', 'two'],
    [None] * 8,
    ['cy@example.test', '山田 太郎', 100, 100.0, datetime.datetime(2021, 12, 31, 23, 59, 59), True, None, 2.5],
]
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        if value is None:
            continue
        if isinstance(value, (datetime.date, datetime.datetime)):
            sheet.write(r, c, value, when)
        else:
            sheet.write(r, c, value)
second = book.add_sheet('Second Sheet')
second.write(0, 0, 'x')
second.write(1, 0, 'in second')
book.save(sys.argv[1])
)";

// Extended Properties contains a semicolon of its own, so its value must stay in quotes. With "NO"
// for the header, the first sheet row counts as data.
std::string ExcelConnection(const std::string& path, const char* header = "YES") {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + path +
         "\";Persist Security Info=False;Extended Properties=\"Excel 8.0;HDR=" + header + "\"";
}

// The workbook is made once and shared by all the tests, which read it and put their damaged
// copies in folders of their own. The suite setup must run before any fixture object exists,
// because path_ dereferences dir_ in its initializer.
class AdoExcel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir("ado-excel");
    test::WriteFile(dir_->path() / "make.py", kMakeWorkbook);
    // Needs xlwt installed for this Python. The paths are passed unquoted, so the temporary
    // folder's name must not contain blanks.
    ASSERT_EQ(test::Shell("/usr/bin/python3 " + (*dir_ / "make.py") + " " + (*dir_ / "list.xls")), 0);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static test::TempDir* dir_;
  std::string path_ = *dir_ / "list.xls";
  // Members are initialized in the order of their declaration, so this has to stay below path_.
  std::string connection_ = ExcelConnection(path_);
};

test::TempDir* AdoExcel::dir_ = nullptr;

TEST_F(AdoExcel, ListsWorksheetsAsTables) {
  std::vector<std::string> tables;
  EXPECT_EQ(AdoListTables(connection_, tables), 2);
  // A worksheet's table name ends in "$", and a name with a blank is put in single quotes with the
  // "$" inside them. The order is that of the sheets in the workbook.
  EXPECT_EQ(tables, (std::vector<std::string>{"Recipients$", "'Second Sheet$'"}));
}

TEST_F(AdoExcel, ReadsASheetWithTypedColumns) {
  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(connection_)) << database.GetLastErrorString();
  ADO::CADORecordset recordset(&database);
  ASSERT_TRUE(recordset.Open("select * from [Recipients$]")) << recordset.GetLastErrorString();
  // Whole numbers make an integer column; booleans come out of the file as the numbers 1 and 0; a column with
  // text and numbers is text, its numbers kept as their text.
  EXPECT_EQ(test::Columns(recordset), (std::vector<test::ColumnShape>{
                                          {"Email", 202, 0},
                                          {"Name", 202, 0},
                                          {"Age", 3, 1},
                                          {"Score", 5, 2},
                                          {"Joined", 7, 3},
                                          {"Active", 3, 1},
                                          {"Note", 202, 0},
                                          {"Mixed", 202, 0},
                                      }));
  // Four rows were written below the header, but the blank one is not returned. A missing cell
  // reads as an empty text, a date without a time gets midnight, and 100 reads as "100" in the
  // integer column but as "100." in the real one.
  EXPECT_EQ(test::ReadRows(recordset),
            (test::Rows{
                {"ann@example.test", "Zoë Ünal", "42", "3.25", "2009-03-01 14:05:00", "1", "", "1"},
                {"bob@example.test", "", "7", "-0.5", "2020-01-02 00:00:00", "0", "second", "two"},
                {"cy@example.test", "山田 太郎", "100", "100.", "2021-12-31 23:59:59", "1", "", "2.5"},
            }));
}

TEST_F(AdoExcel, WithoutAHeaderRowColumnsAreNumbered) {
  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(ExcelConnection(path_, "NO")));
  ADO::CADORecordset recordset(&database);
  ASSERT_TRUE(recordset.Open("select F1, F3 from [Recipients$]")) << recordset.GetLastErrorString();
  // Names come from the position, so F3 is the Age column. Its heading is now a value among the
  // numbers, which turns the column from integer into text.
  EXPECT_EQ(test::Columns(recordset), (std::vector<test::ColumnShape>{{"F1", 202, 0}, {"F3", 202, 0}}));
  EXPECT_EQ(test::ReadRows(recordset), (test::Rows{{"Email", "Age"},
                                                   {"ann@example.test", "42"},
                                                   {"bob@example.test", "7"},
                                                   {"cy@example.test", "100"}}));
}

TEST_F(AdoExcel, TablesByNameAndQueries) {
  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(connection_));
  ADO::CADORecordset recordset(&database);
  struct Case {
    const char* source;
    test::Rows rows;
  };
  // Age is compared and sorted as a number: as text, "7" would pass "> 10" and "42" would come
  // before "100" in descending order. Text comparison ignores case, so 'zo*' finds Zoë and
  // 'SECOND' finds "second". In the Joined query, Bob's date equals the limit and passes, but his
  // score of -0.5 then rules him out. Mixed is a text column, yet it can be compared with the
  // number 2.5.
  const Case cases[] = {
      {"Recipients$", {{"ann@example.test", "Zoë Ünal", "42", "3.25", "2009-03-01 14:05:00", "1", "", "1"},
                       {"bob@example.test", "", "7", "-0.5", "2020-01-02 00:00:00", "0", "second", "two"},
                       {"cy@example.test", "山田 太郎", "100", "100.", "2021-12-31 23:59:59", "1", "", "2.5"}}},
      {"[Second Sheet$]", {{"in second"}}},
      {"select * from ['Second Sheet$']", {{"in second"}}},
      {"SELECT name, email FROM [recipients$] WHERE age > 10 ORDER BY age DESC",
       {{"山田 太郎", "cy@example.test"}, {"Zoë Ünal", "ann@example.test"}}},
      {"select Email from [Recipients$] where Name like 'zo*' or Note = 'SECOND'",
       {{"ann@example.test"}, {"bob@example.test"}}},
      {"select Email from [Recipients$] where Joined >= '2020-01-02' and not (Score < 0)", {{"cy@example.test"}}},
      {"select Email from [Recipients$] where Name is null or Mixed = 2.5",
       {{"bob@example.test"}, {"cy@example.test"}}},
      {"select Email from [Recipients$] where Score <> -0.5 order by Email desc",
       {{"cy@example.test"}, {"ann@example.test"}}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(recordset.Open(c.source)) << c.source << ": " << recordset.GetLastErrorString();
    EXPECT_EQ(test::ReadRows(recordset), c.rows) << c.source;
  }
  ASSERT_TRUE(recordset.Open("Select count(*)  from [Recipients$]"));
  double count = 0;
  ASSERT_TRUE(recordset.GetFieldNumber(count));
  // The blank sheet row is not counted either.
  EXPECT_EQ(count, 3);
}

TEST_F(AdoExcel, FailuresGiveFalseAndAReadableText) {
  test::TempDir dir("ado-excel-bad");
  test::WriteFile(dir.path() / "noise.xls", std::string(3000, '\x5a'));
  std::string book = test::ReadFile(path_);
  // The first third keeps the start of a real workbook, so this file fails later than the noise
  // does and with a different message.
  test::WriteFile(dir.path() / "cut.xls", book.substr(0, book.size() / 3));
  struct Case {
    std::string connection;
    std::string expected_text;
  };
  const Case opens[] = {
      {ExcelConnection(dir / "missing.xls"), "Could not find file '" + (dir / "missing.xls") + "'"},
      {ExcelConnection(dir / "noise.xls"), "is not an Excel 97-2003 workbook"},
      {ExcelConnection(dir / "cut.xls"), "cannot be read because"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + path_ + "\";Extended Properties=\"Text;HDR=YES\"",
       "Could not find installable ISAM"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False", "No data source file"},
  };
  for (const auto& c : opens) {
    ADO::CADODatabase database;
    EXPECT_FALSE(database.Open(c.connection)) << c.connection;
    EXPECT_NE(database.GetLastErrorString().find(c.expected_text), std::string::npos)
        << database.GetLastErrorString();
    std::vector<std::string> tables;
    // Listing tables has no error text to return, so a connection that cannot be opened shows as a
    // count of 0.
    EXPECT_EQ(AdoListTables(c.connection, tables), 0);
  }

  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(connection_));
  ADO::CADORecordset recordset(&database);
  // Here the first member holds a query. The "$" is part of the sheet's name, so "Recipients"
  // without it is not found.
  const Case queries[] = {
      {"select * from [Nobody$]", "no worksheet \"Nobody$\""},
      {"select * from [Recipients]", "no worksheet \"Recipients\""},
      {"select Email from [Recipients$] where Phone = 1", "No column is named \"Phone\""},
      {"select Email, from [Recipients$]", "Syntax error in query"},
      {"select * from [Recipients$] where Name = 'open", "not closed"},
      {"delete from [Recipients$]", "The query must start with SELECT"},
  };
  for (const auto& c : queries) {
    EXPECT_FALSE(recordset.Open(c.connection)) << c.connection;
    EXPECT_NE(recordset.GetLastErrorString().find(c.expected_text), std::string::npos)
        << recordset.GetLastErrorString();
    // After a failed Open the recordset must report its end, so that a loop running until IsEOF
    // stops without reading a row.
    EXPECT_TRUE(recordset.IsEOF());
  }
}

}  // namespace
