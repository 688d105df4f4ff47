// Finding tags in markup: the searches that cut tables, rows and cells out of the text.
#pragma once

#include <string_view>

namespace html_markup {

inline constexpr size_t npos = std::u16string_view::npos;

// The next "<" immediately followed by name, from pos on, skipping any whose "<" follows another "<".
size_t FindTagFrom(std::u16string_view text, std::u16string_view name, size_t pos);
// Where the element opened at open ends: its closing tag (with count_nested, the one that balances further opening
// tags of the same name), passing over nested tables when name is not "table"; the end of the text when it never
// closes.
size_t FindElementEnd(std::u16string_view text, std::u16string_view name, size_t open, bool count_nested);
// The end of the tag that starts at pos: just past its ">", or the end of the text.
size_t TagEnd(std::u16string_view text, size_t pos);
// Splits a tag's text into its name and parameters.
void SplitTag(std::u16string_view tag, std::u16string_view& name, std::u16string_view& params);

}  // namespace html_markup
