#include "velnor/mime/charset_convert.h"

#include "velnor/text_util.h"

#include <cerrno>
#include <iconv.h>

namespace velnor {

bool IsUtf8Charset(std::string_view charset) {
  return EqualsNoCase(charset, "utf-8") || EqualsNoCase(charset, "utf8");
}

bool IsHeaderCharset(std::string_view charset) {
  for (std::string_view prefix : {"iso-2022-", "utf-16", "utf-32", "ucs-", "utf-7", "hz-gb"})
    if (StartsWithNoCase(charset, prefix)) return false;
  return true;
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    auto c1 = static_cast<unsigned char>(text[i + 1 < text.size() ? i + 1 : i]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
      return false;  // overlong forms, surrogates, beyond U+10FFFF
    i += n;
  }
  return true;
}

std::optional<std::string> TextInCharset(std::string_view text, std::string_view charset) {
  if (charset.empty() || IsUtf8Charset(charset) || !IsValidUtf8(text)) return std::string(text);
  iconv_t cd = iconv_open(std::string(charset).c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(text.size() * 2 + 16, '\0');
  size_t done = 0;
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  bool ok = true;
  // The text, then a call without input that returns a stateful charset to its initial state.
  for (bool flushing = false;;) {
    char* dst = out.data() + done;
    size_t out_left = out.size() - done;
    size_t r = flushing ? iconv(cd, nullptr, nullptr, &dst, &out_left) : iconv(cd, &in, &in_left, &dst, &out_left);
    done = out.size() - out_left;
    if (r == static_cast<size_t>(-1)) {
      if (errno != E2BIG) {
        ok = false;  // a character the charset lacks
        break;
      }
      out.resize(out.size() * 2);
      continue;
    }
    if (r > 0 && !flushing) {
      ok = false;  // characters replaced by approximations
      break;
    }
    if (flushing) break;
    flushing = true;
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(done);
  return out;
}

}  // namespace velnor
