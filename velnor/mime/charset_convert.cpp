#include "velnor/mime/charset_convert.h"

#include "platform/utf8.h"
#include "velnor/text_util.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace velnor {

namespace {

bool IsCharsetNameCharacter(char c) {
  bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return alnum || std::string_view("!#$%&'+-^_`{}~").find(c) != std::string_view::npos;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// The bytes converted between two charsets, or none when iconv does not know one of them, has to replace a
// character the target lacks, or meets bytes invalid in the source; with replace_invalid (for a UTF-8 target) such
// bytes become U+FFFD instead, one each, and a character cut off at the end one more.
std::optional<std::string> Converted(std::string_view bytes, const std::string& to, const std::string& from,
                                     bool replace_invalid = false) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(bytes.size() * 2 + 16, '\0');
  size_t done = 0;
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  bool ok = true;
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
      if (!replace_invalid || (errno != EILSEQ && errno != EINVAL)) {
        ok = false;  // a character the target lacks, or bytes the source does not allow
        break;
      }
      out.replace(done, kReplacement.size(), kReplacement);
      done += kReplacement.size();
      size_t skip = errno == EINVAL ? in_left : 1;
      in += skip;
      in_left -= skip;
      continue;
    }
    if (r > 0 && !flushing) {
      ok = false;  // characters replaced by approximations
      break;
    }
    if (flushing) break;
    flushing = true;
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(done);
  return out;
}

}  // namespace

bool IsUtf8Charset(std::string_view charset) {
  return EqualsNoCase(charset, "utf-8") || EqualsNoCase(charset, "utf8");
}

bool IsHeaderCharset(std::string_view charset) {
  for (std::string_view prefix : {"iso-2022-", "utf-16", "utf-32", "ucs-", "utf-7", "hz-gb"})
    if (StartsWithNoCase(charset, prefix)) return false;
  return true;
}

bool IsValidUtf8(std::string_view text) {
  bool bad = false;
  for (size_t pos = 0; pos < text.size() && !bad;) {
    // ASCII, most of a body, needs no decoding.
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    platform::utf8::Next(text, pos, bad);
  }
  return !bad;
}

std::string RepairedUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  bool bad = false;
  for (size_t pos = 0; pos < text.size();) {
    size_t start = pos;
    char32_t c = platform::utf8::Next(text, pos, bad);
    if (c == platform::utf8::kReplacement) platform::utf8::Append(out, c);
    else out.append(text.substr(start, pos - start));
  }
  return out;
}

std::string MessageCharset(std::string_view requested) {
  bool name = !requested.empty() && requested.size() <= 40 &&
              std::all_of(requested.begin(), requested.end(), IsCharsetNameCharacter);
  if (!name || IsUtf8Charset(requested)) return "utf-8";
  for (std::string_view prefix : {"utf-16", "utf-32", "ucs-"})
    if (StartsWithNoCase(requested, prefix)) return "utf-8";
  if (EqualsNoCase(requested, "unicode")) return "utf-8";  // iconv's name for UCS-2
  return std::string(requested);
}

std::optional<std::string> Utf8FromCharset(std::string_view bytes, std::string_view charset) {
  return Converted(bytes, "UTF-8", std::string(charset), true);
}

std::optional<std::string> TextInCharset(std::string_view text, std::string_view charset) {
  bool utf8 = charset.empty() || IsUtf8Charset(charset);
  if (IsValidUtf8(text)) {
    if (utf8) return std::string(text);
    return Converted(text, std::string(charset), "UTF-8");
  }
  if (!utf8 && Converted(text, "UTF-8", std::string(charset))) return std::string(text);
  std::string repaired = RepairedUtf8(text);
  if (utf8) return repaired;
  return Converted(repaired, std::string(charset), "UTF-8");
}

}  // namespace velnor
