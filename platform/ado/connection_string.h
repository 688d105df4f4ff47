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

}  // namespace platform::ado
