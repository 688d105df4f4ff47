// Character classes of the ASCII range as MIME headers and quoted-printable see them. Bytes 0x80 and above belong
// to no class.
#pragma once

#include <array>
#include <cstdint>

namespace velnor {

enum MimeCharFlag : uint8_t {
  kMimeControl = 0x01,
  kMimeSpace = 0x02,
  kMimeAlnum = 0x04,
  kMimePunct = 0x10,
  kMimeSpecial = 0x20,
  kMimeHexDigit = 0x40,
};

constexpr std::array<uint8_t, 128> MakeMimeCharClass() {
  std::array<uint8_t, 128> table{};
  for (int c = 0; c < 128; ++c) {
    uint8_t bits = 0;
    if (c < 0x20 || c == 0x7F) bits |= kMimeControl;
    if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ') bits |= kMimeSpace;
    bool digit = c >= '0' && c <= '9';
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (digit || letter) bits |= kMimeAlnum;
    else if (c > ' ' && c < 0x7F) bits |= kMimePunct;
    for (char s : {'(', ')', '<', '>', '@', ',', ';', ':', '\\', '"', '.', '[', ']', '='})
      if (c == s) bits |= kMimeSpecial;
    if (digit || (c >= 'A' && c <= 'F')) bits |= kMimeHexDigit;
    table[c] = bits;
  }
  return table;
}

inline constexpr std::array<uint8_t, 128> MimeCharClass = MakeMimeCharClass();

// The digits of %XX and =XX escapes: upper case, as the encodings ask of an encoder.
inline constexpr char kHex[] = "0123456789ABCDEF";

constexpr bool HasMimeClass(char c, uint8_t flags) {
  auto u = static_cast<unsigned char>(c);
  return u < 128 && (MimeCharClass[u] & flags) != 0;
}
constexpr bool IsMimeSpace(char c) { return HasMimeClass(c, kMimeSpace); }
constexpr bool IsMimeSpecial(char c) { return HasMimeClass(c, kMimeSpecial); }
constexpr bool IsHighByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Value of a hex digit, in either case, or -1.
constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace velnor
