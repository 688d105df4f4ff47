/*
 * Converts bytes to Base64 text and back with tables built at compile time. The encoder turns each
 * three bytes into two 12-bit halves, looks up a character pair for each half and leaves the last
 * one or two bytes to EncodeTail. The decoder works on groups of four characters and shifts their
 * 6-bit values back into bytes.
 */
#include "platform/base64.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two characters per 12 input bits: one table look-up per pair instead of one per character.
constexpr std::array<char, 2 * 4096> MakePairs() {
  std::array<char, 2 * 4096> pairs{};
  for (int i = 0; i < 4096; ++i) {
    pairs[2 * i] = kAlphabet[i >> 6];
    pairs[2 * i + 1] = kAlphabet[i & 63];
  }
  return pairs;
}
constexpr auto kPairs = MakePairs();

constexpr std::array<unsigned char, 256> MakeValues() {
  std::array<unsigned char, 256> values{};  // characters outside the alphabet count as 0
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
  return values;
}
constexpr auto kValues = MakeValues();

// "Man" is 0x4D616E: the halves 0x4D6 and 0x16E give "TW" and "Fu".
inline void EncodeGroup(const unsigned char* in, char* out) {
  unsigned v = (unsigned{in[0]} << 16) | (unsigned{in[1]} << 8) | in[2];
  std::memcpy(out, &kPairs[2 * (v >> 12)], 2);
  std::memcpy(out + 2, &kPairs[2 * (v & 0xFFF)], 2);
}

// Encodes the last one or two bytes with "=" fill.
inline void EncodeTail(const unsigned char* in, size_t left, char* out) {
  // Absent bytes count as zero bits: "M" gives "TQ==" and "Ma" gives "TWE=".
  unsigned v = unsigned{in[0]} << 16;
  if (left == 2) v |= unsigned{in[1]} << 8;
  out[0] = kAlphabet[(v >> 18) & 63];
  out[1] = kAlphabet[(v >> 12) & 63];
  out[2] = left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
  out[3] = '=';
}

}  // namespace

// The caller's buffer must already have the full encoded size; nothing here checks it. Empty input
// writes nothing.
void Base64EncodeTo(const unsigned char* data, size_t size, char* out) {
  size_t full = size / 3;
  for (size_t i = 0; i < full; ++i) EncodeGroup(data + 3 * i, out + 4 * i);
  if (size % 3) EncodeTail(data + 3 * full, size % 3, out + 4 * full);
}

std::string Base64Encode(std::string_view data) {
  std::string out(Base64EncodedSize(data.size()), '\0');
  Base64EncodeTo(reinterpret_cast<const unsigned char*>(data.data()), data.size(), out.data());
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  size_t i = 0;
  // The cast keeps the index within 0 to 255 where char is signed.
  auto value = [&](size_t at) { return kValues[static_cast<unsigned char>(text[at])]; };
  while (i < text.size()) {
    if (text[i] == '\r' || text[i] == '\n') {
      ++i;
      continue;
    }
    size_t have = std::min<size_t>(4, text.size() - i);
    if (have < 2) break;  // one lone character carries no whole byte
    out.push_back(static_cast<char>((value(i) << 2) | (value(i + 1) >> 4)));
    if (have < 3 || text[i + 2] == '=') {
      // Decoding goes on after a filled group, so encoded pieces joined end to end all come out.
      // After a short last group the index passes the end, which stops the loop.
      i += 4;
      continue;
    }
    // The cast to char drops the high bits that the previous byte already used: in "TWE=", 22 << 4
    // | 4 >> 2 is 353, and its low eight bits are 97, "a".
    out.push_back(static_cast<char>((value(i + 1) << 4) | (value(i + 2) >> 2)));
    if (have < 4 || text[i + 3] == '=') {
      i += 4;
      continue;
    }
    out.push_back(static_cast<char>((value(i + 2) << 6) | value(i + 3)));
    i += 4;
  }
  return out;
}

}  // namespace platform
