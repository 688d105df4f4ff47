/*
 * Converts document text between UTF-16 and a charset's code page, in both directions.
 * SavedDocumentText encodes the text, replaces what the code page lacks and decodes the bytes
 * again, while DocumentTextOfBytes only decodes. Both get the code page from CodePageOfCharset and
 * fall back to the system's when there is none or it is not valid for reading. Encode and
 * Utf16Text do the raw conversions, and the functions share no state, so they can be called in any
 * order.
 */
#include "torvane/controls/web_host/html_document_text.h"

#include "platform/utf16.h"
#include "torvane/core/text/charset.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// The cast to unsigned char matters: tolower is undefined for the negative values that bytes above
// 0x7F have where char is signed.
std::string Folded(std::string_view name, bool drop_punctuation) {
  std::string folded;
  for (char ch : name) {
    if (drop_punctuation && (ch == '-' || ch == '_')) continue;
    folded += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  return folded;
}

// These code pages can hold every character, so SavedDocumentText has nothing to replace for them.
bool IsUnicodeCodePage(unsigned code_page) {
  return code_page == CP_UTF8 || code_page == CP_UTF7 || code_page == 1200 || code_page == 1201;
}

// Some code pages take no conversion flags (the ISO-2022 and other stateful ones).
int Encode(unsigned code_page, const WCHAR* text, int length, std::string* bytes, BOOL* lossy) {
  // Without this flag a missing character could turn into a lookalike without being reported as
  // lossy.
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  int size = WideCharToMultiByte(code_page, flags, text, length, nullptr, 0, nullptr, lossy);
  if (size == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
    // Code pages that refuse the flag also refuse the loss report, so the caller's flag keeps the
    // value it was set to beforehand.
    lossy = nullptr;
    size = WideCharToMultiByte(code_page, flags, text, length, nullptr, 0, nullptr, nullptr);
  }
  if (size <= 0) return 0;
  bytes->resize(size);
  return WideCharToMultiByte(code_page, flags, text, length, bytes->data(), size, nullptr, lossy);
}

// UTF-16 in the given byte order.
CString Utf16Text(std::string_view bytes, bool big_endian) {
  // An odd last byte is dropped: 5 bytes give 2 units.
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]), second = static_cast<unsigned char>(bytes[2 * i + 1]);
    text[i] = static_cast<char16_t>(big_endian ? (first << 8 | second) : (second << 8 | first));
  }
  return CString(std::move(text));
}

}  // namespace

unsigned CodePageOfCharset(const CString& charset) {
  std::string name = charset.ToUtf8();
  // The whole table is searched for the exact name first, so a loose match cannot win over an
  // exact one further down.
  for (bool loose : {false, true}) {
    std::string wanted = Folded(name, loose);
    for (const auto& row : torvane::CharsetTable)
      if (Folded(row.name, loose) == wanted) return static_cast<unsigned>(std::stoul(std::string(row.code_page)));
  }
  return 0;
}

CString SavedDocumentText(const CString& html, const CString& charset) {
  unsigned code_page = CodePageOfCharset(charset);
  if (code_page == 0) code_page = GetACP();
  // The conversion call fails on a length of zero, so empty text leaves here.
  if (IsUnicodeCodePage(code_page) || html.IsEmpty() || !IsValidCodePage(code_page)) return html;
  const WCHAR* text = html.GetString();
  int length = html.GetLength();
  std::string bytes;
  BOOL lossy = FALSE;
  if (!Encode(code_page, text, length, &bytes, &lossy)) return html;
  // The slow pass runs only when the first one reported a loss.
  if (lossy) {
    // Character by character, so that each one the code page lacks becomes a reference.
    bytes.clear();
    std::string piece;
    for (int i = 0; i < length;) {
      size_t next = i;
      auto unit = [&](size_t k) { return static_cast<char32_t>(text[k]); };
      // Moves next past the character, so a surrogate pair is encoded as one piece and not as two
      // invalid halves.
      char32_t code_point = platform::utf16::NextCodePoint(unit, length, next);
      int units = static_cast<int>(next - i);
      BOOL missing = FALSE;
      if (Encode(code_page, text + i, units, &piece, &missing) && !missing) {
        bytes += piece;
      } else {
        // A euro sign (U+20AC) in a Latin-1 document becomes "&#8364;".
        bytes += "&#" + std::to_string(static_cast<unsigned>(code_point)) + ";";
      }
      i += units;
    }
  }
  // The whole document decoded at once: no character is split between pieces.
  int size = MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (size <= 0) return html;
  std::u16string decoded(size, u'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()),
                      reinterpret_cast<WCHAR*>(decoded.data()), size);
  return CString(std::move(decoded));
}

CString DocumentTextOfBytes(std::string_view bytes, const CString& charset) {
  unsigned code_page = CodePageOfCharset(charset);
  // The mark overrides the charset's code page and is cut off, so that it does not show up in the
  // text.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
    code_page = CP_UTF8;
  } else if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    const bool big_endian = bytes[0] == '\xFE';
    return Utf16Text(bytes.substr(2), big_endian);
  }
  // MultiByteToWideChar does not convert UTF-16, so these two are handled before the code page is
  // checked.
  if (code_page == 1200 || code_page == 1201) return Utf16Text(bytes, code_page == 1201);
  if (code_page == 0 || !IsValidCodePage(code_page)) code_page = GetACP();
  if (bytes.empty()) return CString();
  // The first call only measures. The length is passed explicitly, so no terminator is counted in
  // size.
  const int size = MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (size <= 0) return CString();
  std::u16string text(size, u'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), reinterpret_cast<WCHAR*>(text.data()),
                      size);
  return CString(std::move(text));
}
