/*
 * Walks the driver manager's lists of data sources and drivers, and tries out a connection string.
 * Each listing makes its own environment handle, asks for the first entry and then the next until
 * a call does not succeed, and returns what it has gathered. The trial goes through Connection
 * instead and shares no state with the listings.
 */
#include "platform/ado/odbc_catalog.h"

#include "platform/ado/connection.h"

#include "platform/ado/odbc_text.h"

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
    // The version must be set before the handle is used for listing; the driver manager reports a
    // function sequence error otherwise.
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  }
  ~OdbcEnvironment() {
    if (env_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  // A copy would free the same handle twice.
  OdbcEnvironment(const OdbcEnvironment&) = delete;
  OdbcEnvironment& operator=(const OdbcEnvironment&) = delete;
  SQLHENV get() const { return env_; }

 private:
  SQLHENV env_ = SQL_NULL_HENV;
};

}  // namespace

std::vector<OdbcDataSource> ListOdbcDataSources() {
  std::vector<OdbcDataSource> sources;
  OdbcEnvironment env;
  if (env.get() == SQL_NULL_HENV) return sources;
  OdbcDataSource source;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
       SQL_SUCCEEDED(detail::OdbcNextDataSource(env.get(), direction, source.name, source.driver));
       direction = SQL_FETCH_NEXT)
    sources.push_back(source);
  return sources;
}

std::vector<std::string> ListOdbcDrivers() {
  std::vector<std::string> drivers;
  OdbcEnvironment env;
  if (env.get() == SQL_NULL_HENV) return drivers;
  std::string description;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
       SQL_SUCCEEDED(detail::OdbcNextDriver(env.get(), direction, description)); direction = SQL_FETCH_NEXT)
    drivers.push_back(description);
  return drivers;
}

std::string TryConnection(std::string_view connection_string) {
  if (connection_string.empty()) return "The connection string is empty.";
  Connection connection;
  if (Failed(connection.Open(connection_string))) {
    const ErrorInfo& error = connection.LastError();
    // An empty result means success to the caller, so a failure without a description still needs
    // a text.
    return error.description.empty() ? std::string("The connection cannot be opened.") : error.description;
  }
  connection.Close();
  return {};
}

}  // namespace platform::ado
