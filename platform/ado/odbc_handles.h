// ODBC handles shared by the ODBC source and its cursors. Internal to the data access layer.
#pragma once

#include "platform/ado/odbc_text.h"
#include "platform/ado/source.h"

#include <memory>
#include <string_view>

namespace platform::ado::detail {

inline constexpr const char* kOdbcSource = "Microsoft OLE DB Provider for ODBC Drivers";

// The diagnostic records of a handle as one error. Missing tables and bad statements get their own codes.
ErrorInfo OdbcDiagnostics(SQLSMALLINT handle_type, SQLHANDLE handle, std::string_view context);

// Environment and connection, freed when the last user goes.
struct OdbcLink {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;
  char quote = '"';              // the source's identifier quote; 0 when it has none
  SQLUINTEGER getdata_ext = 0;   // SQL_GETDATA_EXTENSIONS: where SQLGetData may be used beside bound columns
  OdbcLink() = default;
  OdbcLink(const OdbcLink&) = delete;
  OdbcLink& operator=(const OdbcLink&) = delete;
  ~OdbcLink() {
    if (connected) SQLDisconnect(dbc);
    if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
};

struct OdbcStatement {
  SQLHSTMT handle = SQL_NULL_HSTMT;
  OdbcStatement() = default;
  OdbcStatement(const OdbcStatement&) = delete;
  OdbcStatement& operator=(const OdbcStatement&) = delete;
  ~OdbcStatement() {
    if (handle != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, handle);
  }
};

// A cursor over an executed statement: its columns described, bound where the driver allows. Null with error filled
// on failure; a statement without a result is an error too. table_list renames the SQLTables columns to the OLE DB
// ones.
std::unique_ptr<Cursor> MakeOdbcCursor(std::shared_ptr<OdbcLink> link, std::unique_ptr<OdbcStatement> statement,
                                       bool table_list, ErrorInfo& error);

}  // namespace platform::ado::detail
