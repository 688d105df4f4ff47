// Reading an ODBC result: columns are described once and bound to one reused row buffer, so a row costs one
// SQLFetch; values that do not fit their buffer, and columns the driver will not let us bind, are read with
// SQLGetData.
#include "platform/ado/odbc_handles.h"
#include "platform/text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::ado::detail {

namespace {

// Whole numbers of up to 32 bits are read as ODBC's long integers, which every driver converts to; only 64-bit
// columns need the big-integer C types, which some drivers (MDBTools) cannot fill.
enum class Fetch { Text, Bit, Long, ULong, Integer, Unsigned, Real32, Real64, Numeric, Timestamp, Time, Binary };

struct ColumnReader {
  Fetch fetch = Fetch::Text;
  VarType var = VarType::String;
  bool bound = false;
  bool bound_as_text = false;  // a date bound as its text, read by us, with the driver's reading as the fallback
  size_t offset = 0;  // of the bound value in the row buffer
  SQLLEN width = 0;   // bytes of the bound buffer
};

// The ADO type of an ODBC column and how its values are read.
ColumnReader Classify(SQLSMALLINT sql_type, bool is_unsigned, DataType& type) {
  auto reader = [](Fetch fetch, VarType var) {
    ColumnReader r;
    r.fetch = fetch;
    r.var = var;
    return r;
  };
  switch (sql_type) {
    case SQL_CHAR: type = adChar; return {};
    case SQL_VARCHAR: type = adVarChar; return {};
    case SQL_LONGVARCHAR: type = adLongVarChar; return {};
    case SQL_WCHAR: type = adWChar; return {};
    case SQL_WVARCHAR: type = adVarWChar; return {};
    case SQL_WLONGVARCHAR: type = adLongVarWChar; return {};
    case SQL_GUID: type = adGUID; return {};
    case SQL_BIT: type = adBoolean; return reader(Fetch::Bit, VarType::Bool);
    case SQL_TINYINT:
      type = is_unsigned ? adUnsignedTinyInt : adTinyInt;
      return reader(Fetch::Long, is_unsigned ? VarType::UI1 : VarType::I1);
    case SQL_SMALLINT:
      type = is_unsigned ? adUnsignedSmallInt : adSmallInt;
      return reader(Fetch::Long, is_unsigned ? VarType::UI2 : VarType::I2);
    case SQL_INTEGER:
      type = is_unsigned ? adUnsignedInt : adInteger;
      return reader(is_unsigned ? Fetch::ULong : Fetch::Long, is_unsigned ? VarType::UI4 : VarType::I4);
    case SQL_BIGINT:
      type = is_unsigned ? adUnsignedBigInt : adBigInt;
      return reader(is_unsigned ? Fetch::Unsigned : Fetch::Integer, is_unsigned ? VarType::UI8 : VarType::I8);
    case SQL_REAL: type = adSingle; return reader(Fetch::Real32, VarType::R4);
    case SQL_FLOAT:
    case SQL_DOUBLE: type = adDouble; return reader(Fetch::Real64, VarType::R8);
    case SQL_DECIMAL:
    case SQL_NUMERIC: type = adNumeric; return reader(Fetch::Numeric, VarType::Decimal);
    case SQL_TYPE_DATE:
    case SQL_DATE: type = adDBDate; return reader(Fetch::Timestamp, VarType::Date);
    case SQL_TYPE_TIME:
    case SQL_TIME: type = adDBTime; return reader(Fetch::Time, VarType::Date);
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: type = adDBTimeStamp; return reader(Fetch::Timestamp, VarType::Date);
    case SQL_BINARY: type = adBinary; return reader(Fetch::Binary, VarType::Bytes);
    case SQL_VARBINARY: type = adVarBinary; return reader(Fetch::Binary, VarType::Bytes);
    case SQL_LONGVARBINARY: type = adLongVarBinary; return reader(Fetch::Binary, VarType::Bytes);
    default: type = adVarWChar; return {};  // anything else is read as text
  }
}

bool IsText(Fetch fetch) { return fetch == Fetch::Text || fetch == Fetch::Numeric; }

SQLSMALLINT CType(Fetch fetch) {
  switch (fetch) {
    case Fetch::Bit: return SQL_C_BIT;
    case Fetch::Long: return SQL_C_SLONG;
    case Fetch::ULong: return SQL_C_ULONG;
    case Fetch::Integer: return SQL_C_SBIGINT;
    case Fetch::Unsigned: return SQL_C_UBIGINT;
    case Fetch::Real32: return SQL_C_FLOAT;
    case Fetch::Real64: return SQL_C_DOUBLE;
    case Fetch::Timestamp: return SQL_C_TYPE_TIMESTAMP;
    case Fetch::Time: return SQL_C_TYPE_TIME;
    case Fetch::Binary: return SQL_C_BINARY;
    case Fetch::Text: return OdbcTextType();
    default: return SQL_C_CHAR;  // numbers as their digits
  }
}

// Bytes of one character unit of a value read as text: numbers' digits are always narrow.
SQLLEN TextUnit(Fetch fetch) { return fetch == Fetch::Text ? static_cast<SQLLEN>(OdbcTextUnit()) : 1; }

// Bytes of a bound buffer. Text gets room for its declared length in UTF-8 (or UTF-16), within limits: drivers may
// pad the whole buffer on every row, and a longer value is read again in full anyway.
SQLLEN BoundWidth(Fetch fetch, long defined_size) {
  constexpr long kTextMin = 32, kTextMax = 256;
  switch (fetch) {
    case Fetch::Bit: return 1;
    case Fetch::Long:
    case Fetch::ULong: return sizeof(SQLINTEGER);
    case Fetch::Integer:
    case Fetch::Unsigned: return sizeof(SQLBIGINT);
    case Fetch::Real32: return sizeof(float);
    case Fetch::Real64: return sizeof(double);
    case Fetch::Timestamp: return sizeof(SQL_TIMESTAMP_STRUCT);
    case Fetch::Time: return sizeof(SQL_TIME_STRUCT);
    default:
      if (defined_size <= 0 || defined_size >= kTextMax / 4) return kTextMax;
      return std::max<SQLLEN>(kTextMin, defined_size * 4 + TextUnit(fetch));
  }
}

constexpr SQLLEN kDateTextWidth = 40;

// "YYYY-MM-DD", with a time after it or not: the forms every driver writes a date as, read the same as the driver
// reads them. Anything else goes to the driver.
bool IsPlainDate(std::string_view text) {
  return text.size() >= 10 && text[4] == '-' && text[7] == '-' && (text.size() == 10 || text[10] == ' ');
}

// Setters that keep the value's text and byte storage for the next row.
void SetNull(Variant& v) {
  v.type = VarType::Null;
  v.text.clear();
  v.bytes.clear();
}
void SetInteger(Variant& v, VarType type, std::int64_t number) {
  v.type = type;
  v.integer = number;
}
void SetReal(Variant& v, VarType type, double number) {
  v.type = type;
  v.real = number;
}

class OdbcCursor : public Cursor {
 public:
  OdbcCursor(std::shared_ptr<OdbcLink> link, std::unique_ptr<OdbcStatement> statement)
      : link_(std::move(link)), statement_(std::move(statement)) {}

