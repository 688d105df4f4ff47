/*
 * Builds the HTML text with zeros in place of its positions, fills them in once all parts are
 * joined, and puts the result on the clipboard beside the plain text.
 */
#include "torvane/controls/web_host/html_clipboard.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kHeader[] =
    "Version:0.9\r\nStartHTML:00000000\r\nEndHTML:00000000\r\nStartFragment:00000000\r\nEndFragment:00000000\r\n";
constexpr char kBeforeFragment[] = "<html><body>\r\n<!--StartFragment -->\r\n";
constexpr char kAfterFragment[] = "<!--EndFragment-->\r\n</body>\r\n</html>";

// Writes value as eight digits over the zeros that follow name.
void FillNumber(std::string& description, const char* name, size_t value) {
  // The first match lies in the header, ahead of the fragment, so the same words inside the
  // fragment are left alone. Eight digits replace eight zeros, so no position shifts: the header's
  // 97 bytes give "00000097" for StartHTML.
  size_t at = description.find(name) + std::strlen(name);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08u", static_cast<unsigned>(value));
  description.replace(at, 8, digits);
}

// The caller owns the block returned, or gets null if memory cannot be had or locked.
HGLOBAL GlobalCopy(const void* data, size_t size, UINT flags) {
  HGLOBAL block = GlobalAlloc(flags, size);
  if (!block) return nullptr;
  void* target = GlobalLock(block);
  if (!target) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(target, data, size);
  GlobalUnlock(block);
  return block;
}

}  // namespace

std::string HtmlClipboardDescription(std::string_view fragment_utf8) {
  std::string description = kHeader;
  size_t start_html = description.size();
  description += kBeforeFragment;
  size_t start_fragment = description.find("<!--StartFrag");
  description += fragment_utf8;
  description += "\r\n";
  size_t end_fragment = description.size();
  description += kAfterFragment;
  FillNumber(description, "StartHTML:", start_html);
  FillNumber(description, "EndHTML:", description.size());
  FillNumber(description, "StartFragment:", start_fragment);
  FillNumber(description, "EndFragment:", end_fragment);
  return description;
}

HRESULT PutHtmlOnClipboard(const CString& fragment, const CString& text) {
  static const UINT html_format = RegisterClipboardFormatW(L"HTML Format");
  // Built before the clipboard is opened, which other programs cannot use meanwhile.
  std::string description = HtmlClipboardDescription(fragment.ToUtf8());
  if (!OpenClipboard(nullptr)) return E_FAIL;
  EmptyClipboard();
  if (HGLOBAL block = GlobalCopy(description.c_str(), description.size() + 1, GMEM_MOVEABLE | GMEM_DDESHARE)) {
    // On success the system owns the block; it is freed here only if it was refused.
    if (!SetClipboardData(html_format, block)) GlobalFree(block);
  }
  // Counts the closing zero: 5 characters take 12 bytes.
  size_t text_bytes = (static_cast<size_t>(text.GetLength()) + 1) * sizeof(WCHAR);
  if (HGLOBAL block = GlobalCopy(text.GetString(), text_bytes, GMEM_MOVEABLE)) {
    if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
  }
  CloseClipboard();
  return S_OK;
}
