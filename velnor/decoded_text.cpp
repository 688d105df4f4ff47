#include "velnor/decoded_text.h"

#include "velnor/mime/charset_convert.h"
#include "velnor/text_util.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace velnor {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct Alias {
  std::string_view name;
  std::string_view iconv;
};

// Compared ignoring case. The Korean names are Microsoft's, and its code page is what they mean in mail.
constexpr Alias kAliases[] = {
    {"ks_c_5601-1987", "CP949"},
    {"ks_c_5601-1989", "CP949"},
    {"ks_c_5601", "CP949"},
    {"ksc_5601", "CP949"},
    {"ksc5601", "CP949"},
    {"korean", "CP949"},
    {"csKSC56011987", "CP949"},
    {"iso-ir-149", "CP949"},
    {"windows-949", "CP949"},
    {"x-windows-949", "CP949"},
    {"ISO-8859-8-I", "ISO-8859-8"},  // Hebrew in logical order: the same bytes
    {"ISO-8859-8-E", "ISO-8859-8"},
    {"csISO88598I", "ISO-8859-8"},
    {"csISO88598E", "ISO-8859-8"},
    {"ISO-8859-6-I", "ISO-8859-6"},
    {"ISO-8859-6-E", "ISO-8859-6"},
    {"csISO88596I", "ISO-8859-6"},
    {"csISO88596E", "ISO-8859-6"},
    {"UNICODE-1-1-UTF-7", "UTF-7"},
    {"csUnicode11UTF7", "UTF-7"},
    {"x-unicode20utf8", "UTF-8"},
    {"unicode-2-0-utf-8", "UTF-8"},
    {"x-utf-8", "UTF-8"},
    {"ISO-8859-1-Windows-3.0-Latin-1", "ISO-8859-1"},
    {"ISO-8859-1-Windows-3.1-Latin-1", "CP1252"},
    {"x-sjis", "SHIFT_JIS"},
    {"x-shift-jis", "SHIFT_JIS"},
    {"x-euc-jp", "EUC-JP"},
    {"x-euc-tw", "EUC-TW"},
    {"x-gbk", "GBK"},
    {"iso-ir-58", "GB2312"},
    {"x-x-big5", "BIG5"},
    {"x-mac-roman", "MACINTOSH"},
    {"x-mac-cyrillic", "MAC-CYRILLIC"},
    {"x-cp1250", "CP1250"},
    {"x-cp1251", "CP1251"},
    {"x-cp1252", "CP1252"},
    {"cp-850", "CP850"},
    {"ibm-850", "CP850"},
};

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The length of the well-formed UTF-8 character at the start of text, or 0 with *bad set to the length of the
// ill-formed part there (at least 1).
size_t Utf8Character(std::string_view text, size_t* bad) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char c = at(0);
  if (c < 0x80) return 1;
  size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  size_t i = 1;
  if (n > 0) {
    // The second byte's range rules out overlong forms, surrogates and code points beyond U+10FFFF.
    unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
    unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
    if (i < text.size() && at(i) >= low && at(i) <= high) {
      for (++i; i < n && i < text.size() && (at(i) & 0xC0) == 0x80; ++i) {
      }
      if (i == n) return n;
    }
  }
  *bad = i;
  return 0;
}

}  // namespace

std::string_view IconvCharsetName(std::string_view charset) {
  for (const Alias& alias : kAliases)
    if (EqualsNoCase(charset, alias.name)) return alias.iconv;
  return charset;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    size_t bad = 0;
    size_t n = Utf8Character(text, &bad);
    if (n > 0) {
      out.append(text.substr(0, n));
    } else {
      out += kReplacement;
      n = bad;
    }
    text.remove_prefix(n);
  }
  return out;
}

std::string TextFromCharset(std::string_view bytes, std::string_view charset) {
  const std::string name(IconvCharsetName(charset));
  // ASCII bytes are the same text in any ASCII-compatible charset; stateful ones (ISO-2022-JP, UTF-7) write whole
  // texts in bytes below 0x80 and need converting.
  if (name.empty() || IsUtf8Charset(name) || (IsAscii(bytes) && IsHeaderCharset(name))) return ValidUtf8(bytes);
  iconv_t opened = iconv_open("UTF-8", name.c_str());
  if (opened == reinterpret_cast<iconv_t>(-1)) return ValidUtf8(bytes);  // a charset nobody here knows
  std::unique_ptr<void, IconvCloser> cd(opened);
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  size_t done = 0;
  for (bool flushing = false;;) {
    if (out.size() - done < kReplacement.size() + 16) out.resize(out.size() * 2);
    char* dst = out.data() + done;
    size_t out_left = out.size() - done;
    size_t r = flushing ? iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, &dst, &out_left)
                        : iconv(static_cast<iconv_t>(cd.get()), &in, &in_left, &dst, &out_left);
    done = out.size() - out_left;
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      // A byte that is no character of the charset (EILSEQ), or a character cut off at the end (EINVAL).
      out.replace(done, kReplacement.size(), kReplacement);
      done += kReplacement.size();
      if (errno == EINVAL) in_left = 0;
      else {
        ++in;
        --in_left;
      }
      continue;
    }
    if (flushing) break;
    flushing = true;
  }
  out.resize(done);
  return out;
}

std::string Unfold(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
      i += 2;
      while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
      out += ' ';
      --i;
      continue;
    }
    out += value[i];
  }
  return out;
}

}  // namespace velnor
