// Connection strings: "key=value" pairs separated by ";", values optionally in double or single quotes (a doubled
// quote inside stands for one) or, as ODBC writes them, in braces. Keys compare without regard to case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::ado {

struct ConnectionAttribute {
  std::string key;
  std::string value;
};

std::vector<ConnectionAttribute> ParseConnectionString(std::string_view text);

// The value of the first attribute with that key; "" when there is none (found tells the two apart).
std::string FindAttribute(const std::vector<ConnectionAttribute>& attributes, std::string_view key,
                          bool* found = nullptr);

// "KEY=value;" as ODBC's connection grammar reads it: braces around a driver's name, and around any other value only
// when it would not read back without them (a ";", a brace, blanks at its ends), a "}" inside doubled. A DSN in braces
// names a data source that does not exist.
std::string OdbcAttributeText(std::string_view key, std::string_view value);

}  // namespace platform::ado
