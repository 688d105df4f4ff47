// Database access over ODBC: a SQLite database made here, reached through the SQLite ODBC driver by path, by a data
// source name and by a driver name that unixODBC looks up in configuration files of the test's own.
#include "tests/core/ado_odbc_tables.h"
#include "tests/core/ado_test_util.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/recipients/ado_handles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace torvane;

// The SQLite driver reads a data source's settings through a library it loads and unloads again, keeping what it read:
// known to the leak checker by the driver's frame, which the full unwinding of each allocation reaches.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libsqlite3odbc.so\n"; }

namespace {

// Gives the script's text, not its path, so that several scripts can be joined into one make.sql,
// as the fixture below does with people.sql and tables.sql.
std::string OdbcSql(const char* name) { return test::ReadFile(test::OdbcSqlFile(test::SourceDir(), name)); }

// The driver registered under a name and a data source of that driver, in files named by ODBCSYSINI and ODBCINI
// before the driver manager reads its configuration: the test reaches the machine's own files not at all.
class OdbcConfiguration : public ::testing::Environment {
 public:
  // The same name heads the section in odbcinst.ini, is the Driver value in odbc.ini and stands in
  // braces in the tests' connection strings, so all of them must agree.
  static constexpr const char* kDriverName = "Torvane SQLite3";
  static constexpr const char* kDataSource = "Torvane People";
  // Static, so that a test can read the path without holding the environment object. It is empty
  // until SetUp has run, so it may be read inside a test body but not while static objects are
  // being initialized.
  static inline std::string database;

  // Runs once, before the first test of the program. The variables are set last, when the files
  // they lead to exist and the database has been made.
  void SetUp() override {
    dir_ = std::make_unique<test::TempDir>("odbc-config");
    // The blank in the file name makes the path need quotes in the shell command below, and tries
    // a path with a blank in the connection strings.
    database = *dir_ / "dsn people.db";
    // ODBCSYSINI names a folder in which odbcinst.ini is looked up by that fixed name, while
    // ODBCINI names the data source file itself.
    test::WriteFile(dir_->path() / "odbcinst.ini",
                    std::string("[") + kDriverName + "]\nDriver=" + SQLITE_ODBC_DRIVER + "\n");
    // Opening the data source takes two lookups: its section here gives the driver's name, and
    // that name's section in odbcinst.ini gives the library. NoCreat=1 keeps the driver from
    // creating an empty database when the file is missing.
    test::WriteFile(dir_->path() / "odbc.ini", std::string("[") + kDataSource + "]\nDriver=" + kDriverName +
                                                   "\nDatabase=" + database + "\nNoCreat=1\n");
    test::WriteFile(dir_->path() / "make.sql", OdbcSql("people.sql"));
    // A failed assertion returns from SetUp at once, leaving both variables as they were.
    ASSERT_EQ(test::Shell("sqlite3 '" + database + "' < " + (*dir_ / "make.sql")), 0);
    setenv("ODBCSYSINI", dir_->path().c_str(), 1);
    setenv("ODBCINI", (*dir_ / "odbc.ini").c_str(), 1);
  }
  void TearDown() override { dir_.reset(); }

 private:
  // Held by pointer so that the folder is made in SetUp and not when the environment is
  // registered, which happens before main.
  std::unique_ptr<test::TempDir> dir_;
};

// The pointer is only there to carry its initializer: registration has to happen during static
// initialization, ahead of the test run. googletest takes ownership of the environment object, so
// nothing here deletes it.
[[maybe_unused]] testing::Environment* const odbc_configuration =
    testing::AddGlobalTestEnvironment(new OdbcConfiguration);

// Each test gets a folder and a database of its own, so a test may add tables (notes, dates,
// "a]b") without changing the table list another test expects.
class AdoOdbc : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir_ / "make.sql", OdbcSql("people.sql") + OdbcSql("tables.sql"));
    ASSERT_EQ(test::Shell("sqlite3 " + db_ + " < " + (dir_ / "make.sql")), 0);
  }

  // Names the driver by the path of its library, so these connections need no entry in the
  // configuration files. With NoCreat=1 a path to a missing file fails to connect, which the
  // failure test relies on.
  static std::string ConnectionFor(const std::string& path) {
    return std::string("DRIVER=") + SQLITE_ODBC_DRIVER + ";Database=" + path + ";NoCreat=1";
  }

  // These three members are initialized in the order they are declared, each from the one before:
  // folder, database path, connection string. Reordering them would build a path from an unmade
  // folder.
  test::TempDir dir_{"ado-odbc"};
  std::string db_ = dir_ / "people.db";
  std::string connection_ = ConnectionFor(db_);
};

