// Access databases through mdbtools: tables and saved queries from the catalog, statements through its SQL engine.
#include "platform/ado/source.h"
#include "platform/text.h"

#include <mdbsql.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace platform::ado::detail {

namespace {

constexpr const char* kAccessSource = "Microsoft JET Database Engine";
constexpr size_t kBindSize = 65536;  // longest text or memo value read whole
// mdbtools writes dates as text in this form, and ValueOf parses that text back into a date.
constexpr const char* kDateFormat = "%Y-%m-%d %H:%M:%S";

// Owns a database handle; the null check lets it be destroyed after a failed mdb_open.
struct Handle {
  MdbHandle* mdb = nullptr;
  ~Handle() {
    if (mdb) mdb_close(mdb);
  }
};

// Owns one SQL engine with its own database handle. mdb_sql_init may give null, so Query tests sql
// before using it.
struct Sql {
  MdbSQL* sql = mdb_sql_init();
  ~Sql() {
    if (!sql) return;
    mdb_sql_reset(sql);  // frees the query's tables, columns and conditions
    mdb_sql_exit(sql);   // and closes its database handle
  }
};

// These settings belong to a single handle, so the catalog's handle and the one each query opens
// both need them, the latter before its statement runs. Booleans must come as numbers because
// ValueOf takes every text but "0" as true.
void ReadFormats(MdbHandle* mdb) {
  mdb_set_date_fmt(mdb, kDateFormat);
  mdb_set_shortdate_fmt(mdb, kDateFormat);
  mdb_set_boolean_fmt_numbers(mdb);
  mdb_set_bind_size(mdb, kBindSize);
}

// mdbtools follows a table's page usage map without looking: a damaged table whose map cannot be read would crash
// the first row fetch. Such a table is refused before any row is read.
bool TableReadable(MdbCatalogEntry* entry) {
  // The definition is read only for this test and freed again; the entry stays with the caller.
  MdbTableDef* table = mdb_read_table(entry);
  bool readable = table && table->usage_map && table->map_sz > 0;
  if (table) mdb_free_tabledef(table);
  return readable;
}

// Reading the catalog means fetching rows of MSysObjects, so that table needs the same test first.
// No catalog exists yet to look it up in, hence an entry filled in by hand.
bool CatalogReadable(MdbHandle* mdb) {
  MdbCatalogEntry entry{};
  entry.mdb = mdb;
  entry.object_type = MDB_TABLE;
  entry.table_pg = 2;  // the system catalog's first page in every Jet and ACE file
  std::snprintf(entry.object_name, sizeof entry.object_name, "%s", "MSysObjects");
  return TableReadable(&entry);
}

// Types without a case of their own, plain text among them, are reported as text, which ValueOf
// passes on unchanged.
DataType TypeOf(int mdb_type) {
  switch (mdb_type) {
    case MDB_BOOL: return adBoolean;
    case MDB_BYTE: return adUnsignedTinyInt;
    case MDB_INT: return adSmallInt;
    case MDB_LONGINT:
    case MDB_COMPLEX: return adInteger;
    case MDB_MONEY: return adCurrency;
    case MDB_FLOAT: return adSingle;
    case MDB_DOUBLE: return adDouble;
    case MDB_DATETIME: return adDate;
    case MDB_BINARY: return adVarBinary;
    case MDB_OLE: return adLongVarBinary;
    case MDB_MEMO: return adLongVarWChar;
    case MDB_REPID: return adGUID;
    case MDB_NUMERIC: return adNumeric;
    default: return adVarWChar;
  }
}

// One value from the text mdbtools binds it as; "" is NULL for everything but text.
Variant ValueOf(DataType type, const char* bound) {
  // A missing value counts as empty text: text and GUID columns give "", the others NULL.
  std::string_view text = bound ? std::string_view(bound) : std::string_view();
  if (type == adVarWChar || type == adLongVarWChar || type == adGUID) return Variant::String(std::string(text));
  if (text.empty()) return Variant::Null();
  std::string copy(text);
  switch (type) {
    case adBoolean: return Variant::Bool(copy != "0");
    case adUnsignedTinyInt: return Variant::Integer(VarType::UI1, std::strtoll(copy.c_str(), nullptr, 10));
    case adSmallInt: return Variant::Integer(VarType::I2, std::strtoll(copy.c_str(), nullptr, 10));
    case adInteger: return Variant::Integer(VarType::I4, std::strtoll(copy.c_str(), nullptr, 10));
    case adSingle: return Variant::Real(VarType::R4, std::strtod(copy.c_str(), nullptr));
    case adDouble: return Variant::Real(VarType::R8, std::strtod(copy.c_str(), nullptr));
    case adCurrency: {
      Decimal d;
      // An amount that fits 64 bits with at most four decimals is scaled in integers and stays
      // exact; anything else goes through a double and is rounded to four decimals.
      if (!ParseDecimal(copy, d) || d.hi32 != 0 || d.scale > 4) {
        return Variant::Currency(static_cast<std::int64_t>(std::llround(std::strtod(copy.c_str(), nullptr) * 1e4)));
      }
      auto amount = static_cast<std::int64_t>(d.lo64);
      // Currency counts ten-thousandths: 12.5 held as 125 with scale 1 is multiplied by ten three
      // times, giving 125000.
      for (int s = d.scale; s < 4; ++s) amount *= 10;
      return Variant::Currency(d.negative ? -amount : amount);
    }
    case adNumeric: {
      Decimal d;
      if (ParseDecimal(copy, d)) return Variant::FromDecimal(d);
      return Variant::Real(VarType::R8, std::strtod(copy.c_str(), nullptr));
    }
    case adDate: {
      double date = 0;
      if (ParseOleDate(copy, date)) return Variant::Real(VarType::Date, date);
      // A date that does not parse is handed on as its text rather than lost.
      return Variant::String(copy);
    }
    default: return Variant::Bytes(std::vector<std::uint8_t>(copy.begin(), copy.end()));
  }
}

// Runs over the rows of one executed statement. It owns the Sql because the table, the column list
// and the bound values that Fetch reads all live inside it. The constructor fixes the column
// types, and Fetch converts each bound text by them.
class AccessCursor : public Cursor {
 public:
  explicit AccessCursor(std::unique_ptr<Sql> sql) : sql_(std::move(sql)) {
    MdbSQL* s = sql_->sql;
    MdbTableDef* table = s->cur_table;
    bool jet3 = s->mdb->f->jet_version == MDB_VER_JET3;
    for (unsigned i = 0; i < s->num_columns; ++i) {
      auto* sql_column = static_cast<MdbSQLColumn*>(g_ptr_array_index(s->columns, i));
      Column column;
      column.name = sql_column->name ? sql_column->name : "";
      MdbColumn* found = nullptr;
      // The statement may spell a column in another case than the table does. With no match the
      // column keeps its default type and size.
      for (unsigned j = 0; table && j < table->num_cols; ++j) {
        auto* c = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, j));
        if (EqualsNoCase(c->name, column.name)) found = c;
      }
      // A count has no table column behind it, so it gets the name Jet gives an unnamed expression
      // and an integer type.
      if (s->sel_count) {
        column.name = "Expr1000";
        column.type = adInteger;
        column.defined_size = 4;
        column.attributes = adFldFixed;
      } else if (found) {
        column.type = TypeOf(found->col_type);
        bool text = found->col_type == MDB_TEXT;
        // Later formats than Jet 3 store text in two-byte units and give col_size in bytes: 100
        // there means 50 characters, while in Jet 3 it means 100.
        column.defined_size = text && !jet3 ? found->col_size / 2 : found->col_size;
        if (found->col_type == MDB_MEMO || found->col_type == MDB_OLE) {
          column.defined_size = 1073741823;
          column.attributes |= adFldLong;
        }
        if (found->is_fixed) column.attributes |= adFldFixed;
      }
      columns_.push_back(std::move(column));
    }
  }

  bool Fetch(std::vector<Variant>& values, ErrorInfo&) override {
    MdbSQL* s = sql_->sql;
    if (!s->cur_table || !mdb_sql_fetch_row(s, s->cur_table)) return false;
    values.resize(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) {
      // A column beyond the bound values is read as a missing one.
      const char* bound = i < s->bound_values->len ? static_cast<const char*>(g_ptr_array_index(s->bound_values, i))
                                                  : nullptr;
      values[i] = ValueOf(columns_[i].type, bound);
    }
    return true;
  }

 private:
  std::unique_ptr<Sql> sql_;
};

