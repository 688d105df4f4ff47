// The core's window services on real Win32 windows; the program publishes them to the library too
// (window_host_win32.h).
// Called from the core's plain threads too: what reaches Win32 goes through the window caller there.
#include "platform/win32/posted_folding.h"
#include "platform/win32/text_buffer.h"
#include "platform/win32/window_caller.h"
#include "platform/win32/wide_text.h"
#include "platform/window.h"

#include <algorithm>

namespace platform {
namespace {

HWND Hwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

}  // namespace

// A text buffer (text_buffer.h) is an edit control that no window message reaches. A window whose posts are folded
// stops folding when it is destroyed.
bool IsWindow(WindowHandle window) {
  return window && (win32::IsTextBuffer(window) || win32::FoldsPostedMessages(Hwnd(window)) ||
                    win32::OnWineThread([window] { return ::IsWindow(Hwnd(window)) != FALSE; }));
}

int EditTextLength(WindowHandle edit) {
  int length = 0;
  if (win32::TextBufferLength(edit, &length)) return length;
  return win32::OnWineThread([edit] { return GetWindowTextLengthW(Hwnd(edit)); });
}

std::string EditText(WindowHandle edit) {
  if (std::string text; win32::TextBufferText(edit, &text)) return text;
  return win32::OnWineThread([edit] {
    win32::WideString text(GetWindowTextLengthW(Hwnd(edit)) + 1, u'\0');
    text.resize(GetWindowTextW(Hwnd(edit), win32::Wide(text), static_cast<int>(text.size())));
    return win32::Narrow(text);
  });
}

void EditSetText(WindowHandle edit, std::string_view text) {
  if (win32::TextBufferSetText(edit, text)) return;
  const win32::WideString wide = win32::Widen(text);
  win32::RunOnWineThread([&] { SetWindowTextW(Hwnd(edit), win32::Wide(wide)); });
}

void EditSetSelection(WindowHandle edit, int start, int end) {
  if (win32::TextBufferSetSelection(edit, start, end)) return;
  win32::RunOnWineThread(
      [&] { SendMessageW(Hwnd(edit), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end)); });
}

void EditReplaceSelection(WindowHandle edit, std::string_view text) {
  if (win32::TextBufferReplaceSelection(edit, text)) return;
  const win32::WideString wide = win32::Widen(text);
  win32::RunOnWineThread(
      [&] { SendMessageW(Hwnd(edit), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(win32::Wide(wide))); });
}

void EditScrollCaret(WindowHandle edit) {
  if (win32::IsTextBuffer(edit)) return;
  win32::RunOnWineThread([edit] { SendMessageW(Hwnd(edit), EM_SCROLLCARET, 0, 0); });
}

// Folded posts are dropped before they would reach the window caller (posted_folding.h).
bool PostWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  return win32::PostFolded(Hwnd(window), message, wparam, lparam);
}

std::intptr_t SendWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  return win32::OnWineThread([&] { return SendMessageW(Hwnd(window), message, wparam, lparam); });
}

// On a thread of its own when the caller shows it: the box waits for the user, other threads' calls must not.
int ShowMessageBox(WindowHandle owner, std::string_view text, std::string_view caption, unsigned style) {
  const win32::WideString wide_text = win32::Widen(text);
  const win32::WideString wide_caption = win32::Widen(caption);
  return win32::OnWineThread(
      [&] { return MessageBoxW(Hwnd(owner), win32::Wide(wide_text), win32::Wide(wide_caption), style); }, 0, true);
}

bool SetClipboardText(std::string_view text) {
  const win32::WideString wide = win32::Widen(text);
  return win32::OnWineThread([&wide] {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(WCHAR));
    if (!memory) return false;
    auto* target = static_cast<WCHAR*>(GlobalLock(memory));
    std::copy(wide.begin(), wide.end(), target);
    target[wide.size()] = 0;
    GlobalUnlock(memory);
    if (!OpenClipboard(nullptr)) {
      GlobalFree(memory);
      return false;
    }
    EmptyClipboard();
    const bool stored = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!stored) GlobalFree(memory);
    CloseClipboard();
    return stored;
  });
}

}  // namespace platform