// Names are appended to what the vector already holds, and the result counts the whole vector:
// "kept" and three tables give 4, while the empty vector further down gives 3. "grown", which
// another test opens by name, is not listed.
TEST_F(AdoOdbc, ListsTablesButNotViews) {
  std::vector<std::string> tables{"kept"};
  EXPECT_EQ(AdoListTables(connection_, tables), 4);
  EXPECT_EQ(tables, (std::vector<std::string>{"kept", "people", "odd name", "wide"}));
  // The OLE DB provider for ODBC names the same source with its ODBC string in Extended Properties.
  std::vector<std::string> through_msdasql;
  // The inner string has semicolons of its own, so it is quoted; otherwise its Database and
  // NoCreat settings would read as settings of the outer string.
  EXPECT_EQ(AdoListTables("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"" + connection_ + "\"",
                          through_msdasql),
            3);
  EXPECT_EQ(through_msdasql, (std::vector<std::string>{"people", "odd name", "wide"}));
}

TEST_F(AdoOdbc, LongAndNonAsciiColumnNamesAreKeptWhole) {
  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(connection_));
  ADO::CADORecordset recordset(&database);
  ASSERT_TRUE(recordset.Open("wide"));
  // Each entry is name, type code and kind, where kind 0 is text and 1 a whole number.
  EXPECT_EQ(test::Columns(recordset), (std::vector<test::ColumnShape>{
                                          {"a column name of well over twenty-nine characters", 201, 0},
                                          {"Straße", 3, 1},
                                      }));
  std::string text;
  // The name is given in capitals, so the lookup has to ignore case, and it has to compare the
  // full length of the name.
  ASSERT_TRUE(recordset.GetFieldValue("A COLUMN NAME OF WELL OVER TWENTY-NINE CHARACTERS", text));
  EXPECT_EQ(text, "long");
  ASSERT_TRUE(recordset.GetFieldValue("Straße", text));
  EXPECT_EQ(text, "1");
}

// The order of the steps matters: column descriptions and single values are read while the first
// row is current, then ReadRows moves to the end, and only there is the behaviour without a
// current row checked.
TEST_F(AdoOdbc, ReadsEveryRowWithTypesKindsAndText) {
  std::unique_ptr<ADO::CADODatabase> database;
  ASSERT_TRUE(AdoOpenDatabase(connection_, database)) << database->GetLastErrorString();
  auto recordset = AdoOpenRecordset(database.get());
  ASSERT_TRUE(recordset);
  ASSERT_TRUE(recordset->Open("select * from [people] order by id")) << recordset->GetLastErrorString();
  EXPECT_TRUE(recordset->IsOpen());
  // Type codes are checked as well as kinds, which is finer: email and name are both text, kind 0,
  // but have the codes 201 and 200. The photo column counts as kind 0 although its value cannot be
  // read as text.
  EXPECT_EQ(test::Columns(*recordset), (std::vector<test::ColumnShape>{
                                           {"id", 3, 1},
                                           {"email", 201, 0},
                                           {"name", 200, 0},
                                           {"score", 5, 2},
                                           {"born", 133, 3},
                                           {"seen", 135, 3},
                                           {"active", 11, 1},
                                           {"big", 20, 1},
                                           {"small", 2, 1},
                                           {"tiny", 16, 1},
                                           {"photo", 128, 0},
                                       }));
  AdoFieldInfo info;
  // The defined size belongs to the column, the actual size to the current row's value. The latter
  // counts UTF-8 bytes: "Ann Öberg" has 9 characters, but Ö takes two bytes, so the size is 10.
  ASSERT_TRUE(recordset->GetFieldInfo(2, info));
  EXPECT_EQ(info.defined_size, 40);
  EXPECT_EQ(info.actual_size, static_cast<long>(std::string("Ann Öberg").size()));
  // The blob has no text form: "" for it, and the read reports failure.
  std::string text = "x";
  // The text starts as "x", so the check after this one shows that a failed read clears it and
  // does not leave an earlier value behind.
  EXPECT_FALSE(recordset->GetFieldValue("photo", text));
  EXPECT_EQ(text, "");
  // ReadRows ignores whether a single read succeeded, so the photo column appears in each expected
  // row as "".
  EXPECT_EQ(test::ReadRows(*recordset), test::PeopleRows());
  EXPECT_TRUE(recordset->IsEOF());
  AdoFieldInfo at_end;
  // Past the last row the column can still be described, but there is no value to measure, hence a
  // size of 0.
  ASSERT_TRUE(recordset->GetFieldInfo(0, at_end));
  EXPECT_EQ(at_end.actual_size, 0);
  recordset->Close();
  // The result set is closed before its database. Closing through this function also empties the
  // pointer.
  AdoCloseDatabase(database);
  EXPECT_FALSE(database);
}

