// The people table of tests/data/odbc/people.sql, which the database tests of both builds read through the SQLite
// ODBC driver: its columns' kinds and every row as text.
#pragma once

#include "tests/core/ado_test_util.h"

#include <string>
#include <vector>

namespace test {

inline std::string PeopleSqlFile(const std::string& source_dir) { return source_dir + "/tests/data/odbc/people.sql"; }

// Column names and kinds (0 text, 1 whole number, 2 real, 3 date): the same through the narrow and the wide calls.
inline std::vector<std::pair<std::string, int>> PeopleColumnKinds() {
  return {{"id", 1},   {"email", 0}, {"name", 0}, {"score", 2}, {"born", 3},  {"seen", 3},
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

}  // namespace test
