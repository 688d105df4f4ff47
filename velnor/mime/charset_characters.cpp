#include "velnor/mime/charset_characters.h"

#include "velnor/text_util.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace velnor {

namespace {

bool IsUtf8(std::string_view charset) { return EqualsNoCase(charset, "utf-8") || EqualsNoCase(charset, "utf8"); }

// Charsets of one byte per character need no look at the text.
bool IsSingleByte(std::string_view charset) {
  for (std::string_view prefix : {"us-ascii", "iso-8859-", "windows-125", "koi8-", "cp125", "ascii"})
    if (StartsWithNoCase(charset, prefix)) return true;
  return charset.empty();
}

size_t Utf8Length(std::string_view bytes, size_t at) {
  auto lead = static_cast<unsigned char>(bytes[at]);
  size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? (lead <= 0xEF ? 3 : 1) : lead >= 0xC2 ? 2 : 1;
  if (at + n > bytes.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(bytes[at + k]) & 0xC0) != 0x80) return 1;
  return n;
}

class Iconv {
 public:
  explicit Iconv(const std::string& from) : cd_(iconv_open("UTF-32LE", from.c_str())) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts at most one character (with any shift sequences before it) from the input; bytes consumed, 0 when
  // the input starts with no valid character.
  size_t Step(const char* in, size_t left) {
    for (size_t room : {size_t{4}, size_t{16}}) {
      char out[16];
      char* src = const_cast<char*>(in);
      char* dst = out;
      size_t in_left = left, out_left = room;
      size_t r = iconv(cd_, &src, &in_left, &dst, &out_left);
      size_t used = left - in_left;
      if (used > 0) return used;
      if (r == static_cast<size_t>(-1) && errno == E2BIG) continue;  // one character that gives several
      break;
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
    return 0;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::vector<size_t> CharacterEnds(std::string_view charset, std::string_view bytes) {
  std::vector<size_t> ends;
  ends.reserve(bytes.size());
  bool utf8 = IsUtf8(charset);
  if (!utf8 && !IsSingleByte(charset)) {
    Iconv converter{std::string(charset)};
    if (converter.ok()) {
      for (size_t at = 0; at < bytes.size();) {
        size_t n = converter.Step(bytes.data() + at, bytes.size() - at);
        at += n ? n : 1;
        ends.push_back(at);
      }
      return ends;
    }
  }
  for (size_t at = 0; at < bytes.size();) {
    at += utf8 ? Utf8Length(bytes, at) : 1;
    ends.push_back(at);
  }
  return ends;
}

}  // namespace velnor
