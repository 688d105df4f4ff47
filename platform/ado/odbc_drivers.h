// Access and Excel files through the Windows ODBC drivers, as the Windows build opens the Jet and ACE providers'
// files: the drivers' connection strings, and their table listings in the providers' terms. Internal to the data
// access layer.
#pragma once

#include "platform/ado/source.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform::ado::detail {

inline constexpr std::string_view kAccessDriver = "Microsoft Access Driver (*.mdb, *.accdb)";
inline constexpr std::string_view kExcelDriver = "Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)";

std::string AccessDriverString(std::string_view path);
// first_row_names: the first row of a sheet names its columns (the providers' HDR=YES).
std::string ExcelDriverString(std::string_view path, bool first_row_names);

// The Excel driver lists worksheets ("Sheet1$", "'Second Sheet$'") as system tables; the providers list them as
// tables. The listing read whole, worksheets made tables; null with error filled when a row cannot be read.
std::unique_ptr<Cursor> SheetsAsTables(Cursor& listing, ErrorInfo& error);

}  // namespace platform::ado::detail
