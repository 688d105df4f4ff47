#include "velnor/mime/mime_code_uuencode.h"

#include "velnor/mime/out_buffer.h"

namespace velnor {

namespace {

constexpr std::string_view kEnd = "\r\n`\r\nend\r\n";

// Six bits of a character; the grave accent stands for 0.
constexpr unsigned SixBits(char c) { return (static_cast<unsigned char>(c) - 32u) & 63u; }

}  // namespace

size_t CMimeCodeUUEncode::Decode(char* out, size_t size) {
  detail::OutBuffer buffer(out, size);
  std::string_view in = Input();
  size_t i = 0;
  while (i < in.size()) {
    if (in.substr(i).starts_with(kEnd)) break;
    if (in[i] == '\r' || in[i] == '\n') {  // an empty line, or the LF of a CR LF
      ++i;
      continue;
    }
    size_t count = SixBits(in[i++]);
    if (count == 0) break;  // the zero-length line that closes the data
    unsigned acc = 0;
    int chars = 0;
    size_t taken = 0;
    while (i < in.size() && in[i] != '\r' && in[i] != '\n') {
      acc = (acc << 6) | SixBits(in[i++]);
      if (++chars == 4) {
        for (int shift = 16; shift >= 0 && taken < count; shift -= 8, ++taken)
          buffer.Put(static_cast<char>((acc >> shift) & 0xFF));
        acc = 0;
        chars = 0;
      }
    }
    // A short last group still carries whole bytes: two characters give one, three give two.
    if (chars >= 2) {
      acc <<= 6 * (4 - chars);
      for (int shift = 16, k = 0; k < chars - 1 && taken < count; shift -= 8, ++k, ++taken)
        buffer.Put(static_cast<char>((acc >> shift) & 0xFF));
    }
    if (i < in.size() && in.substr(i).starts_with(kEnd)) break;
    if (i < in.size() && in[i] == '\r') ++i;
    if (i < in.size() && in[i] == '\n') ++i;
  }
  cut_ = buffer.cut();
  return buffer.written();
}

}  // namespace velnor
