// Any ODBC data source through unixODBC.
#include "platform/ado/source.h"
#include "platform/ado/text.h"

#include <sql.h>
#include <sqlext.h>

#include <climits>
#include <cstring>

namespace platform::ado::detail {

namespace {

constexpr const char* kOdbcSource = "Microsoft OLE DB Provider for ODBC Drivers";

// The diagnostic records of a handle as one error. Missing tables and bad statements get their own codes.
ErrorInfo Diagnostics(SQLSMALLINT handle_type, SQLHANDLE handle, std::string_view context) {
  ErrorInfo error{kErrFail, kOdbcSource, {}};
  SQLCHAR state[6] = {};
  SQLCHAR message[1024];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  for (SQLSMALLINT i = 1; SQLGetDiagRec(handle_type, handle, i, state, &native, message, sizeof message, &length) ==
                          SQL_SUCCESS;
       ++i) {
    if (!error.description.empty()) error.description += " ";
    error.description += reinterpret_cast<const char*>(message);
    if (i == 1) {
      std::string_view s(reinterpret_cast<const char*>(state));
      if (s == "42S02") error.code = kErrNoTable;
      else if (s == "42000" || s == "42S22") error.code = kErrCommandErrors;
    }
  }
  if (error.description.empty()) error.description = std::string(context) + " failed.";
  return error;
}

// Environment and connection, freed when the last user goes.
struct Link {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;
  char quote = '"';  // the source's identifier quote; 0 when it has none
  ~Link() {
    if (connected) SQLDisconnect(dbc);
    if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
};

struct Statement {
  SQLHSTMT handle = SQL_NULL_HSTMT;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() {
    if (handle != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, handle);
  }
};

enum class Fetch { Text, Bit, Integer, Unsigned, Real32, Real64, Numeric, Timestamp, Time, Binary };

struct ColumnReader {
  Fetch fetch = Fetch::Text;
  VarType var = VarType::String;
};

// The ADO type of an ODBC column and how its values are read.
ColumnReader Classify(SQLSMALLINT sql_type, bool is_unsigned, DataType& type) {
  switch (sql_type) {
    case SQL_CHAR: type = adChar; return {};
    case SQL_VARCHAR: type = adVarChar; return {};
    case SQL_LONGVARCHAR: type = adLongVarChar; return {};
    case SQL_WCHAR: type = adWChar; return {};
    case SQL_WVARCHAR: type = adVarWChar; return {};
    case SQL_WLONGVARCHAR: type = adLongVarWChar; return {};
    case SQL_GUID: type = adGUID; return {};
    case SQL_BIT: type = adBoolean; return {Fetch::Bit, VarType::Bool};
    case SQL_TINYINT:
      type = is_unsigned ? adUnsignedTinyInt : adTinyInt;
      return {Fetch::Integer, is_unsigned ? VarType::UI1 : VarType::I1};
    case SQL_SMALLINT:
      type = is_unsigned ? adUnsignedSmallInt : adSmallInt;
      return {Fetch::Integer, is_unsigned ? VarType::UI2 : VarType::I2};
    case SQL_INTEGER:
      type = is_unsigned ? adUnsignedInt : adInteger;
      return {Fetch::Integer, is_unsigned ? VarType::UI4 : VarType::I4};
    case SQL_BIGINT:
      type = is_unsigned ? adUnsignedBigInt : adBigInt;
      return {is_unsigned ? Fetch::Unsigned : Fetch::Integer, is_unsigned ? VarType::UI8 : VarType::I8};
    case SQL_REAL: type = adSingle; return {Fetch::Real32, VarType::R4};
    case SQL_FLOAT:
    case SQL_DOUBLE: type = adDouble; return {Fetch::Real64, VarType::R8};
    case SQL_DECIMAL:
    case SQL_NUMERIC: type = adNumeric; return {Fetch::Numeric, VarType::Decimal};
    case SQL_TYPE_DATE:
    case SQL_DATE: type = adDBDate; return {Fetch::Timestamp, VarType::Date};
    case SQL_TYPE_TIME:
    case SQL_TIME: type = adDBTime; return {Fetch::Time, VarType::Date};
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: type = adDBTimeStamp; return {Fetch::Timestamp, VarType::Date};
    case SQL_BINARY: type = adBinary; return {Fetch::Binary, VarType::Bytes};
    case SQL_VARBINARY: type = adVarBinary; return {Fetch::Binary, VarType::Bytes};
    case SQL_LONGVARBINARY: type = adLongVarBinary; return {Fetch::Binary, VarType::Bytes};
    default: type = adVarWChar; return {};  // anything else is read as text
  }
}

class OdbcCursor : public Cursor {
 public:
  OdbcCursor(std::shared_ptr<Link> link, std::unique_ptr<Statement> statement)
      : link_(std::move(link)), statement_(std::move(statement)) {}

