/*
 * Picks the bare address out of a header text by cutting away what surrounds it, then checks only
 * the position of the "@", not the full address syntax.
 */
#include "velnor/address.h"

#include "velnor/text_util.h"

namespace velnor {

std::string ExtractAddress(std::string_view text) {
  text = Trim(text);
  if (size_t crlf = text.find("\r\n"); crlf != std::string_view::npos) text = text.substr(0, crlf);
  // Dropping everything up to the last quote keeps a "<" inside a quoted name from being taken for
  // the address bracket.
  if (size_t quote = text.rfind('"'); quote != std::string_view::npos) text = Trim(text.substr(quote + 1));
  if (text.empty()) return {};

  size_t open = text.find('<');
  size_t start = open == std::string_view::npos ? 0 : open + 1;
  size_t end = text.find('>', open == std::string_view::npos ? 1 : open + 2);
  if (end == std::string_view::npos || end < start) end = text.size();

  std::string_view address = Trim(text.substr(start, end - start));
  size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at == address.size() - 1) return {};
  return std::string(address);
}

std::string AddressDomain(std::string_view text) {
  std::string address = ExtractAddress(text);
  size_t at = address.rfind('@');
  if (at == std::string::npos) return {};
  std::string domain = address.substr(at + 1);
  return domain.find('.') == std::string::npos ? std::string() : domain;
}

}  // namespace velnor
