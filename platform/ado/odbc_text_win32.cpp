// The driver manager's wide calls: UTF-8 in and out, UTF-16 to the manager. Lengths are in characters except
// SQLGetInfo's and the values' (bytes).
#include "platform/ado/odbc_text.h"
#include "platform/wide_win32.h"

#include <algorithm>

namespace platform::ado::detail {
namespace {

// The cast relies on wchar_t and SQLWCHAR both being 16 bits wide, as they are on Windows.
SQLWCHAR* OdbcIn(std::wstring& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

// The text a call wrote into a buffer of capacity characters, length as it reported it (longer when it was cut), up
// to its terminator: under Wine, unixODBC may report the length of the narrow text it converted from ("Straße" as 7).
std::string OdbcOut(const SQLWCHAR* buffer, SQLSMALLINT length, size_t capacity) {
  // Counted in characters, not bytes. One place is kept for the terminator, so a cut text of 1500
  // characters in a buffer of 1024 gives 1023; a negative length gives none.
  const size_t size = length < 0 ? 0 : std::min(static_cast<size_t>(length), capacity - 1);
  std::wstring_view text(reinterpret_cast<const wchar_t*>(buffer), size);
  // With "Straße" reported as 7, the view holds six letters and the terminator; the search finds
  // it at 6 and drops it. Without a terminator find gives npos and the whole view is kept.
  return Utf8FromWide(text.substr(0, text.find(L'\0')));
}

}  // namespace

// The wide copy has to live until the call returns, as the driver manager reads straight from it.
// No prompting is allowed, so the string must be complete.
SQLRETURN OdbcDriverConnect(SQLHDBC dbc, std::string_view connection_string) {
  std::wstring text = WideFromUtf8(connection_string);
  return SQLDriverConnectW(dbc, nullptr, OdbcIn(text), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
}

// SQL_NTS makes the statement end at its first zero character.
SQLRETURN OdbcExecDirect(SQLHSTMT statement, std::string_view text) {
  std::wstring wide = WideFromUtf8(text);
  return SQLExecDirectW(statement, OdbcIn(wide), SQL_NTS);
}

SQLRETURN OdbcDiagRec(SQLSMALLINT handle_type, SQLHANDLE handle, SQLSMALLINT record, std::string& state,
                      std::string& message) {
  // Five characters of SQLSTATE and the terminator. Zeroed, so that the conversion below finds an
  // end.
  SQLWCHAR state_text[6] = {};
  SQLWCHAR message_text[1024];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  // The buffer's size is given as 1024 characters. With sizeof it would be 2048, and the manager
  // could write past the end.
  SQLRETURN rc = SQLGetDiagRecW(handle_type, handle, record, state_text, &native, message_text,
                                static_cast<SQLSMALLINT>(std::size(message_text)), &length);
  // When no record has this number, state and message stay as they were and the returned code
  // tells the caller to stop.
  if (SQL_SUCCEEDED(rc)) {
    state = Utf8FromWide(reinterpret_cast<const wchar_t*>(state_text));
    message = OdbcOut(message_text, length, std::size(message_text));
  }
  return rc;
}

// A failed call gives an empty name. The size is passed on as the driver reports it, and the
// decimal digits are dropped.
SQLRETURN OdbcDescribeCol(SQLHSTMT statement, SQLUSMALLINT column, std::string& name, SQLSMALLINT& sql_type,
                          SQLULEN& size, SQLSMALLINT& nullable) {
  SQLWCHAR text[512] = {};
  SQLSMALLINT length = 0, digits = 0;
  SQLRETURN rc = SQLDescribeColW(statement, column, text, static_cast<SQLSMALLINT>(std::size(text)), &length,
                                 &sql_type, &size, &digits, &nullable);
  name = SQL_SUCCEEDED(rc) ? OdbcOut(text, length, std::size(text)) : std::string();
  return rc;
}

// Unlike its neighbours, SQLGetInfoW takes and reports bytes, hence sizeof here and the division
// below.
bool OdbcInfoText(SQLHDBC dbc, SQLUSMALLINT info, std::string& text) {
  SQLWCHAR buffer[64] = {};
  SQLSMALLINT bytes = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, info, buffer, sizeof buffer, &bytes))) return false;
  // A quote of one character is reported as 2 bytes, which makes a length of 1. Without the
  // division OdbcOut would count twice the characters.
  text = OdbcOut(buffer, static_cast<SQLSMALLINT>(bytes / sizeof(SQLWCHAR)), std::size(buffer));
  return true;
}

// The environment remembers the place in the list: SQL_FETCH_FIRST begins it, SQL_FETCH_NEXT
// continues, SQL_NO_DATA ends it. Name and driver are converted only on success.
SQLRETURN OdbcNextDataSource(SQLHENV env, SQLUSMALLINT direction, std::string& name, std::string& driver) {
  SQLWCHAR name_text[SQL_MAX_DSN_LENGTH + 1];
  SQLWCHAR driver_text[512];
  SQLSMALLINT name_length = 0, driver_length = 0;
  SQLRETURN rc = SQLDataSourcesW(env, direction, name_text, static_cast<SQLSMALLINT>(std::size(name_text)),
                                 &name_length, driver_text, static_cast<SQLSMALLINT>(std::size(driver_text)),
                                 &driver_length);
  if (SQL_SUCCEEDED(rc)) {
    name = OdbcOut(name_text, name_length, std::size(name_text));
    driver = OdbcOut(driver_text, driver_length, std::size(driver_text));
  }
  return rc;
}

// Shares the environment-held stepping of OdbcNextDataSource. Only the description is converted;
// the attributes are dropped.
SQLRETURN OdbcNextDriver(SQLHENV env, SQLUSMALLINT direction, std::string& description) {
  SQLWCHAR description_text[512];
  SQLWCHAR attributes[2048];
  SQLSMALLINT description_length = 0, attributes_length = 0;
  SQLRETURN rc = SQLDriversW(env, direction, description_text, static_cast<SQLSMALLINT>(std::size(description_text)),
                             &description_length, attributes, static_cast<SQLSMALLINT>(std::size(attributes)),
                             &attributes_length);
  if (SQL_SUCCEEDED(rc)) description = OdbcOut(description_text, description_length, std::size(description_text));
  return rc;
}

// Values are read as UTF-16, so buffers must be sized with OdbcTextUnit and the bytes converted
// with OdbcTextToUtf8.
SQLSMALLINT OdbcTextType() { return SQL_C_WCHAR; }

// Two bytes: a text of 10 characters needs 22 with its terminator.
size_t OdbcTextUnit() { return sizeof(SQLWCHAR); }

// The view's length is in bytes, not characters, and should not cover the terminator.
void OdbcTextToUtf8(std::string_view bytes, std::string& text) { text = Utf16LeToUtf8(bytes); }

}  // namespace platform::ado::detail
