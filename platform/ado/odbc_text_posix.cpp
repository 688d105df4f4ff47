// unixODBC's narrow calls: its drivers take and give UTF-8 as it is.
#include "platform/ado/odbc_text.h"

#include <algorithm>

namespace platform::ado::detail {
namespace {

// ODBC declares its input texts as non-const, so callers pass a copy of their own. The string's
// terminator is what lets them give SQL_NTS as the length.
SQLCHAR* OdbcIn(std::string& text) { return reinterpret_cast<SQLCHAR*>(text.data()); }

// The text a call wrote into a buffer of capacity bytes, length as it reported it (longer when it was cut).
std::string OdbcOut(const SQLCHAR* buffer, SQLSMALLINT length, size_t capacity) {
  // A cut text still reports its full length, and the last byte holds the terminator: 1500
  // reported for a buffer of 1024 gives 1023 bytes. A negative length gives an empty text.
  const size_t size = length < 0 ? 0 : std::min(static_cast<size_t>(length), capacity - 1);
  return std::string(reinterpret_cast<const char*>(buffer), size);
}

}  // namespace

// SQL_DRIVER_NOPROMPT keeps the driver from asking the user, so the string must hold everything it
// needs. The completed connection string is not asked for.
SQLRETURN OdbcDriverConnect(SQLHDBC dbc, std::string_view connection_string) {
  std::string text(connection_string);
  return SQLDriverConnect(dbc, nullptr, OdbcIn(text), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
}

// With SQL_NTS the statement ends at its first zero byte.
SQLRETURN OdbcExecDirect(SQLHSTMT statement, std::string_view text) {
  std::string copy(text);
  return SQLExecDirect(statement, OdbcIn(copy), SQL_NTS);
}

SQLRETURN OdbcDiagRec(SQLSMALLINT handle_type, SQLHANDLE handle, SQLSMALLINT record, std::string& state,
                      std::string& message) {
  // Five characters of SQLSTATE and the terminator.
  SQLCHAR state_text[6] = {};
  SQLCHAR message_text[1024];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  SQLRETURN rc = SQLGetDiagRec(handle_type, handle, record, state_text, &native, message_text, sizeof message_text,
                               &length);
  // Past the last record the call returns SQL_NO_DATA and both strings keep their old values;
  // OdbcDiagnostics ends its loop on that. A message too long for the buffer still counts as
  // success and arrives cut to 1023 bytes.
  if (SQL_SUCCEEDED(rc)) {
    state = reinterpret_cast<const char*>(state_text);
    message = OdbcOut(message_text, length, sizeof message_text);
  }
  return rc;
}

// The decimal digits are asked for but not passed on. On failure the name is emptied, while the
// other outputs hold whatever the call left in them.
SQLRETURN OdbcDescribeCol(SQLHSTMT statement, SQLUSMALLINT column, std::string& name, SQLSMALLINT& sql_type,
                          SQLULEN& size, SQLSMALLINT& nullable) {
  SQLCHAR text[512] = {};
  SQLSMALLINT length = 0, digits = 0;
  SQLRETURN rc = SQLDescribeCol(statement, column, text, sizeof text, &length, &sql_type, &size, &digits, &nullable);
  name = SQL_SUCCEEDED(rc) ? OdbcOut(text, length, sizeof text) : std::string();
  return rc;
}

// Meant for short answers such as the identifier quote: at most 63 bytes come back. On failure
// text is left alone.
bool OdbcInfoText(SQLHDBC dbc, SQLUSMALLINT info, std::string& text) {
  SQLCHAR buffer[64] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(dbc, info, buffer, sizeof buffer, &length))) return false;
  text = OdbcOut(buffer, length, sizeof buffer);
  return true;
}

// One step of a listing whose position the environment handle keeps: start with SQL_FETCH_FIRST,
// go on with SQL_FETCH_NEXT until SQL_NO_DATA. The outputs change only on success.
SQLRETURN OdbcNextDataSource(SQLHENV env, SQLUSMALLINT direction, std::string& name, std::string& driver) {
  SQLCHAR name_text[SQL_MAX_DSN_LENGTH + 1];
  SQLCHAR driver_text[512];
  SQLSMALLINT name_length = 0, driver_length = 0;
  SQLRETURN rc = SQLDataSources(env, direction, name_text, sizeof name_text, &name_length, driver_text,
                                sizeof driver_text, &driver_length);
  if (SQL_SUCCEEDED(rc)) {
    name = OdbcOut(name_text, name_length, sizeof name_text);
    driver = OdbcOut(driver_text, driver_length, sizeof driver_text);
  }
  return rc;
}

// Steps through the drivers the way OdbcNextDataSource does through the sources. The attributes
// are read into a buffer and dropped.
SQLRETURN OdbcNextDriver(SQLHENV env, SQLUSMALLINT direction, std::string& description) {
  SQLCHAR description_text[512];
  SQLCHAR attributes[2048];
  SQLSMALLINT description_length = 0, attributes_length = 0;
  SQLRETURN rc = SQLDrivers(env, direction, description_text, sizeof description_text, &description_length,
                            attributes, sizeof attributes, &attributes_length);
  if (SQL_SUCCEEDED(rc)) description = OdbcOut(description_text, description_length, sizeof description_text);
  return rc;
}

// This type, the unit below and OdbcTextToUtf8 belong together: a change to one needs the others
// changed too.
SQLSMALLINT OdbcTextType() { return SQL_C_CHAR; }

size_t OdbcTextUnit() { return 1; }

// Copies all the bytes given, so the caller must leave the terminator out.
void OdbcTextToUtf8(std::string_view bytes, std::string& text) { text.assign(bytes); }

}  // namespace platform::ado::detail