  // Reads the column descriptions; renames the ODBC table-list columns to the OLE DB ones when asked.
  bool Describe(ErrorInfo& error, bool table_list) {
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(statement_->handle, &count))) {
      error = Diagnostics(SQL_HANDLE_STMT, statement_->handle, "Reading the columns");
      return false;
    }
    static const char* kTableListNames[] = {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE",
                                            "DESCRIPTION"};
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
      SQLCHAR name[512] = {};
      SQLSMALLINT name_length = 0, sql_type = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      SQLDescribeCol(statement_->handle, i, name, sizeof name, &name_length, &sql_type, &size, &digits, &nullable);
      SQLLEN is_unsigned = SQL_FALSE;
      SQLColAttribute(statement_->handle, i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &is_unsigned);
      Column column;
      column.name = table_list && i <= 5 ? kTableListNames[i - 1] : reinterpret_cast<const char*>(name);
      readers_.push_back(Classify(sql_type, is_unsigned == SQL_TRUE, column.type));
      column.defined_size = size > static_cast<SQLULEN>(LONG_MAX) ? LONG_MAX : static_cast<long>(size);
      column.attributes = nullable == SQL_NO_NULLS ? 0 : adFldMayBeNull | adFldIsNullable;
      if (readers_.back().fetch != Fetch::Text && readers_.back().fetch != Fetch::Binary &&
          readers_.back().fetch != Fetch::Numeric)
        column.attributes |= adFldFixed;
      if (sql_type == SQL_LONGVARCHAR || sql_type == SQL_WLONGVARCHAR || sql_type == SQL_LONGVARBINARY)
        column.attributes |= adFldLong;
      columns_.push_back(std::move(column));
    }
    return true;
  }

  bool Fetch(std::vector<Variant>& values, ErrorInfo& error) override {
    SQLRETURN rc = SQLFetch(statement_->handle);
    if (rc == SQL_NO_DATA) return false;
    if (!SQL_SUCCEEDED(rc)) {
      error = Diagnostics(SQL_HANDLE_STMT, statement_->handle, "Reading a row");
      return false;
    }
    values.resize(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (!Read(static_cast<SQLUSMALLINT>(i + 1), readers_[i], values[i])) {
        error = Diagnostics(SQL_HANDLE_STMT, statement_->handle, "Reading a value");
        return false;
      }
    }
    return true;
  }

