// Small text helpers of the data access layer.
#pragma once

#include <string>
#include <string_view>

namespace platform::ado {

std::string_view TrimBlanks(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool ContainsNoCase(std::string_view text, std::string_view part);

}  // namespace platform::ado
