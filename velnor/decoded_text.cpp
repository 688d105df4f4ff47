#include "velnor/decoded_text.h"

#include "velnor/mime/charset_convert.h"
#include "velnor/text_util.h"

#include <algorithm>

namespace velnor {

namespace {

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

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string_view IconvCharsetName(std::string_view charset) {
  for (const Alias& alias : kAliases)
    if (EqualsNoCase(charset, alias.name)) return alias.iconv;
  return charset;
}

std::string TextFromCharset(std::string_view bytes, std::string_view charset) {
  const std::string name(IconvCharsetName(charset));
  // ASCII bytes are the same text in any ASCII-compatible charset; stateful ones (ISO-2022-JP, UTF-7) write whole
  // texts in bytes below 0x80 and need converting.
  if (name.empty() || IsUtf8Charset(name) || (IsAscii(bytes) && IsAsciiCompatible(name))) return RepairedUtf8(bytes);
  std::optional<std::string> text = Utf8FromCharset(bytes, name);
  return text ? *text : RepairedUtf8(bytes);  // a charset nobody here knows: its 8-bit bytes are no text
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