// The table an unknown-type text names, or "" when the text is a statement.
std::string TableNamed(std::string_view text) {
  // "[Order Details]" gives "Order Details". Brackets are tested first, so a bracketed name may
  // begin with "select".
  if (text.size() > 2 && text.front() == '[' && text.back() == ']') return std::string(text.substr(1, text.size() - 2));
  // The white space after the word matters: "selections" is still a table name.
  if (StartsWithNoCase(text, "select") && text.size() > 6 && (text[6] == ' ' || text[6] == '\t' || text[6] == '\n'))
    return {};
  return std::string(text);
}

// The name after the first FROM of a statement, bracketed or bare; "" when there is none.
std::string TableAfterFrom(std::string_view statement) {
  for (size_t i = 0; i + 5 < statement.size(); ++i) {
    bool word_start = i == 0 || statement[i - 1] == ' ' || statement[i - 1] == '\t' || statement[i - 1] == '\n';
    if (!word_start || !EqualsNoCase(statement.substr(i, 4), "from")) continue;
    std::string_view rest = TrimBlanksAndLineBreaks(statement.substr(i + 4));
    if (rest.size() == statement.size() - i - 4) continue;  // "fromage"
    if (!rest.empty() && rest.front() == '[') {
      // From "[Order Details] where" the closing bracket is at 14, so the 13 characters after the
      // opening one are the name.
      size_t end = rest.find(']');
      return end == std::string_view::npos ? std::string() : std::string(rest.substr(1, end - 1));
    }
    // A bare name ends at white space or a semicolon, so "Orders;" gives "Orders"; with neither,
    // the rest of the statement is the name.
    size_t end = rest.find_first_of(" \t\r\n;");
    return std::string(rest.substr(0, end));
  }
  return {};
}

