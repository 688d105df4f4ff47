// The driver manager's calls that carry text, taking and giving UTF-8. odbc_text_posix.cpp hands UTF-8 to
// unixODBC's narrow calls, whose drivers read it as it is; odbc_text_win32.cpp converts to UTF-16 for the wide calls
// (Windows's narrow calls take the ANSI code page, and Wine's odbc32 lacks some of them). Internal to the data
// access layer.
#pragma once

#include "odbc_api.h"  // from platform/ado/posix or platform/ado/win32

#include <string>
#include <string_view>

namespace platform::ado::detail {

SQLRETURN OdbcDriverConnect(SQLHDBC dbc, std::string_view connection_string);
SQLRETURN OdbcExecDirect(SQLHSTMT statement, std::string_view text);
// Record number `record` of a handle's diagnostics: SQL_SUCCESS with the state and the message filled.
SQLRETURN OdbcDiagRec(SQLSMALLINT handle_type, SQLHANDLE handle, SQLSMALLINT record, std::string& state,
                      std::string& message);
SQLRETURN OdbcDescribeCol(SQLHSTMT statement, SQLUSMALLINT column, std::string& name, SQLSMALLINT& sql_type,
                          SQLULEN& size, SQLSMALLINT& nullable);
// A text the connection tells of (SQLGetInfo); false when it tells none.
bool OdbcInfoText(SQLHDBC dbc, SQLUSMALLINT info, std::string& text);
SQLRETURN OdbcNextDataSource(SQLHENV env, SQLUSMALLINT direction, std::string& name, std::string& driver);
SQLRETURN OdbcNextDriver(SQLHENV env, SQLUSMALLINT direction, std::string& description);

// Text values: the C type they are read as, the bytes of one character unit (and of the terminator), and their
// UTF-8 form from the bytes read.
SQLSMALLINT OdbcTextType();
size_t OdbcTextUnit();
void OdbcTextToUtf8(std::string_view bytes, std::string& text);

}  // namespace platform::ado::detail
