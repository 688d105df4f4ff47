// The tables of tests/data/odbc/, which the database tests of both builds read through the SQLite ODBC driver:
// people.sql (every column type, non-ASCII text), tables.sql (odd names, a view), notes.sql (long values).
#pragma once

#include "tests/core/ado_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace test {

inline std::string OdbcSqlFile(const std::string& source_dir, const char* name) {
  return source_dir + "/tests/data/odbc/" + name;
}

// The people table's column names and kinds (0 text, 1 whole number, 2 real, 3 date).
inline std::vector<std::pair<std::string, int>> PeopleColumnKinds() {
  return {{"id", 1},     {"email", 0}, {"name", 0},  {"score", 2}, {"born", 3},  {"seen", 3},
          {"active", 1}, {"big", 1},   {"small", 1}, {"tiny", 1},  {"photo", 0}};
}

inline Rows PeopleRows() {
  return {
      {"1", "ann@example.test", "Ann Öberg", "3.25", "2009-03-01 00:00:00", "2009-03-01 14:05:00", "T", "7000000000",
       "-5", "6", ""},
      {"2", "bob@example.test", "山田 太郎", "100.", "", "", "F", "", "", "", ""},
      {"3", "cy@example.test", "", "", "", "", "", "", "", "", ""},
  };
}

// The notes table opened as "select * from notes order by n": values longer than their declared size or than any
// read buffer, a character beyond the Basic Multilingual Plane, NULLs after them and short values after those, a
// blob between text columns: each row reads whole and nothing leaks into the next.
inline void ExpectNotesReadWhole(torvane::ADO::CADORecordset& recordset) {
  std::string long_note;
  for (int i = 0; i < 5000; ++i) long_note += "é";
  long_note += " end";
  struct Row {
    std::string tag, note, n;
    long photo_size;
  };
  const Row expected[] = {
      {"a tag of well over thirty-two bytes, far past its declared five", long_note, "1", 3},
      {"", "", "2", 0},
      {"Ö", "Ann Ö 😀 山田", "3", 0},
  };
  for (const Row& row : expected) {
    ASSERT_FALSE(recordset.IsEOF()) << row.n;
    std::string text;
    EXPECT_TRUE(recordset.GetFieldValue("tag", text));
    EXPECT_EQ(text, row.tag);
    EXPECT_TRUE(recordset.GetFieldValue("note", text));
    EXPECT_EQ(text.size(), row.note.size()) << "row " << row.n;
    EXPECT_TRUE(text == row.note) << "row " << row.n << " starts " << text.substr(0, 40);
    EXPECT_TRUE(recordset.GetFieldValue("n", text));
    EXPECT_EQ(text, row.n);
    torvane::AdoFieldInfo photo;
    ASSERT_TRUE(recordset.GetFieldInfo(1, photo));
    EXPECT_EQ(photo.actual_size, row.photo_size) << row.n;
    recordset.MoveNext();
  }
  EXPECT_TRUE(recordset.IsEOF());
  EXPECT_EQ(recordset.GetLastError(), 0) << recordset.GetLastErrorString();
}

}  // namespace test
