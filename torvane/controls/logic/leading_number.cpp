/*
 * Parses the integer at the start of a UTF-16 text in one scan: white space, one optional sign,
 * then digits up to the first other character.
 */
#include "torvane/controls/logic/leading_number.h"

#include <algorithm>
#include <limits>

namespace sort_list {

namespace {

bool IsSpace(char16_t ch) { return ch == u' ' || (ch >= u'\t' && ch <= u'\r'); }

}  // namespace

std::int32_t LeadingNumber(std::u16string_view text) {
  size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  std::int64_t value = 0;
  // One above the largest 32-bit value, so that -2147483648 can still form; stopping there also
  // keeps value * 10 within 64 bits however many digits follow.
  constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
  for (; at < text.size() && IsDigit(text[at]); ++at) value = std::min(value * 10 + (text[at] - u'0'), kLimit);
  if (negative) value = -value;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace sort_list