 private:
  bool Read(SQLUSMALLINT column, const ColumnReader& reader, Variant& value) {
    SQLHSTMT h = statement_->handle;
    SQLLEN indicator = 0;
    SQLRETURN rc = SQL_SUCCESS;
    switch (reader.fetch) {
      case Fetch::Text: {
        std::string& data = value.text;  // reuses the previous row's buffer
        data.clear();
        if (!ReadLong(column, SQL_C_CHAR, data, indicator)) return false;
        if (indicator == SQL_NULL_DATA) break;
        value.type = VarType::String;
        return true;
      }
      case Fetch::Numeric:
      case Fetch::Binary: {
        std::string data;
        if (!ReadLong(column, reader.fetch == Fetch::Binary ? SQL_C_BINARY : SQL_C_CHAR, data, indicator)) return false;
        if (indicator == SQL_NULL_DATA) break;
        if (reader.fetch == Fetch::Binary) {
          value = Variant::Bytes(std::vector<std::uint8_t>(data.begin(), data.end()));
        } else {
          Decimal d;
          if (ParseDecimal(TrimBlanks(data), d)) value = Variant::FromDecimal(d);
          else value = Variant::Real(VarType::R8, std::strtod(data.c_str(), nullptr));  // past DECIMAL's range
        }
        return true;
      }
      case Fetch::Bit: {
        unsigned char bit = 0;
        rc = SQLGetData(h, column, SQL_C_BIT, &bit, sizeof bit, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) value = Variant::Bool(bit != 0);
        break;
      }
      case Fetch::Integer: {
        SQLBIGINT number = 0;
        rc = SQLGetData(h, column, SQL_C_SBIGINT, &number, sizeof number, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) value = Variant::Integer(reader.var, number);
        break;
      }
      case Fetch::Unsigned: {
        SQLUBIGINT number = 0;
        rc = SQLGetData(h, column, SQL_C_UBIGINT, &number, sizeof number, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA)
          value = Variant::Integer(reader.var, static_cast<std::int64_t>(number));
        break;
      }
      case Fetch::Real32: {
        float number = 0;
        rc = SQLGetData(h, column, SQL_C_FLOAT, &number, sizeof number, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) value = Variant::Real(VarType::R4, number);
        break;
      }
      case Fetch::Real64: {
        double number = 0;
        rc = SQLGetData(h, column, SQL_C_DOUBLE, &number, sizeof number, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) value = Variant::Real(VarType::R8, number);
        break;
      }
      case Fetch::Timestamp: {
        SQL_TIMESTAMP_STRUCT t{};
        rc = SQLGetData(h, column, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA)
          value = Variant::Real(VarType::Date, OleDateFromParts(t.year, t.month, t.day, t.hour, t.minute, t.second));
        break;
      }
      case Fetch::Time: {
        SQL_TIME_STRUCT t{};
        rc = SQLGetData(h, column, SQL_C_TYPE_TIME, &t, sizeof t, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA)
          value = Variant::Real(VarType::Date, (t.hour * 3600.0 + t.minute * 60.0 + t.second) / 86400.0);
        break;
      }
    }
    if (!SQL_SUCCEEDED(rc)) return false;
    if (indicator == SQL_NULL_DATA) value = Variant::Null();
    return true;
  }

  // A text or binary value of any length, read in pieces.
  bool ReadLong(SQLUSMALLINT column, SQLSMALLINT c_type, std::string& data, SQLLEN& indicator) {
    char buffer[4096];
    const SQLLEN terminator = c_type == SQL_C_CHAR ? 1 : 0;
    for (;;) {
      SQLRETURN rc = SQLGetData(statement_->handle, column, c_type, buffer, sizeof buffer, &indicator);
      if (rc == SQL_NO_DATA) return true;
      if (!SQL_SUCCEEDED(rc)) return false;
      if (indicator == SQL_NULL_DATA) return true;
      SQLLEN piece = (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer))
                         ? static_cast<SQLLEN>(sizeof buffer) - terminator
                         : indicator;
      data.append(buffer, static_cast<size_t>(piece));
      if (rc == SQL_SUCCESS) return true;
    }
  }

  std::shared_ptr<Link> link_;
  std::unique_ptr<Statement> statement_;
  std::vector<ColumnReader> readers_;
};

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         static_cast<unsigned char>(c) >= 0x80;
}

class OdbcSource : public Source {
 public:
  explicit OdbcSource(std::shared_ptr<Link> link) : link_(std::move(link)) {}

  std::unique_ptr<Cursor> Query(std::string_view text, ErrorInfo& error) override {
    auto cursor = Run(StatementFor(text), false, error);
    if (cursor) return cursor;
    // Not a statement: perhaps a table whose name holds blanks.
    ErrorInfo as_table;
    if (text.find_first_of("[]") == std::string_view::npos &&
        (cursor = Run("SELECT * FROM " + Quoted(text), false, as_table)))
      error = {};
    return cursor;
  }

