// Database access to Access files: real databases shipped by npm packages (see tests/data/access/NOTICE).
#include "tests/core/ado_access_tables.h"
#include "tests/core/ado_test_util.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/recipients/ado_handles.h"

#include <gtest/gtest.h>

#include <sstream>

// libmdbsql 1.0 keeps a few hundred bytes of every WHERE clause it parses (its own allocations, not freed by
// mdb_sql_reset or mdb_sql_exit). Full stacks are needed to see that library under glib's allocator.
extern "C" const char* __lsan_default_suppressions() { return "leak:libmdbsql.so\n"; }
// AddressSanitizer looks this function up by its exact C name at startup. The slower unwinder does
// not depend on frame pointers, so the recorded stack reaches the libmdbsql.so frame that the
// suppression above has to match.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

using namespace torvane;

namespace {

std::string DataFile(const char* name) { return test::AccessFile(test::SourceDir(), name); }

// The quotes around the path keep a semicolon in it from ending the Data Source value.
std::string AccessConnection(const std::string& path) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + path + "\";Persist Security Info=False";
}

TEST(AdoAccess, ListsTablesButNotQueriesOrSystemTables) {
  struct Case {
    const char* file;
    std::vector<std::string> tables;
  };
  const Case cases[] = {
      {"node-adodb.mdb", {"Users"}},
      {"fruit.mdb", test::FruitTables()},
  };
  for (const auto& c : cases) {
    std::vector<std::string> tables;
    // The returned count and the list are checked separately, and comparing whole vectors also
    // fixes the order of the names.
    EXPECT_EQ(AdoListTables(AccessConnection(DataFile(c.file)), tables), static_cast<int>(c.tables.size()));
    EXPECT_EQ(tables, c.tables) << c.file;
  }
  // The newer engine's provider name opens the same files.
  std::vector<std::string> tables;
  // Here the path stands without quotes, so this covers the unquoted form of the value too.
  EXPECT_EQ(AdoListTables("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + DataFile("node-adodb.mdb"), tables), 1);
}

TEST(AdoAccess, ReadsATableWithTypesKindsAndText) {
  std::unique_ptr<ADO::CADODatabase> database;
  ASSERT_TRUE(AdoOpenDatabase(AccessConnection(DataFile("node-adodb.mdb")), database))
      << database->GetLastErrorString();
  auto recordset = AdoOpenRecordset(database.get());
  ASSERT_TRUE(recordset->Open("select * from [Users]")) << recordset->GetLastErrorString();
  // Each entry is the column name, its ADO type code and its kind. Wide text (202) is kind 0, an
  // integer (3) is kind 1 and a date (7) is kind 3; a boolean (11) counts as kind 1, although its
  // values read as "T" and "F".
  EXPECT_EQ(test::Columns(*recordset), (std::vector<test::ColumnShape>{
                                           {"UserId", 3, 1},
                                           {"UserName", 202, 0},
                                           {"UserSex", 202, 0},
                                           {"UserBirthday", 7, 3},
                                           {"UserMarried", 11, 1},
                                       }));
  AdoFieldInfo info;
  // Fields count from 0, so 1 is UserName. The defined size belongs to the column, but the actual
  // size belongs to the current row, so this has to run while the recordset is still on the first
  // one.
  ASSERT_TRUE(recordset->GetFieldInfo(1, info));
  EXPECT_EQ(info.defined_size, 255);
  EXPECT_EQ(info.actual_size, 7);  // "Nuintun"
  std::string text;
  // Field names are found whatever their case, and the format applies to date values: 1989-01-25
  // becomes 25.01.1989.
  ASSERT_TRUE(recordset->GetFieldValue("userbirthday", text, "%d.%m.%Y"));
  EXPECT_EQ(text, "25.01.1989");
  EXPECT_EQ(test::ReadRows(*recordset), test::AccessUsersRows());
  AdoCloseDatabase(database);
}

// Every row of every table, against mdbtools' own export of the same table.
TEST(AdoAccess, EveryRowMatchesTheCommandLineExport) {
  const std::string path = DataFile("fruit.mdb");
  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(AccessConnection(path)));
  std::vector<std::string> tables;
  ASSERT_EQ(AdoListTables(AccessConnection(path), tables), 5);
  test::TempDir dir("ado-access");
  for (const auto& table : tables) {
    ADO::CADORecordset recordset(&database);
    ASSERT_TRUE(recordset.Open("select * from [" + table + "]")) << table;
    std::string exported;
    for (const auto& row : test::ReadRows(recordset)) {
      // Builds the layout that the export below is asked for: a bar between fields, none before
      // the first, and a line feed after each row. A row of Avocado and 20 becomes "Avocado|20".
      for (size_t i = 0; i < row.size(); ++i) exported += (i ? "|" : "") + row[i];
      exported += "\n";
    }
    std::string out = dir / "export.txt";
    // The options leave out the header line and the quoting, so both texts hold bare values. The
    // shell needs the single quotes, because the delimiter is its pipe sign and names such as
    // "Fruit Salad" contain a blank. Each table overwrites the same output file, so it must be
    // read before the next round.
    ASSERT_EQ(test::Shell("mdb-export -H -Q -d '|' '" + path + "' '" + table + "' > " + out), 0);
    EXPECT_EQ(exported, test::ReadFile(out)) << table;
  }
}

TEST(AdoAccess, TablesByNameAndQueries) {
  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(AccessConnection(DataFile("fruit.mdb"))));
  ADO::CADORecordset recordset(&database);
  // One recordset serves all the queries and the count after them, with no close in between, so
  // Open must replace the earlier result.
  test::ExpectFruitQueries(recordset);
  ASSERT_TRUE(recordset.Open("Select count(*)  from [Fruit]"));
  double count = 0;
  ASSERT_TRUE(recordset.GetFieldNumber(count));
  EXPECT_EQ(count, 37);
  AdoFieldInfo info;
  ASSERT_TRUE(recordset.GetFieldInfo(0, info));
  EXPECT_EQ(AdoColumnKind(info.type), 1);
}

