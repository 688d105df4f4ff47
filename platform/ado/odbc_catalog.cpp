#include "platform/ado/odbc_catalog.h"

#include "platform/ado/connection.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

namespace platform::ado {

namespace {

// An environment handle for the listing calls, freed on every path.
class OdbcEnvironment {
 public:
  OdbcEnvironment() {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
      env_ = SQL_NULL_HENV;
      return;
    }
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  }
  ~OdbcEnvironment() {
    if (env_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  OdbcEnvironment(const OdbcEnvironment&) = delete;
  OdbcEnvironment& operator=(const OdbcEnvironment&) = delete;
  SQLHENV get() const { return env_; }

 private:
  SQLHENV env_ = SQL_NULL_HENV;
};

std::string Text(const SQLCHAR* text, SQLSMALLINT length, size_t capacity) {
  const size_t size = length < 0 ? 0 : std::min(static_cast<size_t>(length), capacity - 1);
  return std::string(reinterpret_cast<const char*>(text), size);
}

}  // namespace

std::vector<OdbcDataSource> ListOdbcDataSources() {
  std::vector<OdbcDataSource> sources;
  OdbcEnvironment env;
  if (env.get() == SQL_NULL_HENV) return sources;
  SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
  SQLCHAR driver[512];
  SQLSMALLINT name_length = 0, driver_length = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (SQL_SUCCEEDED(SQLDataSources(env.get(), direction, name, sizeof name, &name_length, driver, sizeof driver,
                                      &driver_length))) {
    sources.push_back({Text(name, name_length, sizeof name), Text(driver, driver_length, sizeof driver)});
    direction = SQL_FETCH_NEXT;
  }
  return sources;
}

std::vector<std::string> ListOdbcDrivers() {
  std::vector<std::string> drivers;
  OdbcEnvironment env;
  if (env.get() == SQL_NULL_HENV) return drivers;
  SQLCHAR description[512];
  SQLCHAR attributes[2048];
  SQLSMALLINT description_length = 0, attributes_length = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (SQL_SUCCEEDED(SQLDrivers(env.get(), direction, description, sizeof description, &description_length,
                                  attributes, sizeof attributes, &attributes_length))) {
    drivers.push_back(Text(description, description_length, sizeof description));
    direction = SQL_FETCH_NEXT;
  }
  return drivers;
}

std::string TryConnection(std::string_view connection_string) {
  if (connection_string.empty()) return "The connection string is empty.";
  Connection connection;
  if (Failed(connection.Open(connection_string))) {
    const ErrorInfo& error = connection.LastError();
    return error.description.empty() ? std::string("The connection cannot be opened.") : error.description;
  }
  connection.Close();
  return {};
}

}  // namespace platform::ado
