// Database access in the Windows build, on ODBC32 with the Windows drivers' names. Under Wine the calls reach the
// host's unixODBC, set up by odbc_win32_fixture.sh: the Access driver's name stands for MDBTools, the SQLite driver
// reads the people database, and the Excel driver's name names a library that is not there. The host's drivers read
// the files, so the tests name them by their host paths.
#include "platform/ado/odbc_catalog.h"
#include "tests/core/ado_access_tables.h"
#include "tests/core/ado_odbc_tables.h"
#include "tests/core/ado_test_util.h"
#include "torvane/core/recipients/ado_handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace torvane;

namespace {

// getenv returns null for an unset variable, and a std::string must not be built from null. An
// unset variable therefore looks the same as an empty one.
std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// These constants are initialized in the order they are defined, before main: the database path is
// built from the folder and the driver string from the database path, so the order must be kept.
const std::string kFixture = FromEnvironment("TORVANE_ODBC_FIXTURE");
const std::string kSourceDir = FromEnvironment("TORVANE_SOURCE_DIR");
const std::string kPeopleDb = kFixture + "/people.db";
const std::string kDriverString = "Driver={Torvane SQLite3};Database=" + kPeopleDb + ";NoCreat=1";

std::string AccessFile(const char* name) { return test::AccessFile(kSourceDir, name); }

// The path is quoted so that a semicolon or blank in it stays part of the Data Source value.
std::string Jet(const std::string& path) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + path + "\";Persist Security Info=False";
}

TEST(AdoOdbcWindows, EveryColumnTypeAndNonAsciiTextThroughTheWideCalls) {
  // Without the variable the path would become "/people.db" and the connection would fail with a
  // misleading message, so the cause is reported first.
  ASSERT_FALSE(kFixture.empty()) << "TORVANE_ODBC_FIXTURE is not set";
  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(kDriverString)) << database.GetLastErrorString();
  ADO::CADORecordset recordset(&database);
  ASSERT_TRUE(recordset.Open("select * from [people] order by id")) << recordset.GetLastErrorString();
  // Only names and kinds are compared, not type codes, since the expected list is shared by both
  // builds and the kinds are what holds for the narrow and the wide calls alike.
  std::vector<std::pair<std::string, int>> kinds;
  for (const auto& column : test::Columns(recordset)) kinds.emplace_back(column.name, column.kind);
  EXPECT_EQ(kinds, test::PeopleColumnKinds());
  AdoFieldInfo info;
  ASSERT_TRUE(recordset.GetFieldInfo(2, info));
  EXPECT_EQ(info.defined_size, 40);
  // The size is in UTF-8 bytes although the driver manager delivers UTF-16: "Ann Öberg" is 9 units
  // there but 10 bytes here.
  EXPECT_EQ(info.actual_size, static_cast<long>(std::string("Ann Öberg").size()));
  EXPECT_EQ(test::ReadRows(recordset), test::PeopleRows());
}

// A data source name, and the OLE DB provider for ODBC's forms as a Data Link dialog writes them.
TEST(AdoOdbcWindows, DataSourceNamesAndDriverStrings) {
  // The first two get driver and database from the configured data source, the last two carry both
  // themselves.
  const std::string cases[] = {
      "DSN=Torvane People",
      "Provider=MSDASQL.1;Persist Security Info=False;Data Source=Torvane People",
      "Provider=MSDASQL.1;Extended Properties=\"" + kDriverString + "\"",
      kDriverString,
  };
  for (const std::string& connection : cases) {
    ADO::CADODatabase database;
    ASSERT_TRUE(database.Open(connection)) << connection << ": " << database.GetLastErrorString();
    ADO::CADORecordset recordset(&database);
    // The condition leaves two rows, both with non-ASCII names, so each form of connection is also
    // checked for its text conversion.
    ASSERT_TRUE(recordset.Open("select name, email from people where id < 3 order by id")) << connection;
    EXPECT_EQ(test::ReadRows(recordset),
              (test::Rows{{"Ann Öberg", "ann@example.test"}, {"山田 太郎", "bob@example.test"}}))
        << connection;
  }
  std::vector<std::string> tables;
  // The fixture's database already contains the notes table, so the count is 4 here.
  EXPECT_EQ(AdoListTables("DSN=Torvane People", tables), 4);
  EXPECT_EQ(tables, (std::vector<std::string>{"people", "odd name", "wide", "notes"})) << "tables, not views";
}

// Long values come in pieces; a character beyond the Basic Multilingual Plane is two UTF-16 units.
TEST(AdoOdbcWindows, LongValuesAndSurrogatePairsReadWhole) {
  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(kDriverString));
  ADO::CADORecordset recordset(&database);
  ASSERT_TRUE(recordset.Open("select * from notes order by n")) << recordset.GetLastErrorString();
  // Runs the same expectations as the other build, so a value cut at a piece boundary or a split
  // surrogate pair shows up as a difference between narrow and wide reading.
  test::ExpectNotesReadWhole(recordset);
}

// Column names come through the wide calls too.
TEST(AdoOdbcWindows, LongAndNonAsciiColumnNamesAreKeptWhole) {
  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(kDriverString));
  ADO::CADORecordset recordset(&database);
  ASSERT_TRUE(recordset.Open("wide")) << recordset.GetLastErrorString();
  std::vector<std::string> names;
  for (const auto& column : test::Columns(recordset)) names.push_back(column.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a column name of well over twenty-nine characters", "Straße"}));
  std::string text;
  // The first letter is lower case while the column is "Straße", so the lookup must ignore case in
  // a name that also has a non-ASCII letter.
  ASSERT_TRUE(recordset.GetFieldValue("straße", text));
  EXPECT_EQ(text, "1");
}

