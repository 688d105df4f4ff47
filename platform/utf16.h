// UTF-16 <-> UTF-8: the one place that pairs and splits surrogates. Unpaired surrogates and malformed UTF-8 become
// U+FFFD. The templates run on any unit source, so Win32's WCHAR text and UTF-16LE file bytes share them.
#pragma once

#include "platform/utf8.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {
namespace utf16 {

constexpr bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
constexpr char32_t JoinSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Passes the one unit, or from U+10000 on the two surrogates, of a code point to put(char16_t).
template <class Put>
void PutCodePoint(char32_t cp, Put&& put) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    put(static_cast<char16_t>(0xD800 + (cp >> 10)));
    put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    put(static_cast<char16_t>(cp));
  }
}

// The code point at unit k of count units read through unit(k), joined with a following low surrogate; k moves past
// what was taken. An unpaired surrogate is returned as it is (utf8::Append writes it as U+FFFD).
template <class Unit>
char32_t NextCodePoint(Unit&& unit, size_t count, size_t& k) {
  char32_t c = unit(k++);
  if (IsHighSurrogate(c) && k < count) {
    char32_t low = unit(k);
    if (IsLowSurrogate(low)) {
      c = JoinSurrogates(c, low);
      ++k;
    }
  }
  return c;
}

// Appends the UTF-8 form of count units read through unit(k).
template <class Unit>
void AppendUtf8(std::string& out, Unit&& unit, size_t count) {
  for (size_t k = 0; k < count;) utf8::Append(out, NextCodePoint(unit, count, k));
}

// Passes the UTF-16 units of UTF-8 text to put(char16_t).
template <class Put>
void PutUtf8(std::string_view text, Put&& put) {
  for (size_t i = 0; i < text.size();) {
    bool bad = false;
    PutCodePoint(utf8::Next(text, i, bad), put);
  }
}

}  // namespace utf16

inline std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  utf16::PutUtf8(text, [&](char16_t u) { out.push_back(u); });
  return out;
}

inline std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  utf16::AppendUtf8(out, [&](size_t k) { return static_cast<char32_t>(units[k]); }, units.size());
  return out;
}

// UTF-16LE bytes, for files written by Windows programs; an odd last byte is dropped.
std::string Utf16LeToUtf8(std::string_view bytes);
std::string Utf8ToUtf16Le(std::string_view text);

}  // namespace platform
