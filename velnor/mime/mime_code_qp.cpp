#include "velnor/mime/mime_code_qp.h"

#include "velnor/mime/char_class.h"
#include "velnor/mime/out_buffer.h"

#include <array>

namespace velnor {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
constexpr size_t kMaxLine = 75;  // characters before the soft break's "="
constexpr char kHex[] = "0123456789ABCDEF";

// Bytes written as they are, everything else is escaped (blanks and "." have their own rules).
constexpr std::array<bool, 256> MakeLiteral() {
  std::array<bool, 256> literal{};
  for (int c = '!'; c <= '~'; ++c) literal[c] = c != '=';
  return literal;
}
constexpr auto kLiteral = MakeLiteral();

class QpWriter {
 public:
  QpWriter(char* out, size_t size) : buffer_(out, size) {}

  void LineEnd(char c) {
    buffer_.Put(c);
    line_ = 0;
    blank_ = kNone;
  }

  void Byte(unsigned char c, bool escape, bool is_blank) {
    size_t width = escape ? 3 : 1;
    if (line_ + width > kMaxLine) SoftBreak(width);
    // A "." that opens a line would read as the end of the message, or lose itself to dot-stuffing, on SMTP.
    if (c == '.' && line_ == 0) escape = true, width = 3;
    if (escape) {
      char text[3] = {'=', kHex[c >> 4], kHex[c & 15]};
      buffer_.Put(std::string_view(text, 3));
    } else {
      buffer_.Put(static_cast<char>(c));
    }
    line_ += width;
    if (is_blank && !escape) blank_ = buffer_.written();
  }

  size_t written() const { return buffer_.written(); }
  bool cut() const { return buffer_.cut(); }

 private:
  void SoftBreak(size_t width) {
    if (blank_ != kNone) {
      // Break after the last blank; the text after it moves to the next line.
      buffer_.Insert(blank_, "=\r\n");
      size_t start = blank_ + 3;
      blank_ = kNone;
      line_ = buffer_.written() - start;
      if (line_ > 0 && start < buffer_.written() && buffer_.data()[start] == '.') {
        buffer_.Insert(start + 1, "2E");
        buffer_.data()[start] = '=';
        line_ += 2;
      }
      if (line_ + width <= kMaxLine) return;
    }
    buffer_.Put("=\r\n");
    line_ = 0;
    blank_ = kNone;
  }

  detail::OutBuffer buffer_;
  size_t line_ = 0;
  size_t blank_ = kNone;  // output position right after the last blank written on this line
};

}  // namespace

size_t CMimeCodeQP::GetEncodeLength() const {
  size_t n = length_;
  for (size_t i = 0; i < length_; ++i)
    if (!HasMimeClass(input_[i], kMimeAlnum)) n += 2;
  return n + n / 74 * 6 + 6;
}

size_t CMimeCodeQP::Encode(char* out, size_t size) {
  QpWriter writer(out, size);
  const auto* in = reinterpret_cast<const unsigned char*>(input_);
  for (size_t i = 0; i < length_; ++i) {
    unsigned char c = in[i];
    if (c == '\r' || c == '\n') {
      writer.LineEnd(static_cast<char>(c));
    } else if (c == ' ' || c == '\t') {
      // Trailing white space is escaped: transports strip it.
      bool at_line_end = i + 1 == length_ || in[i + 1] == '\r' || in[i + 1] == '\n';
      writer.Byte(c, at_line_end, true);
    } else {
      writer.Byte(c, !kLiteral[c], false);
    }
  }
  cut_ = writer.cut();
  return writer.written();
}

size_t CMimeCodeQP::Decode(char* out, size_t size) {
  return detail::DecodeQuotedPrintable(Input(), false, out, size, &cut_);
}

namespace detail {

size_t DecodeQuotedPrintable(std::string_view text, bool underscore_is_blank, char* out, size_t size, bool* cut) {
  OutBuffer buffer(out, size);
  size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c == '_' && underscore_is_blank) {
      buffer.Put(' ');
      continue;
    }
    if (c != '=') {
      buffer.Put(c);
      continue;
    }
    if (n - i < 3) break;  // "=" with fewer than two characters after it
    int hi = UpperHexValue(text[i + 1]), lo = UpperHexValue(text[i + 2]);
    if (hi >= 0 && lo >= 0) {
      buffer.Put(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (text[i + 1] == '\r' && text[i + 2] == '\n') {
      i += 2;  // soft line break
    }
    // Otherwise the "=" is dropped and the next character is read as usual.
  }
  if (cut) *cut = buffer.cut();
  return buffer.written();
}

}  // namespace detail

}  // namespace velnor
