/*
 * Turns HTML text into file bytes and back, letting the document's own meta charset choose the
 * code page. Writing looks for the charset in the text and reading looks for it in the raw bytes,
 * but both use the same search and the same fallback to UTF-8, so the two sides settle on one code
 * page.
 */
#include "torvane/compose/html/html_working_copy.h"

#include "platform/file_bytes.h"
#include "torvane/controls/web_host/html_document_text.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

// Both texts' charset names are ASCII: the search works on the bytes of the file as on the document's text.
std::string DeclaredCharsetOf(std::string text) {
  // Lower-casing the private copy makes the search ignore case; the name comes back in lower case
  // too, so "Windows-1252" is returned as "windows-1252".
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  // Meta elements without a charset, or with an empty one, are passed over and the next one is
  // tried. An element that is never closed runs to the end of the text.
  for (size_t meta = text.find("<meta"); meta != std::string::npos; meta = text.find("<meta", meta + 5)) {
    const size_t end = text.find('>', meta);
    const std::string element = text.substr(meta, end == std::string::npos ? std::string::npos : end - meta);
    const size_t at = element.find("charset=");
    if (at == std::string::npos) continue;
    // In content="text/html; charset=iso-8859-1" the name starts 8 characters after "charset="
    // begins and ends at the closing quote, which is not a name character.
    size_t start = at + 8;
    while (start < element.size() && (element[start] == '"' || element[start] == '\'' || element[start] == ' '))
      ++start;
    size_t stop = start;
    while (stop < element.size() && (std::isalnum(static_cast<unsigned char>(element[stop])) ||
                                     element[stop] == '-' || element[stop] == '_' || element[stop] == ':' ||
                                     element[stop] == '.'))
      ++stop;
    if (stop > start) return element.substr(start, stop - start);
  }
  return "";
}

// The code page the working copy is written in: the declared charset's, else UTF-8.
unsigned WorkingCodePage(const CString& charset) {
  const unsigned code_page = charset.IsEmpty() ? 0 : CodePageOfCharset(charset);
  // A code page that is known by name but not installed on this system also falls back to UTF-8.
  return code_page != 0 && ::IsValidCodePage(code_page) ? code_page : CP_UTF8;
}

}  // namespace

CString DeclaredCharset(const CString& html) { return CString::FromUtf8(DeclaredCharsetOf(html.ToUtf8())); }

std::string WorkingCopyBytes(const CString& html) {
  const CString charset = DeclaredCharset(html);
  const unsigned code_page = WorkingCodePage(charset);
  if (code_page == CP_UTF8) return html.ToUtf8();
  // Characters the code page lacks become references first, so the conversion below loses nothing.
  const CString text = SavedDocumentText(html, charset);
  const int length = text.GetLength();
  // WideCharToMultiByte takes a length of 0 as an error, so empty text is answered before the
  // call.
  if (length == 0) return "";
  // This call only measures. With an explicit length no terminator is counted, so the file gets
  // none.
  const int size = ::WideCharToMultiByte(code_page, 0, text.GetString(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return html.ToUtf8();
  std::string bytes(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(code_page, 0, text.GetString(), length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

bool WriteHtmlWorkingCopy(const std::string& path, const CString& html) {
  return platform::ReplaceFileBytes(path, WorkingCopyBytes(html));
}

bool ReadHtmlWorkingCopy(const std::string& path, CString* html) {
  std::string bytes;
  // On failure *html keeps what it held.
  if (platform::ReadFileBytes(path, &bytes) != 0) return false;
  const unsigned code_page = WorkingCodePage(CString::FromUtf8(DeclaredCharsetOf(bytes)));
  if (code_page == CP_UTF8) {
    *html = CString::FromUtf8(bytes);
    return true;
  }
  const int size = ::MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string text(static_cast<size_t>(std::max(size, 0)), u'\0');
  if (size > 0)
    ::MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()),
                          reinterpret_cast<WCHAR*>(text.data()), size);
  *html = CString(std::move(text));
  return true;
}