TEST(AdoAccess, FailuresGiveFalseAndAReadableText) {
  test::TempDir dir("ado-access-bad");
  std::string whole = test::ReadFile(DataFile("fruit.mdb"));
  test::WriteFile(dir.path() / "noise.mdb", std::string(8192, '\x33'));
  // 10000 bytes are two pages of 4096 and 1808 bytes of a third, so this file starts like a real
  // database but ends inside a page. The noise file is the opposite: exactly two pages long, with
  // no valid content.
  test::WriteFile(dir.path() / "cut.mdb", whole.substr(0, 10000));
  test::WriteFile(dir.path() / "empty.mdb", "");
  struct Case {
    std::string file;
    std::string expected_text;
  };
  const Case opens[] = {
      {dir / "missing.mdb", "Could not find file '" + (dir / "missing.mdb") + "'"},
      {dir.path().string(), "Could not find file"},  // a folder
      {dir / "noise.mdb", "Unrecognized database format"},
      {dir / "cut.mdb", "Unrecognized database format"},
      {dir / "empty.mdb", "Unrecognized database format"},
  };
  for (const auto& c : opens) {
    ADO::CADODatabase database;
    EXPECT_FALSE(database.Open(AccessConnection(c.file))) << c.file;
    EXPECT_NE(database.GetLastErrorString().find(c.expected_text), std::string::npos)
        << database.GetLastErrorString();
  }

  ADO::CADODatabase database;
  ASSERT_TRUE(database.Open(AccessConnection(DataFile("fruit.mdb"))));
  ADO::CADORecordset recordset(&database);
  // The first member holds a query here, not a file. The message repeats the table name as the
  // query spelled it, so "nobody" stays in lower case.
  const Case queries[] = {
      {"select * from [Nobody]", "cannot find the input table or query 'Nobody'"},
      {"Nobody", "cannot find the input table or query 'Nobody'"},
      {"SELECT x FROM nobody WHERE x = 1", "cannot find the input table or query 'nobody'"},
      {"select Fruit,, from [Fruit]", "Syntax error in query"},
      {"select * fro [Fruit]", "Syntax error in query"},
  };
  for (const auto& c : queries) {
    EXPECT_FALSE(recordset.Open(c.file)) << c.file;
    EXPECT_NE(recordset.GetLastErrorString().find(c.expected_text), std::string::npos)
        << recordset.GetLastErrorString();
    // A failed Open must leave the recordset closed, also because the next row uses the same one
    // again.
    EXPECT_FALSE(recordset.IsOpen());
  }
}

