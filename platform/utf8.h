// UTF-8 decoding and encoding that never loses more than the malformed bytes themselves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Appends the UTF-8 form of a code point; a surrogate or a value past U+10FFFF is written as U+FFFD.
inline void Append(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one sequence from a byte source with `int Peek()` (next byte or -1 at the end, not consumed) and
// `void Skip()`. The caller has seen that Peek() is not -1. A malformed sequence gives U+FFFD for its longest
// well-formed prefix (at least one byte) and sets bad; the byte that broke it is left for the next call, so a
// truncated sequence never swallows a following line end.
template <class Source>
char32_t Decode(Source& source, bool& bad) {
  const int lead = source.Peek();
  source.Skip();
  if (lead < 0x80) return static_cast<char32_t>(lead);
  int more = 0;
  char32_t cp = 0;
  int low = 0x80, high = 0xBF;  // range of the next continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    bad = true;
    return kReplacement;
  }
  for (; more > 0; --more) {
    const int next = source.Peek();
    if (next < low || next > high) {
      bad = true;
      return kReplacement;
    }
    source.Skip();
    cp = (cp << 6) | static_cast<char32_t>(next & 0x3F);
    low = 0x80, high = 0xBF;
  }
  return cp;
}

struct StringSource {
  std::string_view text;
  size_t pos = 0;
  int Peek() const { return pos < text.size() ? static_cast<unsigned char>(text[pos]) : -1; }
  void Skip() { ++pos; }
};

// Decodes the sequence at text[pos] and moves pos past it.
inline char32_t Next(std::string_view text, size_t& pos, bool& bad) {
  StringSource source{text, pos};
  char32_t cp = Decode(source, bad);
  pos = source.pos;
  return cp;
}

}  // namespace platform::utf8
