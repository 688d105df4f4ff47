// Excel 97-2003 workbooks through freexl: each worksheet is a table named "Sheet1$" (in single quotes when the name
// holds other characters than letters, digits and "_"), its first row the column names unless told otherwise.
#include "platform/ado/source.h"
#include "platform/ado/table_query.h"
#include "platform/text.h"

#include <freexl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>

namespace platform::ado::detail {

namespace {

constexpr const char* kExcelSource = "Microsoft JET Database Engine";

// Owns the freexl handle and closes it when destroyed. It is held through a unique_ptr because a
// copy would close the same handle twice.
struct Workbook {
  const void* handle = nullptr;
  ~Workbook() {
    if (handle) freexl_close(handle);
  }
};

// "Sheet1" becomes "Sheet1$" and "My List" becomes "'My List$'". Bytes from 0x80 up count as
// letters, so accented names get no quotes because of them.
std::string TableNameOf(const std::string& sheet) {
  bool plain = !sheet.empty();
  for (char c : sheet) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  static_cast<unsigned char>(c) >= 0x80;
    plain = plain && letter;
  }
  return plain ? sheet + "$" : "'" + sheet + "$'";
}

// A table name as a query writes it, without the single quotes and the trailing "$".
std::string SheetOf(std::string_view table) {
  // The quotes must go first, because the "$" stands inside them: "'My List$'" becomes "My List$"
  // and then "My List".
  if (table.size() >= 2 && table.front() == '\'' && table.back() == '\'') table = table.substr(1, table.size() - 2);
  if (!table.empty() && table.back() == '$') table.remove_suffix(1);
  return std::string(table);
}

// One cell as freexl gives it.
Variant CellValue(const FreeXL_CellValue& cell) {
  switch (cell.type) {
    case FREEXL_CELL_INT: return Variant::Integer(VarType::I4, cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return Variant::Real(VarType::R8, cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
      // Empty text becomes Null, so a line holding nothing else counts as blank in ReadSheet.
      return cell.value.text_value && *cell.value.text_value ? Variant::String(cell.value.text_value)
                                                             : Variant::Null();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: {
      double date = 0;
      // freexl hands dates over as text. Text that does not parse is kept as a string, which makes
      // TypeColumn treat the whole column as text.
      if (cell.value.text_value && ParseOleDate(cell.value.text_value, date)) return Variant::Real(VarType::Date, date);
      return cell.value.text_value ? Variant::String(cell.value.text_value) : Variant::Null();
    }
    default: return Variant::Null();
  }
}

std::string TextOf(const Variant& v) {
  char buffer[64];
  switch (v.type) {
    case VarType::I4: return std::to_string(v.integer);
    // Fifteen significant digits hide binary rounding, so 0.1 prints as "0.1", and a whole 42.0
    // prints as "42".
    case VarType::R8: std::snprintf(buffer, sizeof buffer, "%.15g", v.real); return buffer;
    case VarType::Date: {
      DateParts p;
      if (!OleDateToParts(v.real, p)) return {};
      // A value without a fraction has no time of day, so only the date is written.
      if (v.real == std::trunc(v.real))
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", p.year, p.month, p.day);
      else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                      p.minute, p.second);
      return buffer;
    }
    default: return v.text;
  }
}

// A column's type from all its values: integers when every number is a whole one within 32 bits, reals for other
// numbers, dates, and text for text or a mix (the other values then read as their text, so none is lost).
void TypeColumn(Column& column, std::vector<std::vector<Variant>>& rows, size_t index) {
  bool text = false, number = false, real = false, date = false;
  for (const auto& row : rows) {
    const Variant& v = row[index];
    if (v.type == VarType::String) text = true;
    else if (v.type == VarType::Date) date = true;
    else if (v.type == VarType::I4) number = true;
    else if (v.type == VarType::R8) {
      number = true;
      // 3 and 4.0 stay an integer column, while 3 and 4.5 make it real. The limit is the same on
      // both sides, so -2147483648.0 also counts as real.
      if (v.real != std::trunc(v.real) || std::fabs(v.real) > 2147483647.0) real = true;
    }
  }
  // Null cells belong to no kind: they do not disturb a column's type, and a column with nothing
  // else has 0 kinds and ends up as text.
  int kinds = (text ? 1 : 0) + (number ? 1 : 0) + (date ? 1 : 0);
  if (kinds == 1 && number) {
    column.type = real ? adDouble : adInteger;
    column.defined_size = real ? 8 : 4;
    column.attributes |= adFldFixed;
    // Brings the stored values in line with the type just declared. The cast to integer loses
    // nothing, since every real was found whole and within range above.
    for (auto& row : rows) {
      Variant& v = row[index];
      if (real && v.type == VarType::I4) v = Variant::Real(VarType::R8, static_cast<double>(v.integer));
      if (!real && v.type == VarType::R8) v = Variant::Integer(VarType::I4, static_cast<std::int64_t>(v.real));
    }
    return;
  }
  if (kinds == 1 && date) {
    column.type = adDate;
    column.defined_size = 8;
    column.attributes |= adFldFixed;
    return;
  }
  column.type = adVarWChar;
  column.defined_size = 255;
  // In a mixed column the number 42 becomes "42" and a date its written form, while nulls stay
  // null. The size of 255 above is only declared; longer text is not cut here.
  for (auto& row : rows) {
    Variant& v = row[index];
    if (!v.IsNull() && v.type != VarType::String) v = Variant::String(TextOf(v));
  }
}

// Serves one open workbook. The sheet names are read once on construction, while each Query loads
// its whole worksheet into memory again before the query runs on it.
class ExcelSource : public Source {
 public:
  ExcelSource(std::unique_ptr<Workbook> book, bool first_row_names)
      : book_(std::move(book)), first_row_names_(first_row_names) {
    unsigned count = 0;
    // If this call fails, count stays 0 and the workbook simply shows no sheets.
    freexl_get_info(book_->handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned short i = 0; i < count; ++i) {
      const char* name = nullptr;
      if (freexl_get_worksheet_name(book_->handle, i, &name) == FREEXL_OK && name) sheets_.push_back(name);
    }
  }

  std::unique_ptr<Cursor> Query(std::string_view text, ErrorInfo& error) override {
    TableQuery query;
    std::string message;
    std::string_view trimmed = TrimBlanksAndLineBreaks(text);
    // Tells a bare table name from a statement: "[Sheet1$]", "Sheet1$" and "'My List$'" are names,
    // while "SELECT * FROM [Sheet1$]" meets none of the tests and goes to the parser.
    bool table_name = !trimmed.empty() && (trimmed.front() == '[' || trimmed.back() == '$' ||
                                           (trimmed.size() > 2 && trimmed.substr(trimmed.size() - 2) == "$'"));
    if (!table_name) {
      if (!ParseTableQuery(trimmed, query, message)) {
        error = MakeError(kErrCommandErrors, kExcelSource, "Syntax error in query: " + message);
        return nullptr;
      }
    } else {  // a table name
      query.all_columns = true;
      query.table = trimmed.size() > 1 && trimmed.front() == '[' && trimmed.back() == ']'
                        ? std::string(trimmed.substr(1, trimmed.size() - 2))
                        : std::string(trimmed);
    }
    std::vector<Column> columns;
    std::vector<std::vector<Variant>> rows;
    if (!ReadSheet(query.table, columns, rows, error)) return nullptr;
    std::unique_ptr<Cursor> cursor;
    if (!RunTableQuery(query, columns, std::move(rows), cursor, message)) {
      error = MakeError(kErrCommandErrors, kExcelSource, message);
      return nullptr;
    }
    return cursor;
  }

  std::unique_ptr<Cursor> Tables(ErrorInfo&) override {
    std::vector<std::vector<Variant>> rows;
    // The names are listed in a form Query recognises as a table name, so a caller can pass a
    // listed name straight back.
    for (const auto& sheet : sheets_) rows.push_back(TableListRow(TableNameOf(sheet), "TABLE"));
    return std::make_unique<MemoryCursor>(TableListColumns(), std::move(rows));
  }

 private:
  // Finds the sheet without regard to case, names the columns, loads the rows that are not blank,
  // and types the columns last. Both failures return before anything is added to columns or rows.
  bool ReadSheet(const std::string& table, std::vector<Column>& columns, std::vector<std::vector<Variant>>& rows,
                 ErrorInfo& error) {
    std::string wanted = SheetOf(table);
    unsigned short index = 0;
    while (index < sheets_.size() && !EqualsNoCase(sheets_[index], wanted)) ++index;
    // A worksheet is named with its "$"; a name without it is not a worksheet.
    if (index == sheets_.size() || table.empty() || (table.back() != '$' && table.back() != '\'')) {
      error = MakeError(kErrNoTable, kExcelSource,
                        "The workbook has no worksheet \"" + table +
                            "\"; worksheets are named like [Sheet1$].");
      return false;
    }
    unsigned row_count = 0;
    unsigned short column_count = 0;
    // The sheet must be selected first: freexl's dimensions and cell values refer to the active
    // worksheet.
    if (freexl_select_active_worksheet(book_->handle, index) != FREEXL_OK ||
        freexl_worksheet_dimensions(book_->handle, &row_count, &column_count) != FREEXL_OK) {
      error = MakeError(kErrFail, kExcelSource, "The worksheet \"" + table + "\" cannot be read.");
      return false;
    }
    unsigned first = 0;
    for (unsigned short c = 0; c < column_count; ++c) {
      Column column;
      // The fallback name counts from 1, so the third column is "F3"; it stays when names are not
      // wanted or the heading cell is empty.
      column.name = "F";
      column.name += std::to_string(c + 1);
      FreeXL_CellValue cell;
      if (first_row_names_ && row_count > 0 && freexl_get_cell_value(book_->handle, 0, c, &cell) == FREEXL_OK) {
        std::string name = TextOf(CellValue(cell));
        if (!name.empty()) column.name = name;
      }
      columns.push_back(std::move(column));
    }
    // Skips the heading line; a sheet without rows has none to skip.
    if (first_row_names_ && row_count > 0) first = 1;
    for (unsigned r = first; r < row_count; ++r) {
      std::vector<Variant> row(column_count);
      bool empty = true;
      for (unsigned short c = 0; c < column_count; ++c) {
        FreeXL_CellValue cell;
        // A cell that cannot be read keeps its default value and does not count as content, so it
        // alone does not keep a line.
        if (freexl_get_cell_value(book_->handle, r, c, &cell) != FREEXL_OK) continue;
        row[c] = CellValue(cell);
        empty = empty && row[c].IsNull();
      }
      if (!empty) rows.push_back(std::move(row));  // blank lines hold no recipient
    }
    // Typing waits until all rows are in, because a single text cell at the bottom changes the
    // whole column. Every row has column_count values, so the index fits each of them.
    for (size_t c = 0; c < columns.size(); ++c) TypeColumn(columns[c], rows, c);
    return true;
  }

  std::unique_ptr<Workbook> book_;
  bool first_row_names_;
  // ReadSheet passes a position in this list to freexl as the worksheet index.
  std::vector<std::string> sheets_;
};

// Gives the clause that follows "cannot be read because" in OpenExcelSource's message.
std::string FreexlProblem(int code) {
  switch (code) {
    case FREEXL_FILE_NOT_FOUND: return "the file cannot be opened";
    case FREEXL_INSUFFICIENT_MEMORY: return "there is not enough memory";
    case FREEXL_CRAFTED_FILE: return "it is severely damaged";
    default: return "it is not an Excel 97-2003 workbook, or it is damaged (freexl error " + std::to_string(code) + ")";
  }
}

}  // namespace

std::unique_ptr<Source> OpenExcelSource(const std::string& path, bool first_row_names, ErrorInfo& error) {
  struct stat info {};
  // A missing path or a directory gets its own message here, before freexl is asked.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = MakeError(kErrFail, kExcelSource, "Could not find file '" + path + "'.");
    return nullptr;
  }
  auto book = std::make_unique<Workbook>();
  int rc = freexl_open(path.c_str(), &book->handle);
  if (rc != FREEXL_OK) {
    // A failed open can still leave a handle. It is closed here and set to null, so that
    // Workbook's destructor does not close it a second time.
    if (book->handle) freexl_close(book->handle);
    book->handle = nullptr;
    error = MakeError(kErrFail, kExcelSource,
                      "External table is not in the expected format: '" + path + "' cannot be read because " +
                          FreexlProblem(rc) + ".");
    return nullptr;
  }
  return std::make_unique<ExcelSource>(std::move(book), first_row_names);
}

}  // namespace platform::ado::detail
