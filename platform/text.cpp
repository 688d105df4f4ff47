#include "platform/text.h"

#include "platform/text_fold.h"

namespace platform {
namespace {

// Decodes one code point at text[i] and advances i; a malformed byte stands for itself (as U+DC00 + byte, a lone surrogate no valid text holds), so two
// texts compare equal only when their malformed bytes are equal too.
char32_t Next(std::string_view text, size_t& i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  int extra = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
  if (c < 0x80) {
    ++i;
    return c;
  }
  if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
    ++i;
    return 0xDC00 + c;
  }
  char32_t value = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char t = static_cast<unsigned char>(text[i + k]);
    if ((t & 0xC0) != 0x80) {
      ++i;
      return 0xDC00 + c;
    }
    value = (value << 6) | (t & 0x3F);
  }
  i += extra + 1;
  return value;
}

}  // namespace

std::string ToLower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = AsciiLower(c);
  return lowered;
}

std::string FoldCase(std::string_view name) {
  std::string folded;
  FoldCase(name, folded);
  return folded;
}

void FoldCase(std::string_view name, std::string& folded) {
  folded.clear();
  folded.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    if (!(name[i] & 0x80)) {
      folded.push_back(AsciiLower(name[i]));
      ++i;
      continue;
    }
    char32_t code = Fold(Next(name, i));
    if (code < 0x80) {
      folded.push_back(static_cast<char>(code));
    } else {
      // 0xFF never stands alone above, so a folded ASCII letter and a wide code point never mix up.
      folded.push_back('\xFF');
      for (int shift = 24; shift >= 0; shift -= 8) folded.push_back(static_cast<char>((code >> shift) & 0xFF));
    }
  }
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char x = a[i], y = b[j];
    if (!((x | y) & 0x80)) {
      if (AsciiLower(x) != AsciiLower(y)) return false;
      ++i;
      ++j;
      continue;
    }
    if (Fold(Next(a, i)) != Fold(Next(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace platform
