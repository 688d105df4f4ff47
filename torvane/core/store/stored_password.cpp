/*
 * Turns passwords and other texts into base64 and back. Encoding goes straight to the platform's
 * encoder, while decoding is done here, group by group, through a table built at compile time from
 * the alphabet. The text functions return an empty string when decoding fails, so a caller who
 * must tell failure from an empty result needs Base64DecodeLine.
 */
#include "torvane/core/store/stored_password.h"

#include "platform/base64.h"

#include <array>

namespace torvane {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of each alphabet character; -1 for the others.
constexpr std::array<signed char, 256> MakeValues() {
  std::array<signed char, 256> values{};
  values.fill(-1);
  for (size_t i = 0; i < kAlphabet.size(); ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
  return values;
}
constexpr auto kValues = MakeValues();

// A position past the end counts as a character outside the alphabet, so a text that stops inside
// a group fails like one with a bad character.
int ValueAt(std::string_view text, size_t i) {
  return i < text.size() ? kValues[static_cast<unsigned char>(text[i])] : -1;
}

}  // namespace

std::string Base64EncodeBytes(std::string_view bytes) { return platform::Base64Encode(bytes); }

int Base64DecodeLine(std::string_view text, std::string& out) {
  out.clear();
  // A "+" alone is a valid digit (62), so just the pair is dropped; its blank would fail the first
  // group.
  if (text.starts_with("+ ")) text.remove_prefix(2);
  if (!text.empty() && text.front() == '\r') return 0;
  size_t i = 0;
  for (;;) {
    int a = ValueAt(text, i), b = ValueAt(text, i + 1);
    bool c_fill = i + 2 < text.size() && text[i + 2] == '=';
    bool d_fill = i + 3 < text.size() && text[i + 3] == '=';
    int c = c_fill ? 0 : ValueAt(text, i + 2);
    int d = d_fill ? 0 : ValueAt(text, i + 3);
    if (a < 0 || b < 0 || c < 0 || d < 0) {
      out.clear();
      return -1;
    }
    // "TWE=" gives 19, 22, 4 and a fill: 19 << 2 | 22 >> 4 is 77 ("M"), 6 << 4 | 4 >> 2 is 97
    // ("a"), and no third byte is written.
    out.push_back(static_cast<char>((a << 2) | (b >> 4)));
    if (!c_fill) out.push_back(static_cast<char>(((b & 15) << 4) | (c >> 2)));
    if (!d_fill) out.push_back(static_cast<char>(((c & 3) << 6) | d));
    i += 4;
    if (d_fill || i >= text.size() || text[i] == '\0' || text[i] == '\r' || text[i] == '\n') break;
  }
  return static_cast<int>(out.size());
}

std::string Base64EncodeText(std::string_view text) { return text.empty() ? std::string() : Base64EncodeBytes(text); }

std::string Base64DecodeText(std::string_view text) {
  std::string out;
  if (text.empty() || Base64DecodeLine(text, out) < 0) return {};
  return out;
}

// Narrow text is UTF-8 here, so the password's text is stored as it is, without loss.
std::string EncodeStoredPassword(std::string_view password) { return Base64EncodeText(password); }

std::string DecodeStoredPassword(std::string_view stored) { return Base64DecodeText(stored); }

}  // namespace torvane
