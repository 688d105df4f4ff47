/*
 * Builds driver connection strings for Access and Excel files, and turns worksheets into tables in
 * a listing. The listing is read to its end into rows held in memory. The caller gets a new cursor
 * over them.
 */
#include "platform/ado/odbc_drivers.h"

#include "platform/ado/connection_string.h"

namespace platform::ado::detail {

std::string AccessDriverString(std::string_view path) {
  return OdbcAttributeText("DRIVER", kAccessDriver) + OdbcAttributeText("DBQ", path);
}

std::string ExcelDriverString(std::string_view path, bool first_row_names) {
  return OdbcAttributeText("DRIVER", kExcelDriver) + OdbcAttributeText("DBQ", path) +
         OdbcAttributeText("FIRSTROWHASNAMES", first_row_names ? "1" : "0") + OdbcAttributeText("READONLY", "1");
}

namespace {

bool IsSheetName(std::string_view name) {
  // The dollar sign stands inside the quotes, so they come off first: 'Second Sheet$' becomes
  // Second Sheet$ and matches.
  if (name.size() > 2 && name.front() == '\'' && name.back() == '\'') name = name.substr(1, name.size() - 2);
  return !name.empty() && name.back() == '$';
}

}  // namespace

std::unique_ptr<Cursor> SheetsAsTables(Cursor& listing, ErrorInfo& error) {
  constexpr size_t kName = 2, kType = 3;  // TABLE_NAME, TABLE_TYPE
  std::vector<std::vector<Variant>> rows;
  std::vector<Variant> row;
  while (listing.Fetch(row, error)) {
    if (row.size() > kType && row[kType].type == VarType::String && row[kType].text == "SYSTEM TABLE" &&
        row[kName].type == VarType::String && IsSheetName(row[kName].text))
      row[kType] = Variant::String("TABLE");
    rows.push_back(std::move(row));
    row.clear();
  }
  // Fetch returns false both at the end and on failure; only the code tells them apart, so error
  // must come in as kOk.
  if (error.code != kOk) return nullptr;
  return std::make_unique<MemoryCursor>(listing.columns(), std::move(rows));
}

}  // namespace platform::ado::detail