  std::unique_ptr<Cursor> Tables(ErrorInfo& error) override { return Run({}, true, error); }

 private:
  std::string Quoted(std::string_view name) const {
    if (!link_->quote) return std::string(name);
    std::string result(1, link_->quote);
    for (char c : name) {
      if (c == link_->quote) result += c;
      result += c;
    }
    return result + link_->quote;
  }

  // A bare name or one [bracketed] name is a table; anything else is a statement, whose [bracketed] names (the
  // form the list dialogs write) are quoted the way the source wants.
  std::string StatementFor(std::string_view text) const {
    if (text.size() > 2 && text.front() == '[' && text.back() == ']' &&
        text.substr(1, text.size() - 2).find_first_of("[]") == std::string_view::npos)
      return "SELECT * FROM " + Quoted(text.substr(1, text.size() - 2));
    bool bare = !text.empty();
    for (char c : text) bare = bare && IsIdentifierChar(c);
    if (bare) return "SELECT * FROM " + Quoted(text);
    if (link_->quote == 0 || link_->quote == '[') return std::string(text);
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\'' || c == '"' || c == '`') {  // copy literals and quoted names as they are
        size_t end = text.find(c, i + 1);
        if (end == std::string_view::npos) end = text.size() - 1;
        result.append(text.substr(i, end - i + 1));
        i = end;
      } else if (c == '[') {
        size_t end = text.find(']', i + 1);
        if (end == std::string_view::npos) return std::string(text);
        result += Quoted(text.substr(i + 1, end - i - 1));
        i = end;
      } else {
        result += c;
      }
    }
    return result;
  }

  std::unique_ptr<Cursor> Run(const std::string& statement_text, bool table_list, ErrorInfo& error) {
    auto statement = std::make_unique<Statement>();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, link_->dbc, &statement->handle))) {
      statement->handle = SQL_NULL_HSTMT;
      error = Diagnostics(SQL_HANDLE_DBC, link_->dbc, "Making a statement");
      return nullptr;
    }
    SQLRETURN rc = table_list
                       ? SQLTables(statement->handle, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)
                       : SQLExecDirect(statement->handle,
                                       reinterpret_cast<SQLCHAR*>(const_cast<char*>(statement_text.c_str())),
                                       SQL_NTS);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
      error = Diagnostics(SQL_HANDLE_STMT, statement->handle, "Running the statement");
      return nullptr;
    }
    auto cursor = std::make_unique<OdbcCursor>(link_, std::move(statement));
    if (!cursor->Describe(error, table_list)) return nullptr;
    if (cursor->columns().empty()) {
      error = MakeError(kErrCommandErrors, kOdbcSource, "The statement returns no rows.");
      return nullptr;
    }
    return cursor;
  }

  std::shared_ptr<Link> link_;
};

}  // namespace

std::unique_ptr<Source> OpenOdbcSource(const std::string& connection_string, ErrorInfo& error) {
  auto link = std::make_shared<Link>();
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &link->env))) {
    link->env = SQL_NULL_HENV;
    error = MakeError(kErrFail, kOdbcSource, "The ODBC driver manager cannot be used.");
    return nullptr;
  }
  SQLSetEnvAttr(link->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, link->env, &link->dbc))) {
    link->dbc = SQL_NULL_HDBC;
    error = Diagnostics(SQL_HANDLE_ENV, link->env, "Making a connection");
    return nullptr;
  }
  std::string text = connection_string;
  SQLRETURN rc = SQLDriverConnect(link->dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                  nullptr, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    error = Diagnostics(SQL_HANDLE_DBC, link->dbc, "Connecting");
    return nullptr;
  }
  link->connected = true;
  char quote[8] = {};
  SQLSMALLINT length = 0;
  if (SQL_SUCCEEDED(SQLGetInfo(link->dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)))
    link->quote = quote[0] == ' ' ? 0 : quote[0];
  return std::make_unique<OdbcSource>(std::move(link));
}

}  // namespace platform::ado::detail
