// What the ODBC driver manager knows of (unixODBC's odbc.ini and odbcinst.ini, Windows's ODBC data sources), for the
// connection-string dialog, and a trial connection that says why a string does not open.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::ado {

struct OdbcDataSource {
  std::string name;
  std::string driver;  // the driver's description as the manager gives it
};

// The user's and the system's data sources, in the manager's order; empty when the manager cannot be used.
std::vector<OdbcDataSource> ListOdbcDataSources();
// The names of the installed drivers, in the manager's order.
std::vector<std::string> ListOdbcDrivers();

// Opens a connection on the string (any provider the data access layer knows) and closes it again. Empty when it
// opened; else the reason, as the source gave it.
std::string TryConnection(std::string_view connection_string);

}  // namespace platform::ado
