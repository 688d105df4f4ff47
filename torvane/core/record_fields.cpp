#include "torvane/core/record_fields.h"

#include "torvane/core/stored_password.h"

#include <charconv>

namespace torvane::detail {

int ReadStoredInt(const IniReader& ini, std::string_view section, std::string_view key, int default_value, int min,
                  int max) {
  const std::string value = ini.String(section, key, "");
  if (value.empty()) return default_value;
  int number = 0;
  const char* end = value.data() + value.size();
  auto [stop, error] = std::from_chars(value.data(), end, number);
  // "+5", "5x" and numbers beyond int are not stored numbers.
  if (error != std::errc() || stop != end || number < min || number > max) return default_value;
  return number;
}

std::string ReadStoredText(const IniReader& ini, std::string_view section, std::string_view key,
                           std::string_view default_value, bool password) {
  std::string text = ini.String(section, key, default_value);
  return password ? DecodeStoredPassword(text) : text;
}

void WriteStoredText(IniWriter& ini, std::string_view section, std::string_view key, std::string_view value,
                     bool password) {
  if (password) {
    ini.String(section, key, EncodeStoredPassword(value));
  } else {
    ini.String(section, key, value);
  }
}

}  // namespace torvane::detail