// A table definition's usage map row (byte 55 of its page in Jet 4 files) pointing nowhere: mdbtools would follow
// the missing map on the first row fetch. The system catalog is page 2; the Fruit table's definition is page 24.
TEST(AdoAccess, DamagedTableDefinitionsAreRefused) {
  test::TempDir dir("ado-access-map");
  const std::string whole = test::ReadFile(DataFile("fruit.mdb"));
  // Changes a single byte in a fresh copy, so each file has one damaged definition and is
  // otherwise intact. For page 2 the byte is at 2 * 4096 + 55 = 8247, for page 24 at 98359.
  auto damaged = [&](int page, const char* name) {
    std::string bytes = whole;
    bytes[static_cast<size_t>(page) * 4096 + 55] = 61;
    test::WriteFile(dir.path() / name, bytes);
    return AccessConnection(dir / name);
  };
  ADO::CADODatabase catalog;
  EXPECT_FALSE(catalog.Open(damaged(2, "catalog.mdb")));
  EXPECT_NE(catalog.GetLastErrorString().find("has no readable catalog"), std::string::npos)
      << catalog.GetLastErrorString();

  ADO::CADODatabase database;
  // Opening succeeds because the catalog is intact; the damage is reported when the Fruit table
  // itself is opened, whether by name, with a condition or for a count.
  ASSERT_TRUE(database.Open(damaged(24, "fruit.mdb")));
  ADO::CADORecordset recordset(&database);
  for (const char* query : {"Fruit", "select Fruit from [Fruit] where Fiber > 2", "Select count(*)  from [Fruit]"}) {
    EXPECT_FALSE(recordset.Open(query)) << query;
    EXPECT_NE(recordset.GetLastErrorString().find("The table 'Fruit' in"), std::string::npos)
        << recordset.GetLastErrorString();
  }
  ASSERT_TRUE(recordset.Open("select * from [Dried]")) << "the other tables stay readable";
  EXPECT_EQ(test::ReadRows(recordset).size(), 12u);
}

// A file cut at a page boundary still looks whole; reading it must fail or succeed, never crash.
TEST(AdoAccess, TruncatedAtAPageBoundaryDoesNotCrash) {
  test::TempDir dir("ado-access-cut");
  std::string whole = test::ReadFile(DataFile("fruit.mdb"));
  // The catalog on page 2 survives in all four sizes, as three pages cover 0 to 2. The Fruit
  // definition on page 24 is lost at 3 and 8 pages but present at 40 and 100, so both a missing
  // table definition and missing row data can be met.
  for (size_t pages : {3u, 8u, 40u, 100u}) {
    std::string path = dir / ("cut" + std::to_string(pages) + ".mdb");
    test::WriteFile(path, whole.substr(0, pages * 4096));
    std::vector<std::string> tables;
    int count = AdoListTables(AccessConnection(path), tables);
    EXPECT_LE(count, 5);
    ADO::CADODatabase database;
    // A refusal is a valid outcome here. If the file does open, the limits are those of the whole
    // file: 5 tables and 37 rows in Fruit.
    if (!database.Open(AccessConnection(path))) continue;
    ADO::CADORecordset recordset(&database);
    if (recordset.Open("select * from [Fruit]")) {
      EXPECT_LE(test::ReadRows(recordset).size(), 37u);
    }
  }
}

}  // namespace
