// What the database tests of both builds read from the Access files of tests/data/access/ (see NOTICE there): the
// Users table of node-adodb.mdb, and tables of fruit.mdb opened by name and by query.
#pragma once

#include "tests/core/ado_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace test {

inline std::string AccessFile(const std::string& source_dir, const char* name) {
  return source_dir + "/tests/data/access/" + name;
}

inline Rows AccessUsersRows() {
  return {
      {"1", "Nuintun", "Male", "1989-01-25 00:00:00", "T"},
      {"2", "Angela", "Female", "1988-12-18 00:00:00", "F"},
      {"3", "张三", "男", "1986-12-18 00:00:00", "T"},
  };
}

inline std::vector<std::string> FruitTables() {
  return {"Fruit", "Fruit Salad", "Veggie Salad", "Muffin/Bread", "Dried"};
}

struct FruitQuery {
  const char* source;
  size_t columns;
  Rows first_rows;
  size_t row_count;
};

// Names with blanks and "/", bracketed or not, in another case; statements with bracketed names.
inline std::vector<FruitQuery> FruitQueries() {
  return {
      {"Muffin/Bread", 1, {{"Banana"}, {"Blueberry"}}, 13},
      {"[Fruit Salad]", 1, {{"Apple"}, {"Banana"}}, 18},
      {"fruit salad", 1, {{"Apple"}, {"Banana"}}, 18},
      {"select Fruit, [Vit A] from Fruit where Fiber > 2", 2, {{"Avocado", "20"}, {"Olive", "50"}}, 2},
      {"SELECT fruit FROM [Dried] WHERE fruit = 'Fig'", 1, {{"Fig"}}, 1},
  };
}

// Opens each query and compares its column count, row count and first rows.
inline void ExpectFruitQueries(torvane::ADO::CADORecordset& recordset) {
  for (const auto& c : FruitQueries()) {
    ASSERT_TRUE(recordset.Open(c.source)) << c.source << ": " << recordset.GetLastErrorString();
    EXPECT_EQ(static_cast<size_t>(recordset.GetFieldCount()), c.columns) << c.source;
    auto rows = ReadRows(recordset);
    EXPECT_EQ(rows.size(), c.row_count) << c.source;
    rows.resize(std::min(rows.size(), c.first_rows.size()));
    EXPECT_EQ(rows, c.first_rows) << c.source;
  }
}

}  // namespace test