TEST_F(AdoOdbc, LongValuesNullsAndBlobsReadWholeRowAfterRow) {
  // The notes table is added here and not in the fixture, which keeps the three-table lists valid.
  // The script's path is quoted because the source folder may contain blanks.
  ASSERT_EQ(test::Shell("sqlite3 " + db_ + " < '" + test::OdbcSqlFile(test::SourceDir(), "notes.sql") + "'"), 0);
  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(connection_));
  ADO::CADORecordset recordset(&database);
  // The shared check expects the rows in a fixed order, which SQL promises only with an "order
  // by".
  ASSERT_TRUE(recordset.Open("select * from notes order by n")) << recordset.GetLastErrorString();
  test::ExpectNotesReadWhole(recordset);
}

// SQLite keeps a date as whatever text was stored: the plain forms and the ones only the driver understands read the
// same way, row after row.
TEST_F(AdoOdbc, DatesInEveryStoredForm) {
  struct Case {
    // An SQL literal with its own quotes, so that NULL can be written bare.
    const char* stored;
    const char* text;
  };
  // A date alone reads as midnight, and a fraction of a second is dropped, not rounded:
  // 14:05:00.750 stays 14:05:00. The NULL stands between two dates so that a missing value carried
  // over to the next row, or a previous date shown for the NULL, would be noticed.
  const Case cases[] = {
      {"'2009-03-01 14:05:00'", "2009-03-01 14:05:00"},
      {"'2009-03-01'", "2009-03-01 00:00:00"},
      {"'2009-03-01 14:05:00.750'", "2009-03-01 14:05:00"},
      {"'2009-03-01T14:05:00'", "2009-03-01 14:05:00"},
      {"NULL", ""},
      {"'2024-02-29 23:59:59'", "2024-02-29 23:59:59"},
  };
  std::string sql = "CREATE TABLE dates (n INTEGER, at TIMESTAMP);";
  // The index goes into n, so "order by n" returns the rows in the order of the cases.
  for (size_t i = 0; i < std::size(cases); ++i)
    sql += " INSERT INTO dates VALUES (" + std::to_string(i) + ", " + cases[i].stored + ");";
  // The statements pass through the shell inside double quotes, which works because the stored
  // literals use only single quotes.
  ASSERT_EQ(test::Shell("sqlite3 " + db_ + " \"" + sql + "\""), 0);
  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(connection_));
  ADO::CADORecordset recordset(&database);
  ASSERT_TRUE(recordset.Open("select at from dates order by n")) << recordset.GetLastErrorString();
  // Cases and rows advance together. The end check stops the test if a row is missing, and the one
  // after the loop catches a row too many.
  for (const auto& c : cases) {
    ASSERT_FALSE(recordset.IsEOF()) << c.stored;
    std::string text;
    recordset.GetFieldValue(0, text);
    EXPECT_EQ(text, c.text) << c.stored;
    recordset.MoveNext();
  }
  EXPECT_TRUE(recordset.IsEOF());
}

