#include "velnor/mime/mime_code_qp.h"

#include "velnor/mime/char_class.h"
#include "velnor/mime/out_buffer.h"

#include <algorithm>
#include <array>

namespace velnor {

namespace {

constexpr size_t kNoBreakPlace = static_cast<size_t>(-1);
constexpr size_t kMaxQpLine = 75;  // characters before the soft break's "="

// Bytes written as they are, everything else is escaped (blanks and "." have their own rules).
constexpr std::array<bool, 256> MakeLiteral() {
  std::array<bool, 256> literal{};
  for (int c = '!'; c <= '~'; ++c) literal[c] = c != '=';
  return literal;
}
constexpr auto kLiteral = MakeLiteral();

// Literal bytes that need no look at their neighbours: runs of them are copied whole.
constexpr std::array<bool, 256> MakePlain() {
  std::array<bool, 256> plain = MakeLiteral();
  plain['.'] = false;
  return plain;
}
constexpr auto kPlain = MakePlain();

class QpWriter {
 public:
  QpWriter(char* out, size_t size) : buffer_(out, size) {}

  void LineEnd(char c) {
    buffer_.Put(c);
    line_ = 0;
    blank_ = kNoBreakPlace;
  }

  void Byte(unsigned char c, bool escape, bool is_blank) {
    size_t width = escape ? 3 : 1;
    if (line_ + width > kMaxQpLine) SoftBreak(width);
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

  // Copies a run of plain bytes and inner blanks that fits on the line; returns how many it took (0 when the
  // line is full).
  size_t Run(const unsigned char* in, size_t n) {
    size_t take = std::min(n, kMaxQpLine - std::min(line_, kMaxQpLine));
    if (buffer_.room() < take) return 0;  // the careful path handles a buffer about to be cut
    char* out = buffer_.data() + buffer_.written();
    size_t k = 0;
    for (; k < take; ++k) {
      unsigned char c = in[k];
      if (kPlain[c]) {
        out[k] = static_cast<char>(c);
      } else if ((c == ' ' || c == '\t') && k + 1 < n && in[k + 1] != '\r' && in[k + 1] != '\n') {
        out[k] = static_cast<char>(c);
        blank_ = buffer_.written() + k + 1;
      } else {
        break;
      }
    }
    buffer_.Advance(k);
    line_ += k;
    return k;
  }

  size_t written() const { return buffer_.written(); }
  bool cut() const { return buffer_.cut(); }

 private:
  void SoftBreak(size_t width) {
    // Break after the last blank, so the text after it moves to the next line; not when that text starts with a
    // ".", which would then open a line.
    bool movable = blank_ != kNoBreakPlace && (blank_ >= buffer_.written() || buffer_.data()[blank_] != '.');
    if (movable) {
      buffer_.Insert(blank_, "=\r\n");
      line_ = buffer_.written() - (blank_ + 3);
      blank_ = kNoBreakPlace;
      if (line_ + width <= kMaxQpLine) return;
    }
    buffer_.Put("=\r\n");
    line_ = 0;
    blank_ = kNoBreakPlace;
  }

  detail::OutBuffer buffer_;
  size_t line_ = 0;
  size_t blank_ = kNoBreakPlace;  // output position right after the last blank written on this line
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
    if (kPlain[c] || c == ' ' || c == '\t') {
      if (size_t k = writer.Run(in + i, length_ - i)) {
        i += k - 1;
        continue;
      }
    }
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
    // Encoders write upper case; lower case is read too, as RFC 2045 asks of decoders.
    int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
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
