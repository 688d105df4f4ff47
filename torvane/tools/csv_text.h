// Comma-separated text as spreadsheet programs read it: fields separated by commas, a field holding a comma, a double
// quote or a line break enclosed in double quotes with its quotes doubled, lines ended by CR LF.
#pragma once

#include <string>
#include <string_view>

namespace torvane {

// The field as it stands in a line: quoted only where it must be.
std::string CsvField(std::string_view text);
// The same, added to the end of line.
void AppendCsvField(std::string& line, std::string_view text);

}  // namespace torvane
