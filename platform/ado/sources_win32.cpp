// The data sources in the Windows build: not available yet (they are to run on ODBC32 with the Windows drivers).
// Opening one fails with an error that says so; the rest of the data access layer works as elsewhere.
#include "platform/ado/source.h"

namespace platform::ado::detail {
namespace {

ErrorInfo Unavailable(std::string source, std::string_view kind) {
  return MakeError(kErrProviderNotFound, std::move(source),
                   std::string(kind) + " data sources are not available in this build.");
}

}  // namespace

std::unique_ptr<Source> OpenOdbcSource(const std::string&, ErrorInfo& error) {
  error = Unavailable("Microsoft OLE DB Provider for ODBC Drivers", "ODBC");
  return nullptr;
}

std::unique_ptr<Source> OpenAccessSource(const std::string&, ErrorInfo& error) {
  error = Unavailable("Microsoft JET Database Engine", "Access");
  return nullptr;
}

std::unique_ptr<Source> OpenExcelSource(const std::string&, bool, ErrorInfo& error) {
  error = Unavailable("Microsoft JET Database Engine", "Excel");
  return nullptr;
}

}  // namespace platform::ado::detail
