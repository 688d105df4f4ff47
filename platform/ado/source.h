// The back ends behind a connection: each kind of data source opens result cursors by query text or table name and
// lists its tables. Internal to the data access layer.
#pragma once

#include "platform/ado/ado_types.h"
#include "platform/ado/variant.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ado::detail {

struct Column {
  std::string name;
  DataType type = adVarWChar;
  long defined_size = 0;
  long attributes = adFldMayBeNull | adFldIsNullable;
};

// One open result, read forward a row at a time.
class Cursor {
 public:
  virtual ~Cursor() = default;
  const std::vector<Column>& columns() const { return columns_; }
  // Reads the next row into values (one per column). False at the end, and also on failure with error filled.
  virtual bool Fetch(std::vector<Variant>& values, ErrorInfo& error) = 0;

 protected:
  std::vector<Column> columns_;
};

// A result held in memory (table listings, worksheets).
class MemoryCursor : public Cursor {
 public:
  MemoryCursor(std::vector<Column> columns, std::vector<std::vector<Variant>> rows)
      : rows_(std::move(rows)) {
    columns_ = std::move(columns);
  }
  bool Fetch(std::vector<Variant>& values, ErrorInfo&) override {
    if (next_ >= rows_.size()) return false;
    values = std::move(rows_[next_++]);
    return true;
  }

 private:
  std::vector<std::vector<Variant>> rows_;
  size_t next_ = 0;
};

class Source {
 public:
  virtual ~Source() = default;
  // The text is a statement or a table name; the source decides which.
  virtual std::unique_ptr<Cursor> Query(std::string_view text, ErrorInfo& error) = 0;
  // Columns TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE, DESCRIPTION; types as "TABLE", "VIEW",
  // "SYSTEM TABLE".
  virtual std::unique_ptr<Cursor> Tables(ErrorInfo& error) = 0;
};

// The columns of a table listing, and one of its rows.
std::vector<Column> TableListColumns();
std::vector<Variant> TableListRow(std::string_view name, std::string_view type);

std::unique_ptr<Source> OpenOdbcSource(const std::string& connection_string, ErrorInfo& error);
std::unique_ptr<Source> OpenAccessSource(const std::string& path, ErrorInfo& error);
std::unique_ptr<Source> OpenExcelSource(const std::string& path, bool first_row_names, ErrorInfo& error);

inline ErrorInfo MakeError(HResult code, std::string source, std::string description) {
  return ErrorInfo{code, std::move(source), std::move(description)};
}

}  // namespace platform::ado::detail