// Keeps one handle for catalog lookups and lets each query open the file again by path_, so a
// cursor shares no handle with the source or with another cursor.
class AccessSource : public Source {
 public:
  AccessSource(std::string path, std::unique_ptr<Handle> handle) : path_(std::move(path)), handle_(std::move(handle)) {}

  std::unique_ptr<Cursor> Query(std::string_view text, ErrorInfo& error) override {
    std::string table = TableNamed(text);
    // The brackets let a table name hold spaces or be a reserved word.
    std::string statement = table.empty() ? std::string(text) : "SELECT * FROM [" + table + "]";
    std::string from = table.empty() ? TableAfterFrom(statement) : table;
    // This test comes before the engine touches the table. A name not in the catalog passes here
    // and is sorted out after the statement fails.
    if (MdbCatalogEntry* entry = FindTable(from); entry && !TableReadable(entry)) {
      error = MakeError(kErrFail, kAccessSource, "The table '" + from + "' in '" + path_ + "' is damaged.");
      return nullptr;
    }
    auto sql = std::make_unique<Sql>();
    if (!sql->sql || !mdb_sql_open(sql->sql, path_.data())) {
      error = MakeError(kErrFail, kAccessSource, "The database '" + path_ + "' cannot be opened again.");
      return nullptr;
    }
    ReadFormats(sql->sql->mdb);
    if (!mdb_sql_run_query(sql->sql, statement.c_str()) || mdb_sql_has_error(sql->sql)) {
      std::string message = mdb_sql_last_error(sql->sql);
      // The engine's failure is split by a second lookup: a name absent from the catalog is
      // reported as a missing table, the rest as a syntax error with the engine's own message.
      if (!from.empty() && !FindTable(from)) {
        error = MakeError(kErrNoTable, kAccessSource,
                          "The database engine cannot find the input table or query '" + from +
                              "'. Make sure it exists and that its name is spelled correctly.");
      } else {
        error = MakeError(kErrCommandErrors, kAccessSource,
                          "Syntax error in query \"" + std::string(text) + "\"" +
                              (message.empty() ? std::string(".") : ": " + message));
      }
      return nullptr;
    }
    return std::make_unique<AccessCursor>(std::move(sql));
  }

