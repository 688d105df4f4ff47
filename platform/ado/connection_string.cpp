/*
 * Splits connection strings into pairs and writes single pairs in ODBC form. ParseConnectionString
 * keeps the pairs in order, duplicates included, and FindAttribute takes the first match. The
 * braces OdbcAttributeText writes are ones the parser reads back to the same value.
 */
#include "platform/ado/connection_string.h"

#include "platform/text.h"

namespace platform::ado {

std::vector<ConnectionAttribute> ParseConnectionString(std::string_view text) {
  std::vector<ConnectionAttribute> result;
  size_t i = 0;
  while (i < text.size()) {
    size_t eq = text.find_first_of("=;", i);
    if (eq == std::string_view::npos || text[eq] == ';') {  // a part without "=" is skipped
      i = eq == std::string_view::npos ? text.size() : eq + 1;
      continue;
    }
    ConnectionAttribute attribute;
    attribute.key = std::string(TrimBlanksAndLineBreaks(text.substr(i, eq - i)));
    i = eq + 1;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // An opening quote or brace lets a value hold ";": Extended Properties="Excel 8.0;HDR=YES"
    // stays one value. Without a closing mark, the value runs to the end of the text.
    if (i < text.size() && (text[i] == '"' || text[i] == '\'' || text[i] == '{')) {
      char close = text[i] == '{' ? '}' : text[i];
      ++i;
      while (i < text.size()) {
        if (text[i] == close) {
          // A doubled closing mark stands for one and does not end the value: "a""b" gives a"b.
          if (i + 1 < text.size() && text[i + 1] == close) {
            attribute.value += close;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        attribute.value += text[i++];
      }
      size_t end = text.find(';', i);  // anything between the closing quote and ";" is ignored
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else {
      size_t end = text.find(';', i);
      if (end == std::string_view::npos) end = text.size();
      attribute.value = std::string(TrimBlanksAndLineBreaks(text.substr(i, end - i)));
      // May be one past the size when no ";" follows, which simply ends the loop.
      i = end + 1;
    }
    if (!attribute.key.empty()) result.push_back(std::move(attribute));
  }
  return result;
}

std::string FindAttribute(const std::vector<ConnectionAttribute>& attributes, std::string_view key, bool* found) {
  for (const auto& attribute : attributes) {
    if (EqualsNoCase(attribute.key, key)) {
      if (found) *found = true;
      return attribute.value;
    }
  }
  if (found) *found = false;
  return {};
}

std::string OdbcAttributeText(std::string_view key, std::string_view value) {
  const bool braced = EqualsNoCase(key, "DRIVER") || value.find_first_of(";{}") != std::string_view::npos ||
                      TrimBlanksAndLineBreaks(value).size() != value.size();
  std::string text(key);
  text += '=';
  if (!braced) return text.append(value).append(";");
  text += '{';
  // Only "}" is doubled: the value p}w under PWD becomes "PWD={p}}w};".
  for (char c : value) {
    text += c;
    if (c == '}') text += c;
  }
  return text.append("};");
}

}  // namespace platform::ado
