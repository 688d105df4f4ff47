#include "torvane/controls/html_text/html_window_host.h"

#include "platform/ui/cstring.h"
#include "platform/web_address.h"
#include "torvane/controls/html_text/resource_library.h"

HtmlWindowHost::HtmlWindowHost() {
  hand_cursor_ = ::LoadCursorW(nullptr, IDC_HAND);
  if (!hand_cursor_) {
    // Older systems keep a hand in the help viewer.
    WCHAR windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    std::u16string path(reinterpret_cast<const char16_t*>(windows));
    path += u"\\winhlp32.exe";
    if (HMODULE viewer = LoadResourceLibrary(path)) {
      if (HCURSOR hand = ::LoadCursorW(viewer, MAKEINTRESOURCEW(106))) hand_cursor_ = ::CopyIcon(hand);
      ::FreeLibrary(viewer);
    }
  }
}

HtmlWindowHost::~HtmlWindowHost() {
  // The shared system cursor is not ours to destroy; a copied one is.
  if (hand_cursor_ && hand_cursor_ != ::LoadCursorW(nullptr, IDC_HAND)) ::DestroyCursor(hand_cursor_);
}

HtmlColour HtmlWindowHost::SystemColour(int index) { return ::GetSysColor(index) & 0xFFFFFF; }

void HtmlWindowHost::SendNotify(std::uintptr_t window, unsigned message, std::uintptr_t wparam,
                                std::intptr_t lparam) {
  ::SendMessageW(reinterpret_cast<HWND>(window), message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam));
}

bool HtmlWindowHost::SetLinkCursor() {
  if (!hand_cursor_) return false;
  ::SetCursor(hand_cursor_);
  return true;
}

void HtmlWindowHost::OpenUrl(const std::u16string& url) {
  // A text's links come from files the user may have been sent: the hyperlink control's opener, which takes web and
  // mail addresses only and hands them over as one argument.
  platform::OpenWebAddress(CString(AsWide(url)).ToUtf8(), 0);
}

std::u16string HtmlWindowHost::LoadResourceText(int id) {
  const WCHAR* text = nullptr;
  // With a length of 0 the call hands out the resource's own characters, which need not end with a NUL.
  const int length = ::LoadStringW(::GetModuleHandleW(nullptr), static_cast<UINT>(id),
                                   reinterpret_cast<WCHAR*>(&text), 0);
  if (length <= 0 || !text) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length));
}