// The Jet and ACE providers' Access strings open the file through the Access driver's name.
TEST(AdoOdbcWindows, AccessFilesThroughTheAccessDriver) {
  // The Jet string quotes the path and the ACE string leaves it bare; both have to reach the same
  // file. The vector is declared inside the loop because table names are appended, and a shared
  // one would count 2 on the second turn.
  for (const std::string& connection :
       {Jet(AccessFile("node-adodb.mdb")), "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" +
                                               AccessFile("node-adodb.mdb")}) {
    std::vector<std::string> tables;
    EXPECT_EQ(AdoListTables(connection, tables), 1) << connection;
    EXPECT_EQ(tables, (std::vector<std::string>{"Users"}));
  }
  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(Jet(AccessFile("node-adodb.mdb")))) << database.GetLastErrorString();
  ADO::CADORecordset recordset(&database);
  ASSERT_TRUE(recordset.Open("select * from [Users]")) << recordset.GetLastErrorString();
  std::vector<int> kinds;
  for (const auto& column : test::Columns(recordset)) kinds.push_back(column.kind);
  // One kind for each of the five columns, in table order: a whole number, two texts, a date and a
  // whole number.
  EXPECT_EQ(kinds, (std::vector<int>{1, 0, 0, 3, 1}));
  EXPECT_EQ(test::ReadRows(recordset), test::AccessUsersRows());
}

TEST(AdoOdbcWindows, AccessTablesByNameAndQueries) {
  std::vector<std::string> tables;
  EXPECT_EQ(AdoListTables(Jet(AccessFile("fruit.mdb")), tables), 5);
  EXPECT_EQ(tables, test::FruitTables());
  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(Jet(AccessFile("fruit.mdb"))));
  ADO::CADORecordset recordset(&database);
  // The shared check opens its own queries on this result set, so it is passed in without having
  // been opened.
  test::ExpectFruitQueries(recordset);
}

// No Excel driver here: the providers' Excel strings reach the Excel driver's entry, whose library is missing.
TEST(AdoOdbcWindows, ExcelStringsGoToTheExcelDriver) {
  // The open stops at loading the driver's library, so the workbook itself plays no part in the
  // result.
  const std::string book = kFixture + "/list.xlsx";
  // The provider names are the ones used for Access files too; it is the Excel text in Extended
  // Properties that selects the other driver. Double and single quotes must both keep the
  // semicolons inside that value.
  const std::string cases[] = {
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + book + "\";Extended Properties=\"Excel 8.0;HDR=YES\"",
      "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + book + ";Extended Properties='Excel 12.0 Xml;HDR=NO;IMEX=1'",
  };
  for (const std::string& connection : cases) {
    ADO::CADODatabase database;
    EXPECT_FALSE(database.Open(connection)) << connection;
    // A failure alone would prove little. The library's path in the message shows that the Excel
    // driver's entry was chosen and not the Access one.
    EXPECT_NE(database.GetLastErrorString().find(kFixture + "/no-excel-driver.so"), std::string::npos)
        << database.GetLastErrorString();
  }
}

TEST(AdoOdbcWindows, FailuresGiveTheDriverManagersText) {
  struct Case {
    std::string connection;
    std::string expected_text;
  };
  // The three cases fail at different stages: no such data source, a driver that finds no file and
  // may not create one, and a provider that is not supported.
  const Case opens[] = {
      {"DSN=no-such-source-here", "Data source name not found"},
      {"Driver={Torvane SQLite3};Database=" + kFixture + "/missing.db;NoCreat=1", "connect failed"},
      {"Provider=SQLOLEDB.1;Data Source=server", "Provider cannot be found"},
  };
  for (const auto& c : opens) {
    ADO::CADODatabase database;
    EXPECT_FALSE(database.Open(c.connection)) << c.connection;
    EXPECT_NE(database.GetLastErrorString().find(c.expected_text), std::string::npos)
        << database.GetLastErrorString();
  }
  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(kDriverString));
  ADO::CADORecordset recordset(&database);
  EXPECT_FALSE(recordset.Open("select * from [nobody]"));
  EXPECT_NE(recordset.GetLastErrorString().find("no such table: nobody"), std::string::npos)
      << recordset.GetLastErrorString();
  // Opens the result set that has just failed, so recovery after an error is covered along with
  // the name.
  ASSERT_TRUE(recordset.Open("odd name")) << "a table name with a blank";
  EXPECT_EQ(test::ReadRows(recordset), (test::Rows{{"in odd"}}));
}

// What the connection-string dialog offers, and its trial connection.
TEST(AdoOdbcWindows, CatalogListsTheManagersSourcesAndDrivers) {
  auto sources = platform::ado::ListOdbcDataSources();
  auto source = std::find_if(sources.begin(), sources.end(), [](const auto& s) { return s.name == "Torvane People"; });
  // Has to be an assertion that ends the test, since the next line dereferences the iterator and
  // the end iterator may not be dereferenced.
  ASSERT_NE(source, sources.end());
  EXPECT_EQ(source->driver, "Torvane SQLite3");
  auto drivers = platform::ado::ListOdbcDrivers();
  // Each name is looked up on its own, so the order of the list and further drivers in it do not
  // matter. The file patterns in parentheses are part of the name and must match exactly.
  for (const char* name : {"Microsoft Access Driver (*.mdb, *.accdb)",
                           "Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)", "Torvane SQLite3"})
    EXPECT_NE(std::find(drivers.begin(), drivers.end(), name), drivers.end()) << name;
  // An empty text means that the connection succeeded; otherwise the result is the error message.
  EXPECT_EQ(platform::ado::TryConnection("DSN=Torvane People"), "");
  EXPECT_NE(platform::ado::TryConnection("DSN=no-such-source-here").find("Data source name not found"),
            std::string::npos);
}

}  // namespace
