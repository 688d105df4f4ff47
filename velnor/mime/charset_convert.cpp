/*
 * Decides which charset a message and its encoded words are written in, and converts text between
 * that charset and UTF-8. Names are vetted first, and doubtful ones fall back to "utf-8". Text is
 * tested for valid UTF-8 before anything else, and is repaired only when it is not valid in the
 * target charset either. The conversions themselves are left to the platform codec.
 */
#include "velnor/mime/charset_convert.h"

#include "platform/utf8.h"
#include "velnor/mime/charset_codec.h"
#include "velnor/text_util.h"

#include <algorithm>

namespace velnor {

namespace {

bool IsCharsetNameCharacter(char c) {
  bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return alnum || std::string_view("!#$%&'+-^_`{}~").find(c) != std::string_view::npos;
}

}  // namespace

bool IsUtf8Charset(std::string_view charset) {
  return EqualsNoCase(charset, "utf-8") || EqualsNoCase(charset, "utf8");
}

bool IsAsciiCompatible(std::string_view charset) {
  for (std::string_view prefix : {"iso-2022-", "csiso2022", "utf-16", "utf-32", "ucs-", "utf-7", "hz-gb"})
    if (StartsWithNoCase(charset, prefix)) return false;
  return true;
}

std::string HeaderWordsCharset(std::string_view charset) {
  if (charset.empty() || IsUtf8Charset(charset)) return "utf-8";
  std::string ascii;
  for (char c = ' '; c <= '~'; ++c) ascii += c;
  // An unknown charset gives an empty optional, which equals no string and so also ends in
  // "utf-8".
  return Utf8ToCharset(ascii, charset) == ascii ? std::string(charset) : "utf-8";
}

bool IsValidUtf8(std::string_view text) {
  bool bad = false;
  for (size_t pos = 0; pos < text.size() && !bad;) {
    // ASCII, most of a body, needs no decoding.
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    platform::utf8::Next(text, pos, bad);
  }
  return !bad;
}

std::string RepairedUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  bool bad = false;
  for (size_t pos = 0; pos < text.size();) {
    size_t start = pos;
    char32_t c = platform::utf8::Next(text, pos, bad);
    // A U+FFFD already present in the text decodes to the same value and is written back
    // unchanged.
    if (c == platform::utf8::kReplacement) platform::utf8::Append(out, c);
    else out.append(text.substr(start, pos - start));
  }
  return out;
}

std::string MessageCharset(std::string_view requested) {
  // A name of 41 characters, or one with a space or quote in it, is refused.
  bool name = !requested.empty() && requested.size() <= 40 &&
              std::all_of(requested.begin(), requested.end(), IsCharsetNameCharacter);
  if (!name || IsUtf8Charset(requested)) return "utf-8";
  for (std::string_view prefix : {"utf-16", "utf-32", "ucs-"})
    if (StartsWithNoCase(requested, prefix)) return "utf-8";
  if (EqualsNoCase(requested, "unicode")) return "utf-8";  // iconv's name for UCS-2
  return std::string(requested);
}

std::optional<std::string> Utf8FromCharset(std::string_view bytes, std::string_view charset) {
  return CharsetToUtf8(bytes, charset, true);
}

std::optional<std::string> TextInCharset(std::string_view text, std::string_view charset) {
  bool utf8 = charset.empty() || IsUtf8Charset(charset);
  // UTF-8 wins when both readings are possible: C3 A9 with iso-8859-1 becomes the single byte E9.
  if (IsValidUtf8(text)) {
    if (utf8) return std::string(text);
    return Utf8ToCharset(text, charset);
  }
  // A lone E9 is not UTF-8 but is valid iso-8859-1, so it is returned untouched.
  if (!utf8 && CharsetToUtf8(text, charset, false)) return std::string(text);
  std::string repaired = RepairedUtf8(text);
  if (utf8) return repaired;
  // Gives none when the charset has no U+FFFD, which the repair has just put in.
  return Utf8ToCharset(repaired, charset);
}

}  // namespace velnor
