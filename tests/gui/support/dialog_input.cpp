/*
 * Works a dialog's controls through window messages that return only once they are handled, so the
 * dialog's own handlers have run when an action returns. Controls are looked up by id in the given
 * window, and the reading functions give an empty result where a combo reports no entry.
 */
#include "tests/gui/support/dialog_input.h"

#include "platform/ui/wnd.h"

namespace gui_test {

CString Text(HWND window, int id) {
  CString text;
  CWnd::FromHandle(window)->GetDlgItemText(id, text);
  return text;
}

void Type(HWND window, int id, const WCHAR* text) { ::SetDlgItemTextW(window, id, text); }

void Click(HWND window, int id) { ::SendMessageW(::GetDlgItem(window, id), BM_CLICK, 0, 0); }

void Press(HWND window, int id) {
  ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
}

void Tick(HWND window, int id, bool on) {
  HWND box = ::GetDlgItem(window, id);
  // An indeterminate box counts as not checked, so asking for off leaves it alone.
  if ((::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != on) ::SendMessageW(box, BM_CLICK, 0, 0);
}

bool Choose(HWND window, int id, const WCHAR* text) {
  HWND combo = ::GetDlgItem(window, id);
  const LRESULT index = ::SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text));
  // CB_SETCURSEL sends no CBN_SELCHANGE of its own, so the notification follows by hand, after the
  // selection, for handlers that read it.
  if (index == CB_ERR) return false;
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  return true;
}

CString Chosen(HWND window, int id) {
  HWND combo = ::GetDlgItem(window, id);
  const LRESULT index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return {};
  WCHAR text[512] = {};
  ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return CString(text);
}

std::vector<CString> Entries(HWND window, int id) {
  HWND combo = ::GetDlgItem(window, id);
  std::vector<CString> entries;
  // A CB_ERR count is negative, so the loop does not run.
  const LRESULT count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR text[512] = {};
    ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    entries.emplace_back(text);
  }
  return entries;
}

}  // namespace gui_test
