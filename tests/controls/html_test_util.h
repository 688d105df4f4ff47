// The drawer's UTF-16 texts as ASCII in the messages of failed assertions.
#pragma once

#include <ostream>
#include <string>

inline std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}
