#include "velnor/mime/charset_codec.h"

#include "platform/charset_table.h"
#include "platform/utf16.h"
#include "velnor/text_util.h"

#include <windows.h>
#include <mlang.h>

#include <algorithm>
#include <charconv>

namespace velnor {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// How a charset converts here: a code page of MultiByteToWideChar, or one that only MLang has.
struct Codec {
  UINT code_page = 0;
  bool mlang = false;
  // Read through a code page that is a superset of the charset's EUC form: every byte above 0x7F of the charset's
  // text lies in A1-FE, and text with other bytes is not in the charset.
  bool euc_form = false;
};

// EUC charsets whose Windows code page adds characters outside the EUC form (and Wine has no 51949).
struct EucForm {
  std::string_view name;
  UINT code_page;
};
constexpr EucForm kEucForms[] = {{"gb2312", 936}, {"euc-kr", 949}};

// The number after one of the prefixes Windows names code pages with (windows-1252, cp850, ibm866); 0 for others.
UINT NumberedCodePage(std::string_view name) {
  for (std::string_view prefix : {"windows-", "x-cp", "cp", "ibm"}) {
    if (!StartsWithNoCase(name, prefix)) continue;
    std::string_view digits = name.substr(prefix.size());
    UINT number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error == std::errc() && end == digits.data() + digits.size()) return number;
  }
  return 0;
}

std::optional<Codec> CodecOf(std::string_view charset) {
  Codec codec;
  for (const EucForm& form : kEucForms) {
    if (EqualsNoCase(charset, form.name)) return Codec{form.code_page, false, true};
  }
  std::string_view text = platform::ConversionCodePage(charset);
  if (!text.empty()) std::from_chars(text.data(), text.data() + text.size(), codec.code_page);
  else codec.code_page = NumberedCodePage(charset);
  if (codec.code_page == 0) return std::nullopt;
  if (IsValidCodePage(codec.code_page)) return codec;
  codec.mlang = IsConvertINetStringAvailable(codec.code_page, 1200) == S_OK;  // 1200: UTF-16LE
  if (codec.mlang) return codec;
  return std::nullopt;
}

// Code pages whose conversions take no flags: the stateful ones (ISO-2022, UTF-7, ISCII).
bool TakesNoFlags(UINT code_page) {
  return (code_page >= 50220 && code_page <= 50229) || (code_page >= 57002 && code_page <= 57011) ||
         code_page == 65000 || code_page == 42;
}

// Charsets whose characters depend on the shift sequences before them.
bool Stateful(const Codec& codec) { return TakesNoFlags(codec.code_page); }

bool InEucForm(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u < 0x80 || (u >= 0xA1 && u <= 0xFE);
  });
}

