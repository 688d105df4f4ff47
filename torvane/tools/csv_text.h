// Comma-separated text as spreadsheet programs read it: fields separated by commas, a field holding a comma, a double
// quote or a line break enclosed in double quotes with its quotes doubled, lines ended by CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// The field as it stands in a line: quoted only where it must be.
std::string CsvField(std::string_view text);
// The fields joined into one line with its CR LF; every field is written, empty ones too, so that all lines of a file
// have the same number of fields.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace torvane
