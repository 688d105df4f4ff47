#include "velnor/decoded_text.h"

#include "velnor/mime/charset_convert.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace velnor {

namespace {

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string TextFromCharset(std::string_view bytes, std::string_view charset) {
  // ASCII bytes are the same text in any ASCII-compatible charset; stateful ones (ISO-2022-JP, UTF-7) write whole
  // texts in bytes below 0x80 and need converting.
  if (charset.empty() || IsUtf8Charset(charset) || (IsAscii(bytes) && IsHeaderCharset(charset))) {
    return std::string(bytes);
  }
  iconv_t opened = iconv_open("UTF-8", std::string(charset).c_str());
  if (opened == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
  std::unique_ptr<void, IconvCloser> cd(opened);
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  size_t done = 0;
  for (bool flushing = false;;) {
    char* dst = out.data() + done;
    size_t out_left = out.size() - done;
    size_t r = flushing ? iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, &dst, &out_left)
                        : iconv(static_cast<iconv_t>(cd.get()), &in, &in_left, &dst, &out_left);
    done = out.size() - out_left;
    if (r == static_cast<size_t>(-1)) {
      if (errno != E2BIG) return std::string(bytes);  // not text of that charset: keep what was received
      out.resize(out.size() * 2);
      continue;
    }
    if (flushing) break;
    flushing = true;
  }
  out.resize(done);
  return out;
}

std::string Unfold(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
      i += 2;
      while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
      out += ' ';
      --i;
      continue;
    }
    out += value[i];
  }
  return out;
}

}  // namespace velnor
