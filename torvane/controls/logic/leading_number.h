// Numbers at the start of UTF-16 texts, as the windows read widths, sizes and numeric cells.
#pragma once

#include <cstdint>
#include <string_view>

namespace sort_list {

constexpr bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

// The leading number of a text as the C library's wide-string-to-integer conversion reads it (white space, sign,
// digits; 0 when there are none), clamped to 32 bits.
std::int32_t LeadingNumber(std::u16string_view text);

}  // namespace sort_list