  // Reads the column descriptions; renames the ODBC table-list columns to the OLE DB ones when asked.
  bool Describe(ErrorInfo& error, bool table_list) {
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(statement_->handle, &count))) {
      error = OdbcDiagnostics(SQL_HANDLE_STMT, statement_->handle, "Reading the columns");
      return false;
    }
    static const char* kTableListNames[] = {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE",
                                            "DESCRIPTION"};
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
      std::string name;
      SQLSMALLINT sql_type = 0, nullable = 0;
      SQLULEN size = 0;
      OdbcDescribeCol(statement_->handle, i, name, sql_type, size, nullable);
      SQLLEN is_unsigned = SQL_FALSE;
      SQLColAttribute(statement_->handle, i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &is_unsigned);
      Column column;
      column.name = table_list && i <= 5 ? kTableListNames[i - 1] : std::move(name);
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
    Bind();
    return true;
  }

  bool Fetch(std::vector<Variant>& values, ErrorInfo& error) override {
    SQLRETURN rc = SQLFetch(statement_->handle);
    if (rc == SQL_NO_DATA) return false;
    if (!SQL_SUCCEEDED(rc)) {
      error = OdbcDiagnostics(SQL_HANDLE_STMT, statement_->handle, "Reading a row");
      return false;
    }
    values.resize(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) {
      const ColumnReader& reader = readers_[i];
      bool read = reader.bound ? FromBuffer(static_cast<SQLUSMALLINT>(i + 1), reader, indicators_[i], values[i])
                               : Read(static_cast<SQLUSMALLINT>(i + 1), reader, values[i]);
      if (!read) {
        error = OdbcDiagnostics(SQL_HANDLE_STMT, statement_->handle, "Reading a value");
        return false;
      }
    }
    return true;
  }

 private:
  // Binds every column the driver lets us: values of fixed size always, text only when a value too long for its
  // buffer can be read again with SQLGetData. Unbound columns must follow the bound ones unless the driver reads
  // any column.
  void Bind() {
    const bool rereads = (link_->getdata_ext & SQL_GD_BOUND) != 0;
    const bool any_column = (link_->getdata_ext & SQL_GD_ANY_COLUMN) != 0;
    size_t total = 0;
    for (size_t i = 0; i < readers_.size(); ++i) {
      ColumnReader& reader = readers_[i];
      bool bindable = reader.fetch != Fetch::Binary && (!IsText(reader.fetch) || rereads);
      if (!bindable) {
        if (any_column) continue;
        break;
      }
      reader.bound = true;
      // Dates come as text far cheaper than as the driver's date parts; only the plain forms are read here.
      reader.bound_as_text = reader.fetch == Fetch::Timestamp && rereads;
      reader.width = reader.bound_as_text ? kDateTextWidth : BoundWidth(reader.fetch, columns_[i].defined_size);
      reader.offset = total;
      total += (static_cast<size_t>(reader.width) + 7) / 8 * 8;  // every value 8-byte aligned
    }
    buffer_.assign(total, 0);
    indicators_.assign(readers_.size(), 0);
    for (size_t i = 0; i < readers_.size(); ++i) {
      ColumnReader& reader = readers_[i];
      if (!reader.bound) continue;
      if (!SQL_SUCCEEDED(SQLBindCol(statement_->handle, static_cast<SQLUSMALLINT>(i + 1),
                                    reader.bound_as_text ? SQL_C_CHAR : CType(reader.fetch),
                                    buffer_.data() + reader.offset, reader.width, &indicators_[i]))) {
        // Whatever the driver refused is read value by value instead.
        SQLFreeStmt(statement_->handle, SQL_UNBIND);
        for (auto& r : readers_) r.bound = false;
        return;
      }
    }
  }

  bool FromBuffer(SQLUSMALLINT column, const ColumnReader& reader, SQLLEN indicator, Variant& value) {
    if (indicator == SQL_NULL_DATA) {
      SetNull(value);
      return true;
    }
    const char* data = buffer_.data() + reader.offset;
    switch (reader.fetch) {
      case Fetch::Text:
      case Fetch::Numeric: {
        if (indicator == SQL_NO_TOTAL || indicator > reader.width - TextUnit(reader.fetch))
          return Read(column, reader, value);
        const std::string_view bytes(data, static_cast<size_t>(indicator));
        if (reader.fetch == Fetch::Numeric) return SetNumeric(bytes, value);
        value.type = VarType::String;
        OdbcTextToUtf8(bytes, value.text);
        return true;
      }
      case Fetch::Bit: SetInteger(value, VarType::Bool, *data != 0 ? 1 : 0); return true;
      case Fetch::Long: {
        SQLINTEGER number;
        std::memcpy(&number, data, sizeof number);
        SetInteger(value, reader.var, number);
        return true;
      }
      case Fetch::ULong: {
        SQLUINTEGER number;
        std::memcpy(&number, data, sizeof number);
        SetInteger(value, reader.var, number);
        return true;
      }
      case Fetch::Integer:
      case Fetch::Unsigned: {
        std::int64_t number;
        std::memcpy(&number, data, sizeof number);
        SetInteger(value, reader.var, number);
        return true;
      }
      case Fetch::Real32: {
        float number;
        std::memcpy(&number, data, sizeof number);
        SetReal(value, VarType::R4, number);
        return true;
      }
      case Fetch::Real64: {
        double number;
        std::memcpy(&number, data, sizeof number);
        SetReal(value, VarType::R8, number);
        return true;
      }
      case Fetch::Timestamp: {
        if (reader.bound_as_text) {
          double date = 0;
          if (indicator < reader.width && IsPlainDate(std::string_view(data, static_cast<size_t>(indicator))) &&
              ParseOleDate(std::string_view(data, static_cast<size_t>(indicator)), date)) {
            SetReal(value, VarType::Date, date);
            return true;
          }
          return Read(column, reader, value);
        }
        SQL_TIMESTAMP_STRUCT t;
        std::memcpy(&t, data, sizeof t);
        SetTimestamp(t, value);
        return true;
      }
      case Fetch::Time: {
        SQL_TIME_STRUCT t;
        std::memcpy(&t, data, sizeof t);
        SetTime(t, value);
        return true;
      }
      case Fetch::Binary: break;
    }
    return false;
  }

  static void SetTimestamp(const SQL_TIMESTAMP_STRUCT& t, Variant& value) {
    SetReal(value, VarType::Date, OleDateFromParts(t.year, t.month, t.day, t.hour, t.minute, t.second));
  }
  static void SetTime(const SQL_TIME_STRUCT& t, Variant& value) {
    SetReal(value, VarType::Date, (t.hour * 3600.0 + t.minute * 60.0 + t.second) / 86400.0);
  }
  static bool SetNumeric(std::string_view text, Variant& value) {
    Decimal d;
    if (ParseDecimal(TrimBlanksAndLineBreaks(text), d)) {
      value.type = VarType::Decimal;
      value.decimal = d;
    } else {  // past DECIMAL's range
      SetReal(value, VarType::R8, std::strtod(std::string(text).c_str(), nullptr));
    }
    return true;
  }

  // One value through SQLGetData.
  bool Read(SQLUSMALLINT column, const ColumnReader& reader, Variant& value) {
    SQLHSTMT h = statement_->handle;
    SQLLEN indicator = 0;
    SQLRETURN rc = SQL_SUCCESS;
    switch (reader.fetch) {
      case Fetch::Text: {
        if (!ReadLong(column, OdbcTextType(), scratch_, indicator)) return false;
        if (indicator == SQL_NULL_DATA) break;
        value.type = VarType::String;
        OdbcTextToUtf8(scratch_, value.text);
        return true;
      }
      case Fetch::Numeric: {
        if (!ReadLong(column, SQL_C_CHAR, scratch_, indicator)) return false;
        if (indicator == SQL_NULL_DATA) break;
        return SetNumeric(scratch_, value);
      }
      case Fetch::Binary: {
        if (!ReadLong(column, SQL_C_BINARY, scratch_, indicator)) return false;
        if (indicator == SQL_NULL_DATA) break;
        value.type = VarType::Bytes;
        value.bytes.assign(scratch_.begin(), scratch_.end());
        return true;
      }
      case Fetch::Bit: {
        unsigned char bit = 0;
        rc = SQLGetData(h, column, SQL_C_BIT, &bit, sizeof bit, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) SetInteger(value, VarType::Bool, bit != 0 ? 1 : 0);
        break;
      }
      case Fetch::Long: {
        SQLINTEGER number = 0;
        rc = SQLGetData(h, column, SQL_C_SLONG, &number, sizeof number, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) SetInteger(value, reader.var, number);
        break;
      }
      case Fetch::ULong: {
        SQLUINTEGER number = 0;
        rc = SQLGetData(h, column, SQL_C_ULONG, &number, sizeof number, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) SetInteger(value, reader.var, number);
        break;
      }
      case Fetch::Integer: {
        SQLBIGINT number = 0;
        rc = SQLGetData(h, column, SQL_C_SBIGINT, &number, sizeof number, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) SetInteger(value, reader.var, number);
        break;
      }
      case Fetch::Unsigned: {
        SQLUBIGINT number = 0;
        rc = SQLGetData(h, column, SQL_C_UBIGINT, &number, sizeof number, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA)
          SetInteger(value, reader.var, static_cast<std::int64_t>(number));
        break;
      }
      case Fetch::Real32: {
        float number = 0;
        rc = SQLGetData(h, column, SQL_C_FLOAT, &number, sizeof number, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) SetReal(value, VarType::R4, number);
        break;
      }
      case Fetch::Real64: {
        double number = 0;
        rc = SQLGetData(h, column, SQL_C_DOUBLE, &number, sizeof number, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) SetReal(value, VarType::R8, number);
        break;
      }
      case Fetch::Timestamp: {
        SQL_TIMESTAMP_STRUCT t{};
        rc = SQLGetData(h, column, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) SetTimestamp(t, value);
        break;
      }
      case Fetch::Time: {
        SQL_TIME_STRUCT t{};
        rc = SQLGetData(h, column, SQL_C_TYPE_TIME, &t, sizeof t, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) SetTime(t, value);
        break;
      }
    }
    if (!SQL_SUCCEEDED(rc)) return false;
    if (indicator == SQL_NULL_DATA) SetNull(value);
    return true;
  }

  // A text or binary value of any length, read in pieces straight into data (whose storage is kept between rows).
  bool ReadLong(SQLUSMALLINT column, SQLSMALLINT c_type, std::string& data, SQLLEN& indicator) {
    const size_t terminator = c_type == SQL_C_BINARY ? 0 : c_type == SQL_C_WCHAR ? sizeof(SQLWCHAR) : 1;
    size_t have = 0;
    data.resize(std::max<size_t>(data.capacity(), 256));
    for (;;) {
      const size_t room = data.size() - have;
      SQLRETURN rc = SQLGetData(statement_->handle, column, c_type, data.data() + have, static_cast<SQLLEN>(room),
                                &indicator);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) return false;
      if (indicator == SQL_NULL_DATA) break;
      const size_t piece = indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) >= room
                               ? room - terminator
                               : static_cast<size_t>(indicator);
      have += piece;
      if (rc == SQL_SUCCESS) break;
      // More to come: room for the rest when its length is known, else twice the room.
      size_t next = indicator == SQL_NO_TOTAL ? data.size() * 2
                                              : have + (static_cast<size_t>(indicator) - piece) + terminator;
      data.resize(std::max(next, have + 256));
    }
    data.resize(have);
    return true;
  }

  std::shared_ptr<OdbcLink> link_;
  std::unique_ptr<OdbcStatement> statement_;
  std::vector<ColumnReader> readers_;
  std::vector<char> buffer_;      // the bound row
  std::vector<SQLLEN> indicators_;  // one per column; bound ones filled by SQLFetch
  std::string scratch_;           // values read in pieces, on their way to the value
};

}  // namespace

std::unique_ptr<Cursor> MakeOdbcCursor(std::shared_ptr<OdbcLink> link, std::unique_ptr<OdbcStatement> statement,
                                       bool table_list, ErrorInfo& error) {
  auto cursor = std::make_unique<OdbcCursor>(std::move(link), std::move(statement));
  if (!cursor->Describe(error, table_list)) return nullptr;
  if (cursor->columns().empty()) {
    error = MakeError(kErrCommandErrors, kOdbcSource, "The statement returns no rows.");
    return nullptr;
  }
  return cursor;
}

}  // namespace platform::ado::detail
