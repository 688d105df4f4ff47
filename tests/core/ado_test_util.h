// Shared helpers of the database tests: a whole result read as text, and the column descriptions.
#pragma once

#include "torvane/core/recipients/ado_database.h"
#include "torvane/core/recipients/ado_value_text.h"

#include <string>
#include <vector>

namespace test {

using Rows = std::vector<std::vector<std::string>>;

// Every remaining row, each value as text by the value rules (dates in the default format).
inline Rows ReadRows(torvane::ADO::CADORecordset& recordset) {
  Rows rows;
  int count = recordset.GetFieldCount();
  while (!recordset.IsEOF()) {
    std::vector<std::string> row;
    for (int i = 0; i < count; ++i) {
      std::string text;
      recordset.GetFieldValue(i, text);
      row.push_back(text);
    }
    rows.push_back(std::move(row));
    recordset.MoveNext();
  }
  return rows;
}

struct ColumnShape {
  std::string name;
  int type;
  int kind;
  bool operator==(const ColumnShape&) const = default;
};

inline std::vector<ColumnShape> Columns(torvane::ADO::CADORecordset& recordset) {
  std::vector<ColumnShape> columns;
  for (int i = 0; i < recordset.GetFieldCount(); ++i) {
    torvane::AdoFieldInfo info;
    if (recordset.GetFieldInfo(i, info)) columns.push_back({info.name, info.type, torvane::AdoColumnKind(info.type)});
  }
  return columns;
}

inline std::ostream& operator<<(std::ostream& out, const ColumnShape& c) {
  return out << "{" << c.name << ", " << c.type << ", " << c.kind << "}";
}

}  // namespace test
