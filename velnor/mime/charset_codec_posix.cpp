#include "velnor/mime/charset_codec.h"

#include <cerrno>
#include <iconv.h>

namespace velnor {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

class Iconv {
 public:
  Iconv(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// The bytes converted between two charsets, or none when iconv does not know one of them, has to replace a
// character the target lacks, or meets bytes invalid in the source; with replace_invalid (for a UTF-8 target) such
// bytes become U+FFFD instead, one each, and a character cut off at the end one more.
std::optional<std::string> Converted(std::string_view bytes, const std::string& to, const std::string& from,
                                     bool replace_invalid) {
  Iconv converter(to, from);
  if (!converter.ok()) return std::nullopt;
  iconv_t cd = converter.get();
  std::string out(bytes.size() * 2 + 16, '\0');
  size_t done = 0;
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  // The text, then a call without input that returns a stateful charset to its initial state.
  for (bool flushing = false;;) {
    if (out.size() - done < kReplacement.size()) out.resize(out.size() * 2);
    char* dst = out.data() + done;
    size_t out_left = out.size() - done;
    size_t r = flushing ? iconv(cd, nullptr, nullptr, &dst, &out_left) : iconv(cd, &in, &in_left, &dst, &out_left);
    done = out.size() - out_left;
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      // a character the target lacks, or bytes the source does not allow
      if (!replace_invalid || (errno != EILSEQ && errno != EINVAL)) return std::nullopt;
      out.replace(done, kReplacement.size(), kReplacement);
      done += kReplacement.size();
      size_t skip = errno == EINVAL ? in_left : 1;
      in += skip;
      in_left -= skip;
      continue;
    }
    if (r > 0 && !flushing) return std::nullopt;  // characters replaced by approximations
    if (flushing) break;
    flushing = true;
  }
  out.resize(done);
  return out;
}

// Converts at most one character (with any shift sequences before it) from the input; bytes consumed, 0 when the
// input starts with no valid character.
size_t Step(iconv_t cd, const char* in, size_t left) {
  for (size_t room : {size_t{4}, size_t{16}}) {
    char out[16];
    char* src = const_cast<char*>(in);
    char* dst = out;
    size_t in_left = left, out_left = room;
    size_t r = iconv(cd, &src, &in_left, &dst, &out_left);
    size_t used = left - in_left;
    if (used > 0) return used;
    if (r == static_cast<size_t>(-1) && errno == E2BIG) continue;  // one character that gives several
    break;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  return 0;
}

}  // namespace

std::optional<std::string> CharsetToUtf8(std::string_view bytes, std::string_view charset, bool replace_invalid) {
  return Converted(bytes, "UTF-8", std::string(charset), replace_invalid);
}

std::optional<std::string> Utf8ToCharset(std::string_view text, std::string_view charset) {
  return Converted(text, std::string(charset), "UTF-8", false);
}

std::optional<std::vector<size_t>> CharsetCharacterEnds(std::string_view charset, std::string_view bytes) {
  Iconv converter("UTF-32LE", std::string(charset));
  if (!converter.ok()) return std::nullopt;
  std::vector<size_t> ends;
  ends.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    size_t n = Step(converter.get(), bytes.data() + at, bytes.size() - at);
    at += n ? n : 1;
    ends.push_back(at);
  }
  return ends;
}

}  // namespace velnor