  // Reads the catalog again with every object type, since the other lookups load tables only. The
  // rows are built in memory, so the cursor needs nothing from the handle afterwards.
  std::unique_ptr<Cursor> Tables(ErrorInfo& error) override {
    if (!mdb_read_catalog(handle_->mdb, MDB_ANY)) {
      error = MakeError(kErrFail, kAccessSource, "The list of tables in '" + path_ + "' cannot be read.");
      return nullptr;
    }
    std::vector<std::vector<Variant>> rows;
    for (unsigned i = 0; i < handle_->mdb->num_catalog; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(handle_->mdb->catalog, i));
      const char* type = nullptr;
      if (entry->object_type == MDB_TABLE) type = mdb_is_system_table(entry) ? "SYSTEM TABLE" : "TABLE";
      else if (entry->object_type == MDB_QUERY) type = "VIEW";
      else if (entry->object_type == MDB_LINKED_TABLE) type = "LINK";
      // Objects with no type set above, such as forms and reports, are left out.
      if (type) rows.push_back(TableListRow(entry->object_name, type));
    }
    return std::make_unique<MemoryCursor>(TableListColumns(), std::move(rows));
  }

 private:
  // Each call reloads the handle's catalog and frees the entries of the one before, so a returned
  // entry must be used before the next call here or to Tables.
  MdbCatalogEntry* FindTable(const std::string& name) {
    if (name.empty() || !mdb_read_catalog(handle_->mdb, MDB_TABLE)) return nullptr;
    for (unsigned i = 0; i < handle_->mdb->num_catalog; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(handle_->mdb->catalog, i));
      if (EqualsNoCase(entry->object_name, name)) return entry;
    }
    return nullptr;
  }

  std::string path_;
  std::unique_ptr<Handle> handle_;
};

// The file starts with a Jet or ACE signature and is whole pages long.
bool LooksLikeAccess(const std::string& path, long long size) {
  std::ifstream in(path, std::ios::binary);
  char head[0x20] = {};
  // A file shorter than 32 bytes fails this read and is refused.
  if (!in.read(head, sizeof head)) return false;
  std::string_view name(head + 4, 15);
  if (name != "Standard Jet DB" && name != "Standard ACE DB") return false;
  // The byte at 0x14 is the format version: 0 is Jet 3 with 2048-byte pages, later ones use 4096.
  // The catalog starts on page 2, the third page, so the file needs at least 6144 or 12288 bytes.
  long long page = head[0x14] == 0 ? 2048 : 4096;
  return size >= 3 * page && size % page == 0;
}

}  // namespace

// Goes from cheap tests to costly ones: a regular file, signature and size, opening, then the
// catalog. Each failure fills error and returns null, and the Handle closes whatever was opened.
std::unique_ptr<Source> OpenAccessSource(const std::string& path, ErrorInfo& error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = MakeError(kErrFail, kAccessSource, "Could not find file '" + path + "'.");
    return nullptr;
  }
  if (!LooksLikeAccess(path, static_cast<long long>(info.st_size))) {
    error = MakeError(kErrFail, kAccessSource, "Unrecognized database format '" + path + "'.");
    return nullptr;
  }
  auto handle = std::make_unique<Handle>();
  handle->mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
  if (!handle->mdb) {
    error = MakeError(kErrFail, kAccessSource, "The database '" + path + "' cannot be opened; it may be damaged.");
    return nullptr;
  }
  ReadFormats(handle->mdb);
  // The order matters: CatalogReadable must pass before mdb_read_catalog fetches the first catalog
  // row.
  if (!CatalogReadable(handle->mdb) || !mdb_read_catalog(handle->mdb, MDB_TABLE)) {
    error = MakeError(kErrFail, kAccessSource, "The database '" + path + "' has no readable catalog.");
    return nullptr;
  }
  return std::make_unique<AccessSource>(path, std::move(handle));
}

}  // namespace platform::ado::detail