bool SevenBit(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The bytes as UTF-16 when all of them are characters of the charset; not strict, with the converter's own
// replacements for the others.
std::optional<std::u16string> Decoded(const Codec& codec, std::string_view bytes, bool strict = true) {
  if (bytes.empty()) return std::u16string();
  if (strict && codec.euc_form && !InEucForm(bytes)) return std::nullopt;
  // Stateful charsets are written in 7 bits, and their conversions report no invalid bytes.
  if (strict && Stateful(codec) && !SevenBit(bytes)) return std::nullopt;
  std::u16string out(bytes.size() + 1, u'\0');
  int n = 0;
  if (codec.mlang) {
    DWORD mode = 0;
    INT in = static_cast<INT>(bytes.size()), room = static_cast<INT>(out.size());
    if (ConvertINetMultiByteToUnicode(&mode, codec.code_page, bytes.data(), &in, reinterpret_cast<LPWSTR>(out.data()),
                                      &room) != S_OK)
      return std::nullopt;
    n = room;
    if (strict && std::u16string_view(out.data(), n).find(kReplacement) != std::u16string_view::npos)
      return std::nullopt;
  } else {
    DWORD flags = TakesNoFlags(codec.code_page) || !strict ? 0 : MB_ERR_INVALID_CHARS;
    n = MultiByteToWideChar(codec.code_page, flags, bytes.data(), static_cast<int>(bytes.size()),
                            reinterpret_cast<LPWSTR>(out.data()), static_cast<int>(out.size()));
    if (n <= 0) return std::nullopt;
  }
  out.resize(n);
  return out;
}

std::optional<std::string> Encoded(const Codec& codec, std::u16string_view text) {
  if (text.empty()) return std::string();
  // Room for a shift sequence around every character of a stateful charset.
  std::string out(text.size() * 8 + 8, '\0');
  int n = 0;
  if (codec.mlang) {
    DWORD mode = 0;
    INT in = static_cast<INT>(text.size()), room = static_cast<INT>(out.size());
    if (ConvertINetUnicodeToMultiByte(&mode, codec.code_page, reinterpret_cast<LPCWSTR>(text.data()), &in,
                                      out.data(), &room) != S_OK)
      return std::nullopt;
    n = room;
  } else {
    bool plain = TakesNoFlags(codec.code_page) || codec.code_page == CP_UTF8;
    BOOL defaulted = FALSE;
    n = WideCharToMultiByte(codec.code_page, plain ? 0 : WC_NO_BEST_FIT_CHARS, reinterpret_cast<LPCWSTR>(text.data()),
                            static_cast<int>(text.size()), out.data(), static_cast<int>(out.size()), nullptr,
                            plain ? nullptr : &defaulted);
    if (n <= 0 || defaulted) return std::nullopt;
  }
  out.resize(n);
  // A character the charset lacks may come out as another one: only bytes that read back as the text will do.
  std::optional<std::u16string> back = Decoded(codec, out);
  if (!back || *back != text) return std::nullopt;
  return out;
}

// Whether bytes, which start no character, are the start of one cut off at the end: fewer than the charset's longest
// character, all above 0x7F, and not led by a byte that no UTF-8 character starts with.
bool CutOffAtEnd(const Codec& codec, std::string_view bytes) {
  CPINFO info{};
  if (!GetCPInfo(codec.code_page, &info) || bytes.size() >= info.MaxCharSize) return false;
  auto lead = static_cast<unsigned char>(bytes[0]);
  if (codec.code_page == CP_UTF8 && (lead < 0xC2 || lead > 0xF4)) return false;
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The bytes of the character at the start of bytes, 0 when it starts with none.
size_t FirstCharacter(const Codec& codec, std::string_view bytes) {
  for (size_t n = 1; n <= std::min<size_t>(4, bytes.size()); ++n) {
    std::optional<std::u16string> one = Decoded(codec, bytes.substr(0, n));
    if (one && !one->empty()) return n;
  }
  return 0;
}

}  // namespace

std::optional<std::string> CharsetToUtf8(std::string_view bytes, std::string_view charset, bool replace_invalid) {
  std::optional<Codec> codec = CodecOf(charset);
  if (!codec) return std::nullopt;
  if (std::optional<std::u16string> text = Decoded(*codec, bytes)) return platform::Utf16ToUtf8(*text);
  if (!replace_invalid) return std::nullopt;
  // Character by character, each byte of what is no character becoming U+FFFD. Stateful charsets have no
  // characters on their own: their runs of 7-bit bytes are read apart, with the converter's own replacements.
  std::u16string text;
  if (Stateful(*codec)) {
    for (size_t at = 0; at < bytes.size();) {
      size_t end = std::find_if(bytes.begin() + at, bytes.end(), [](char c) {
                     return static_cast<unsigned char>(c) >= 0x80;
                   }) - bytes.begin();
      if (end > at) text += Decoded(*codec, bytes.substr(at, end - at), false).value_or(u"");
      if (end < bytes.size()) text += kReplacement;
      at = end + 1;
    }
    return platform::Utf16ToUtf8(text);
  }
  for (size_t at = 0; at < bytes.size();) {
    std::string_view rest = bytes.substr(at);
    size_t n = FirstCharacter(*codec, rest);
    if (n > 0) {
      text += *Decoded(*codec, rest.substr(0, n));
      at += n;
      continue;
    }
    text += kReplacement;
    at += CutOffAtEnd(*codec, rest) ? rest.size() : 1;
  }
  return platform::Utf16ToUtf8(text);
}

std::optional<std::string> Utf8ToCharset(std::string_view text, std::string_view charset) {
  std::optional<Codec> codec = CodecOf(charset);
  if (!codec) return std::nullopt;
  return Encoded(*codec, platform::Utf8ToUtf16(text));
}

std::optional<std::vector<size_t>> CharsetCharacterEnds(std::string_view charset, std::string_view bytes) {
  std::optional<Codec> codec = CodecOf(charset);
  // Characters of a stateful charset depend on the shifts before them: bytes one by one.
  if (!codec || Stateful(*codec)) return std::nullopt;
  std::vector<size_t> ends;
  ends.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    size_t n = FirstCharacter(*codec, bytes.substr(at));
    at += n ? n : 1;
    ends.push_back(at);
  }
  return ends;
}

}  // namespace velnor