TEST_F(AdoOdbc, OpensTablesByNameQueriesAndCounts) {
  // A "]" in a bracketed name is written twice.
  test::WriteFile(dir_ / "bracket.sql", "CREATE TABLE \"a]b\" (x TEXT); INSERT INTO \"a]b\" VALUES ('in a]b');\n");
  ASSERT_EQ(test::Shell("sqlite3 " + db_ + " < " + (dir_ / "bracket.sql")), 0);
  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(connection_));
  ADO::CADORecordset recordset(&database);
  struct Case {
    const char* source;
    test::Rows rows;
  };
  // A bare name may contain a blank, and a view opens like a table. In [a]]b] the doubled bracket
  // stands for one and the last closes the name, giving a]b. Brackets inside a string literal are
  // plain text: x <> '[a]' compares with those three characters and lets the row through.
  const Case cases[] = {
      {"odd name", {{"in odd"}}},
      {"[odd name]", {{"in odd"}}},
      {"grown", {{"bob@example.test"}, {"cy@example.test"}}},
      {"select name, email from [people] where id = 2", {{"山田 太郎", "bob@example.test"}}},
      {"SELECT x FROM [odd name] WHERE x = '[not a name]' OR x = 'in odd'", {{"in odd"}}},
      {"select * from [a]]b]", {{"in a]b"}}},
      {"select x from [a]]b] where x <> '[a]'", {{"in a]b"}}},
  };
  // One result set serves every case: each Open replaces the previous result without a Close in
  // between.
  for (const auto& c : cases) {
    ASSERT_TRUE(recordset.Open(c.source)) << c.source << ": " << recordset.GetLastErrorString();
    EXPECT_EQ(test::ReadRows(recordset), c.rows) << c.source;
  }
  ASSERT_TRUE(recordset.Open("Select count(*)  from [people]"));
  double count = 0;
  ASSERT_TRUE(recordset.GetFieldNumber(count));
  EXPECT_EQ(count, 3);
  // An empty text runs the stored query again.
  ASSERT_TRUE(recordset.Open(""));
  // The stored text is exactly what was passed, down to the mixed case and the two blanks.
  EXPECT_EQ(recordset.GetQuery(), "Select count(*)  from [people]");
}

// The OLE DB provider for ODBC's forms, as a Data Link dialog writes them, and ODBC's own.
TEST_F(AdoOdbc, ConnectionStringsNamingASourceOrADriver) {
  const std::string source = OdbcConfiguration::kDataSource;
  const std::string driver = OdbcConfiguration::kDriverName;
  // Copied here, in the test body, because the path is only known once the environment's SetUp has
  // run. This test reads that database and not the fixture's.
  const std::string database = OdbcConfiguration::database;
  // The first four find the database path through the data source's section in odbc.ini; the last
  // three name the driver and give the path themselves. Provider names with and without a version
  // suffix, quoted and unquoted values and both spellings of DRIVER are covered.
  const std::string cases[] = {
      "Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + source,
      "Provider=MSDASQL.1;Persist Security Info=False;User ID=admin;Data Source=" + source,
      "Provider=MSDASQL;Data Source=\"" + source + "\";Mode=Read",
      "DSN=" + source,
      "Provider=MSDASQL.1;Driver={" + driver + "};Database=" + database + ";NoCreat=1",
      "Provider=MSDASQL.1;Extended Properties=\"DRIVER={" + driver + "};Database=" + database + "\"",
      "Driver={" + driver + "};Database=" + database,
  };
  // The database is declared before the result set, so on each turn the result set is destroyed
  // first.
  for (const std::string& connection : cases) {
    ADO::CADODatabase opened;
    ASSERT_TRUE(opened.Open(connection)) << connection << ": " << opened.GetLastErrorString();
    ADO::CADORecordset recordset(&opened);
    ASSERT_TRUE(recordset.Open("select email from [people] order by id")) << connection;
    EXPECT_EQ(test::ReadRows(recordset), (test::Rows{{"ann@example.test"}, {"bob@example.test"}, {"cy@example.test"}}))
        << connection;
  }
}

