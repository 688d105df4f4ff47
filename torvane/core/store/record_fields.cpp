#include "torvane/core/store/record_fields.h"

#include "platform/text.h"
#include "torvane/core/store/stored_password.h"

#include <charconv>

namespace torvane::detail {
namespace {

// The text as a value the reader gives back unchanged: one that starts or ends with a blank (a TAB delimiter) or is
// itself enclosed in double quotes goes inside a pair of quotes, which the reader takes off again.
std::string KeptValue(std::string_view text) {
  const bool trimmed = !text.empty() && (platform::IsBlank(text.front()) || platform::IsBlank(text.back()));
  const bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
  if (!trimmed && !quoted) return std::string(text);
  std::string value;
  value.reserve(text.size() + 2);
  return value.append("\"").append(text).append("\"");
}

}  // namespace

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
    ini.String(section, key, KeptValue(value));
  }
}

}  // namespace torvane::detail
