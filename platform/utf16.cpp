#include "platform/utf16.h"

#include "platform/utf8.h"

namespace platform {
namespace {

void AppendUnit(std::string& out, char32_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

}  // namespace

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t units = bytes.size() / 2;
  auto unit = [&](size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                 (static_cast<unsigned char>(bytes[2 * k + 1]) << 8));
  };
  for (size_t k = 0; k < units; ++k) {
    char32_t c = unit(k);
    if (utf8::IsHighSurrogate(c) && k + 1 < units && utf8::IsLowSurrogate(unit(k + 1))) {
      c = utf8::JoinSurrogates(c, unit(k + 1));
      ++k;
    }
    utf8::Append(out, c);  // an unpaired surrogate becomes U+FFFD
  }
  return out;
}

std::string Utf8ToUtf16Le(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size();) {
    bool bad = false;
    char32_t c = utf8::Next(text, i, bad);
    if (c >= 0x10000) {
      c -= 0x10000;
      AppendUnit(out, 0xD800 + (c >> 10));
      AppendUnit(out, 0xDC00 + (c & 0x3FF));
    } else {
      AppendUnit(out, c);
    }
  }
  return out;
}

}  // namespace platform