TEST_F(AdoOdbc, FailuresGiveFalseAndAReadableText) {
  std::unique_ptr<ADO::CADODatabase> database;
  // An empty string yields no object at all, unlike a failed open, which leaves one behind to hold
  // the error text.
  EXPECT_FALSE(AdoOpenDatabase("", database));
  EXPECT_FALSE(database) << "no object for an empty string";

  struct Case {
    std::string connection;
    std::string expected_text;
  };
  // An SQLite database starts with a fixed header, which these 4096 letters lack. The file is used
  // at the end of the test.
  test::WriteFile(dir_ / "corrupt.db", std::string(4096, 'x'));
  const Case opens[] = {
      {ConnectionFor(dir_ / "missing.db"), "connect failed"},
      {"DRIVER=/nowhere/libnothing.so;Database=x", "Can't open lib"},
      {"DSN=no-such-source-here", "Data source name not found"},
      {"Provider=SQLOLEDB.1;Data Source=server", "Provider cannot be found"},
  };
  for (const auto& c : opens) {
    ASSERT_FALSE(AdoOpenDatabase(c.connection, database)) << c.connection;
    ASSERT_TRUE(database) << "the handle is set even when the open fails";
    const std::string& text = database->GetLastErrorString();
    // With a start position of 0, rfind only tests whether the text begins with the prefix. The
    // prefix ends after the first digit of the code, so the remaining digits are left open.
    EXPECT_EQ(text.rfind("Connection String = " + c.connection + "\nCADODataBase Error\n\tCode = 8", 0), 0u) << text;
    EXPECT_NE(text.find(c.expected_text), std::string::npos) << text;
    EXPECT_NE(database->GetErrorDescription().find(c.expected_text), std::string::npos);
    EXPECT_FALSE(AdoOpenRecordset(database.get())) << "no result set on a closed database";
    std::vector<std::string> tables;
    EXPECT_EQ(AdoListTables(c.connection, tables), 0);
    // Empties the pointer before the next case opens into it.
    AdoCloseDatabase(database);
  }
  EXPECT_EQ(ADO::CADODatabase().GetLastError(), 0);

  ASSERT_TRUE(AdoOpenDatabase(connection_, database));
  auto recordset = AdoOpenRecordset(database.get());
  EXPECT_FALSE(recordset->Open("select * from [nobody]"));
  // A failed query leaves the result set closed and at its end, so a loop that runs until IsEOF
  // stops without reading anything.
  EXPECT_FALSE(recordset->IsOpen());
  EXPECT_TRUE(recordset->IsEOF());
  EXPECT_EQ(recordset->GetLastErrorString().rfind("Query = select * from [nobody]\nCADORecordset Error\n", 0), 0u);
  EXPECT_NE(recordset->GetLastErrorString().find("no such table: nobody"), std::string::npos);
  std::string text;
  EXPECT_FALSE(recordset->GetFieldValue(0, text));
  // Starts at 1 so that the 0 checked below must have been written by the failed read.
  double number = 1;
  EXPECT_FALSE(recordset->GetFieldNumber(number));
  EXPECT_EQ(number, 0);
  recordset->MoveNext();  // harmless on a closed result set

  // The same object opens normally after a failed query, so an error does not make it unusable.
  ASSERT_TRUE(recordset->Open("select email from people"));
  EXPECT_FALSE(recordset->GetFieldValue("no_such_column", text));
  EXPECT_NE(recordset->GetLastErrorString().find("no_such_column"), std::string::npos);
  AdoFieldInfo info;
  // The result has one column, so index 5 is out of range and must be refused.
  EXPECT_FALSE(recordset->GetFieldInfo(5, info));

  // A corrupt file opens (the driver reads lazily) and fails on the first query.
  ADO::CADODatabase corrupt;
  ASSERT_TRUE(corrupt.Open(ConnectionFor(dir_ / "corrupt.db")));
  ADO::CADORecordset on_corrupt(&corrupt);
  EXPECT_FALSE(on_corrupt.Open("select * from people"));
  EXPECT_NE(on_corrupt.GetLastErrorString().find("not a database"), std::string::npos)
      << on_corrupt.GetLastErrorString();
  std::vector<std::string> tables;
  // The list function reports a database that opens but cannot be read as 0 tables, the same as a
  // failed connection.
  EXPECT_EQ(AdoListTables(ConnectionFor(dir_ / "corrupt.db"), tables), 0);
}

TEST_F(AdoOdbc, ResultSetOutlivesItsDatabaseButNotItsConnection) {
  auto database = std::make_unique<ADO::CADODatabase>();
  ASSERT_TRUE(database->Open(connection_));
  ADO::CADORecordset recordset(database.get());
  ASSERT_TRUE(recordset.Open("select email from people order by id"));
  // Closing the database makes IsOpen false at once, although the result set itself was not
  // closed.
  database->Close();
  EXPECT_FALSE(recordset.IsOpen()) << "the connection is closed";
  std::string text;
  EXPECT_TRUE(recordset.GetFieldValue(0, text));  // the row already read stays readable
  EXPECT_EQ(text, "ann@example.test");
  // From here the pointer given to the constructor is dangling, so the move to the second row and
  // the read after it must work without touching the database object.
  database.reset();
  recordset.MoveNext();
  EXPECT_TRUE(recordset.GetFieldValue(0, text));
  EXPECT_EQ(text, "bob@example.test");
}

// Even a starting string is not handed back: "DSN=x" also gives "", so a caller has to keep its
// own copy if it wants to fall back on it.
TEST(AdoPrompt, WithoutADialogTheResultIsEmpty) {
  EXPECT_EQ(AdoPromptConnectionString(), "");
  EXPECT_EQ(AdoPromptConnectionString("DSN=x"), "");
}

}  // namespace
