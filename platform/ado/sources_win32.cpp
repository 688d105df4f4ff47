// The Windows build's Access and Excel files: through the Windows ODBC drivers for them, on the same ODBC source as
// any other data source. (Elsewhere mdbtools and freexl read the files themselves.)
#include "platform/ado/odbc_drivers.h"

namespace platform::ado::detail {
namespace {

// The Excel driver's source, listing worksheets as the providers do.
class ExcelDriverSource : public Source {
 public:
  explicit ExcelDriverSource(std::unique_ptr<Source> odbc) : odbc_(std::move(odbc)) {}

  std::unique_ptr<Cursor> Query(std::string_view text, ErrorInfo& error) override { return odbc_->Query(text, error); }

  std::unique_ptr<Cursor> Tables(ErrorInfo& error) override {
    auto listing = odbc_->Tables(error);
    return listing ? SheetsAsTables(*listing, error) : nullptr;
  }

 private:
  std::unique_ptr<Source> odbc_;
};

}  // namespace

std::unique_ptr<Source> OpenAccessSource(const std::string& path, ErrorInfo& error) {
  return OpenOdbcSource(AccessDriverString(path), error);
}

std::unique_ptr<Source> OpenExcelSource(const std::string& path, bool first_row_names, ErrorInfo& error) {
  auto odbc = OpenOdbcSource(ExcelDriverString(path, first_row_names), error);
  if (!odbc) return nullptr;
  return std::make_unique<ExcelDriverSource>(std::move(odbc));
}

}  // namespace platform::ado::detail
