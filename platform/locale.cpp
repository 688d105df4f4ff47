/*
 * Derives the list separator from the user's number format and groups digit strings from the
 * right.
 */
#include "platform/locale.h"

namespace platform {

std::string UserListSeparator() { return UserNumberFormat().decimal_separator == "," ? ";" : ","; }

std::string GroupDigits(std::string_view digits, std::string_view separator, int group) {
  if (group <= 0 || separator.empty() || digits.size() <= static_cast<size_t>(group)) return std::string(digits);
  std::string out;
  size_t first = digits.size() % static_cast<size_t>(group);
  // A full first group avoids a leading separator: "123456" by 3 starts with "123", while
  // "1234567" starts with "1".
  if (first == 0) first = static_cast<size_t>(group);
  out.append(digits.substr(0, first));
  for (size_t i = first; i < digits.size(); i += static_cast<size_t>(group)) {
    out.append(separator);
    out.append(digits.substr(i, static_cast<size_t>(group)));
  }
  return out;
}

}  // namespace platform
