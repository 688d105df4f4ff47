#include "velnor/mime/mime_code_7bit.h"

#include "velnor/mime/out_buffer.h"

namespace velnor {

namespace {
constexpr size_t kNoBlank = static_cast<size_t>(-1);
constexpr bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
}  // namespace

size_t CMimeCode7bit::GetEncodeLength() const {
  // A break can follow a break closely when the text after a blank is long, so allow two per 76 characters.
  return length_ + length_ / 76 * 4 + 4;
}

size_t CMimeCode7bit::Encode(char* out, size_t size) {
  detail::OutBuffer buffer(out, size);
  size_t line = 0;          // characters on the current output line
  size_t blank = kNoBlank;     // output position of the last blank that is not the first character of its line
  for (size_t i = 0; i < length_; ++i) {
    char c = input_[i];
    if (c == '\r' || c == '\n') {
      buffer.Put(c);
      line = 0;
      blank = kNoBlank;
      continue;
    }
    if (line > 75 && blank != kNoBlank) {
      buffer.Insert(blank, "\r\n");
      line = buffer.written() - (blank + 2);
      blank = kNoBlank;
    }
    if (IsLineBlank(c) && line > 0) blank = buffer.written();
    buffer.Put(c);
    ++line;
  }
  cut_ = buffer.cut();
  return buffer.written();
}

}  // namespace velnor
