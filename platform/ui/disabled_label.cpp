#include "platform/ui/disabled_label.h"

#include "platform/ui/cstring.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

#include <algorithm>

#include <commctrl.h>

namespace {

constexpr UINT_PTR kSubclassId = 0x4C42;  // "LB"

bool IsCheckOrRadio(HWND window) {
  WCHAR name[8] = {};
  if (!::GetClassNameW(window, name, 8) || ::lstrcmpiW(name, L"Button") != 0) return false;
  const LONG style = ::GetWindowLongW(window, GWL_STYLE);
  if (style & (BS_PUSHLIKE | BS_BITMAP | BS_ICON)) return false;
  switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return true;
    default:
      return false;
  }
}

BOOL CALLBACK DrawLabelText(HDC dc, LPARAM text, WPARAM format, int cx, int cy) {
  RECT rect{0, 0, cx, cy};
  ::DrawTextW(dc, reinterpret_cast<const WCHAR*>(text), -1, &rect, static_cast<UINT>(format));
  return TRUE;
}

// The label where the system puts it: beside the box, half a digit's width away from it, aligned as the style says.
void PaintLabel(HWND button, HDC dc) {
  CRect client;
  ::GetClientRect(button, &client);
  const LONG style = ::GetWindowLongW(button, GWL_STYLE);
  const HWND parent = ::GetParent(button);
  auto brush = reinterpret_cast<HBRUSH>(
      ::SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(button)));
  if (!brush) {
    brush = reinterpret_cast<HBRUSH>(
        ::DefWindowProcW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(button)));
  }
  const ScopedSelection font(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(button, WM_GETFONT, 0, 0)));

  const int box = ::MulDiv(12, ::GetDeviceCaps(dc, LOGPIXELSX), 96) + 1;
  INT zero = 0;
  ::GetCharWidthW(dc, L'0', L'0', &zero);
  CRect label = client;
  const bool text_left = (style & BS_LEFTTEXT) || (::GetWindowLongW(button, GWL_EXSTYLE) & WS_EX_RIGHT);
  if (text_left) {
    label.right -= box + zero / 2;
  } else {
    label.left += box + zero / 2;
  }
  if (label.IsRectEmpty()) return;
  ::FillRect(dc, &label, brush);
  label.DeflateRect(1, 0);  // the system's margin beside a button's text

  UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  switch (style & BS_CENTER) {
    case BS_CENTER:
      format |= DT_CENTER;
      break;
    case BS_RIGHT:
      format |= DT_RIGHT;
      break;
    default:
      break;
  }
  const LRESULT ui_state = ::SendMessageW(button, WM_QUERYUISTATE, 0, 0);
  if (ui_state & UISF_HIDEACCEL) format |= DT_HIDEPREFIX;
  const CString text = WindowText(button);
  CRect measured = label;
  ::DrawTextW(dc, text, -1, &measured, format | DT_CALCRECT);
  const int height = std::min(measured.Height(), label.Height());
  int top = label.top + (label.Height() - height - 1) / 2;  // an odd pixel over goes below, as the system has it
  if ((style & BS_VCENTER) == BS_TOP) top = label.top;
  if ((style & BS_VCENTER) == BS_BOTTOM) top = label.bottom - height;
  ::DrawStateW(dc, nullptr, DrawLabelText, reinterpret_cast<LPARAM>(text.GetString()), format, label.left, top,
               label.Width(), height, DST_COMPLEX | DSS_DISABLED | ((format & DT_HIDEPREFIX) ? DSS_HIDEPREFIX : 0));

  if (::GetFocus() == button && !(ui_state & UISF_HIDEFOCUS)) {
    CRect focus(label.left, top, label.left + std::min(measured.Width(), label.Width()), top + height);
    if (format & DT_RIGHT) focus.OffsetRect(label.right - focus.right, 0);
    if ((format & DT_CENTER) == DT_CENTER) focus.OffsetRect((label.right - focus.right) / 2, 0);
    focus.InflateRect(1, 1);
    focus.IntersectRect(CRect(focus), client);
    ::DrawFocusRect(dc, &focus);
  }
}

// Messages after which the system has drawn the button at once, its clipped label included: it is painted again.
// (Drawing it over at once, through the window's DC, upset the wizards on a real display.)
bool PaintsAtOnce(UINT message) {
  switch (message) {
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case BM_SETSTYLE:
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK DisabledLabelProc(HWND button, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
  if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(button, DisabledLabelProc, kSubclassId);
    return ::DefSubclassProc(button, message, wparam, lparam);
  }
  if (message == WM_PAINT && !::IsWindowEnabled(button)) {
    PAINTSTRUCT paint{};
    const HDC dc = ::BeginPaint(button, &paint);
    ::DefSubclassProc(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    PaintLabel(button, dc);
    ::EndPaint(button, &paint);
    return 0;
  }
  const LRESULT result = ::DefSubclassProc(button, message, wparam, lparam);
  if (::IsWindowEnabled(button)) return result;
  if (message == WM_PRINTCLIENT) {
    PaintLabel(button, reinterpret_cast<HDC>(wparam));
  } else if (PaintsAtOnce(message) && ::IsWindowVisible(button)) {
    ::InvalidateRect(button, nullptr, FALSE);
  }
  return result;
}

}  // namespace

bool ui::MendDisabledLabel(HWND button) {
  if (!IsCheckOrRadio(button)) return false;
  return ::SetWindowSubclass(button, DisabledLabelProc, kSubclassId, 0) != FALSE;
}

void ui::MendDisabledLabels(HWND parent) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    MendDisabledLabel(child);
  }
}
