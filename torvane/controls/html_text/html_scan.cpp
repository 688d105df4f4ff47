/*
 * Reads attributes, numbers and words out of markup text. The cursor functions advance a position
 * owned by the caller, stop at the end of the text and report it as 0 or false, so they can be
 * chained without checks in between. ReadAttribute and GetDeclarationValue build on them and
 * return views into the caller's text, which must outlive the results. Number readers cap large
 * values instead of overflowing, and letters are recognised in ASCII only.
 */
#include "torvane/controls/html_text/html_scan.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace html_scan {

// Multiplies in 64 bits, so the product cannot overflow. 33 * 50 / 100 is 16.5 and gives 17; with
// -33 it gives -17. A zero divisor returns -1, which looks the same as a real result of -1.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  std::int64_t quotient = product / c;
  const std::int64_t remainder = product % c;
  // Rounded half away from zero.
  if (2 * (remainder < 0 ? -remainder : remainder) >= (c < 0 ? -static_cast<std::int64_t>(c) : c)) {
    // The sign comes from the operands because the quotient may have been cut to 0: -1 * 1 / 2 has
    // to become -1.
    quotient += ((product < 0) != (c < 0)) ? -1 : 1;
  }
  return static_cast<int>(std::clamp<std::int64_t>(quotient, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// Accepts no sign or leading blank: "50%" gives 50, "-5" and empty text give 0.
int LeadingDecimal(std::u16string_view text) {
  std::int64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    // Capping at every digit keeps the next multiplication within 64 bits, however long the number
    // is.
    value = std::min<std::int64_t>(value * 10 + (c - u'0'), std::numeric_limits<int>::max());
  }
  return static_cast<int>(value);
}

std::uint32_t UnsignedWithPrefix(std::u16string_view text) {
  size_t pos = 0;
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  unsigned base = 10;
  // The prefix counts only with a hex digit behind it: "0x1F" is 31, but "0xz" falls to the octal
  // case and gives 0.
  if (pos + 1 < text.size() && text[pos] == u'0' && (text[pos + 1] == u'x' || text[pos + 1] == u'X') &&
      pos + 2 < text.size() && IsHexDigit(text[pos + 2])) {
    base = 16;
    pos += 2;
  } else if (pos < text.size() && text[pos] == u'0') {
    // A leading zero means octal, so "010" is 8 and "08" stops at the 8 and gives 0.
    base = 8;
  }
  std::uint64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = HexValue(text[pos]);
    if (digit < 0 || static_cast<unsigned>(digit) >= base) break;
    value = std::min<std::uint64_t>(value * base + digit, std::numeric_limits<std::uint32_t>::max());
  }
  return static_cast<std::uint32_t>(value);
}

// Low must not exceed high, as std::clamp is undefined otherwise.
int Clamp(int value, int low, int high) { return std::clamp(value, low, high); }

bool IsAsciiLetterOrDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }
char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }
void AsciiLowerInPlace(std::u16string& text) {
  for (char16_t& c : text) c = AsciiLower(c);
}
std::u16string AsciiLowerCopy(std::u16string_view text) {
  std::u16string copy(text);
  AsciiLowerInPlace(copy);
  return copy;
}
bool IsHexDigit(char16_t c) { return HexValue(c) >= 0; }
// Valid digits give 0 to 15, so -1 is unambiguous; UnsignedWithPrefix ends its number on it.
int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }

// A dot starts a word as well; all other punctuation, quotes included, is skipped.
bool SkipToWordStart(std::u16string_view text, size_t& pos) {
  while (pos < text.size() && !IsAsciiLetterOrDigit(text[pos]) && text[pos] != u'.') ++pos;
  return pos < text.size();
}

// Leaves pos on the character found, without consuming it.
char16_t FindOneOf(std::u16string_view text, size_t& pos, std::u16string_view set) {
  while (pos < text.size() && set.find(text[pos]) == std::u16string_view::npos) ++pos;
  return pos < text.size() ? text[pos] : 0;
}

char16_t SkipChars(std::u16string_view text, size_t& pos, std::u16string_view set) {
  while (pos < text.size() && set.find(text[pos]) != std::u16string_view::npos) ++pos;
  return pos < text.size() ? text[pos] : 0;
}

// Blanks are consumed even when no colon follows.
bool SkipToColon(std::u16string_view text, size_t& pos) {
  SkipChars(text, pos, u" ");
  if (pos < text.size() && text[pos] == u':') {
    ++pos;
    return true;
  }
  return false;
}

// Terminators left by the previous call are skipped first, so empty values are passed over. With
// ";" as terminator, a quoted "a;b" comes back whole, and unquoted text keeps blanks before the
// terminator.
std::u16string_view GetDeclarationValue(std::u16string_view text, size_t& pos, std::u16string_view terminators) {
  while (pos < text.size() && (text[pos] == u' ' || terminators.find(text[pos]) != std::u16string_view::npos)) ++pos;
  if (pos >= text.size()) return {};
  if (text[pos] == u'"') {
    const size_t start = pos + 1;
    size_t end = text.find(u'"', start);
    // An unclosed quote takes the rest of the text; the position is then limited so that it does
    // not pass the end.
    if (end == std::u16string_view::npos) end = text.size();
    pos = std::min(end + 1, text.size());
    return text.substr(start, end - start);
  }
  const size_t start = pos;
  FindOneOf(text, pos, terminators);
  return text.substr(start, pos - start);
}

// Returns false only when no further word starts. From width="50%" masked it reads width with 50%,
// then masked with an empty value.
bool ReadAttribute(std::u16string_view params, size_t& pos, std::u16string_view& name, std::u16string_view& value) {
  if (!SkipToWordStart(params, pos)) return false;
  const size_t start = pos;
  FindOneOf(params, pos, u" =");
  name = params.substr(start, pos - start);
  value = {};
  SkipChars(params, pos, u" ");
  if (pos < params.size() && params[pos] == u'=') {
    SkipChars(params, pos, u" =");
    if (pos >= params.size()) return true;
    const char16_t quote = params[pos];
    // Only the same quote character closes the value, so the other kind may appear inside it.
    if (quote == u'"' || quote == u'\'') {
      const size_t value_start = pos + 1;
      size_t end = params.find(quote, value_start);
      if (end == std::u16string_view::npos) end = params.size();
      value = params.substr(value_start, end - value_start);
      pos = std::min(end + 1, params.size());
    } else {
      const size_t value_start = pos;
      // Unquoted values end at a space alone, so further equals signs belong to the value.
      FindOneOf(params, pos, u" ");
      value = params.substr(value_start, pos - value_start);
    }
  }
  return true;
}

std::u16string_view TrimLeft(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  return text.substr(i);
}
std::u16string_view TrimRight(std::u16string_view text) {
  size_t n = text.size();
  while (n > 0 && IsSpace(text[n - 1])) --n;
  return text.substr(0, n);
}

// Widens each char without decoding, so the input has to be plain ASCII.
std::u16string FromAscii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// Unknown words, including differently cased ones such as "Solid", keep the current code, while an
// empty value resets it to 0.
int BorderStyleCode(std::u16string_view value, int current) {
  if (value.empty() || value == u"none") return 0;
  if (value == u"solid") return 1;
  if (value == u"dashed") return 2;
  if (value == u"dotted") return 3;
  if (value == u"double") return 6;
  return current;
}

}  // namespace html_scan
