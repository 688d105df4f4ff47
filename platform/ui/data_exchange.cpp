#include "platform/ui/data_exchange.h"

#include "platform/ui/wnd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// True when the exchange is not to be done (a previous one of this pass failed) or the control is missing.
bool Skip(CDataExchange* dx) { return dx->m_bFailed; }

// Reads a whole decimal number (blanks around it allowed); false for anything else or a value out of range.
bool ParseNumber(const CString& text, long long low, long long high, long long& value) {
  CString trimmed = text;
  trimmed.Trim();
  const std::string digits = trimmed.ToUtf8();
  if (digits.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(digits.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

template <class Number>
void ExchangeNumber(CDataExchange* dx, int id, Number& value, long long low, long long high, const WCHAR* refusal) {
  if (Skip(dx)) return;
  HWND control = dx->PrepareEditCtrl(id);
  if (!control) return;
  if (!dx->m_bSaveAndValidate) {
    SetWindowTextW(control, CString::Formatted(L"%lld", static_cast<long long>(value)));
    return;
  }
  long long parsed = 0;
  if (!ParseNumber(WindowText(control), low, high, parsed)) {
    dx->m_pDlgWnd->MessageBox(refusal, nullptr, MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
    return;
  }
  value = static_cast<Number>(parsed);
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int id) {
  last_control_ = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  last_is_edit_ = false;
  return last_control_;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  PrepareCtrl(id);
  last_is_edit_ = true;
  return last_control_;
}

void CDataExchange::Fail() {
  m_bFailed = TRUE;
  if (!m_bSaveAndValidate || !last_control_) return;
  SetFocus(last_control_);
  if (last_is_edit_) SendMessageW(last_control_, EM_SETSEL, 0, -1);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  if (Skip(dx)) return;
  HWND control = dx->PrepareEditCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    value = WindowText(control);
  } else {
    SetWindowTextW(control, value);
  }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  ExchangeNumber(dx, id, value, INT_MIN, INT_MAX, L"Please enter an integer.");
}

void DDX_Text(CDataExchange* dx, int id, long& value) {
  ExchangeNumber(dx, id, value, LONG_MIN, LONG_MAX, L"Please enter an integer.");
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  ExchangeNumber(dx, id, value, 0, UINT_MAX, L"Please enter a positive integer.");
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  if (Skip(dx)) return;
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
  } else {
    SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  if (Skip(dx)) return;
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) value = -1;
  // The group runs from its first button (WS_GROUP) to the next control that starts a group; other controls
  // between its buttons (a field beside each choice) are not counted.
  int index = -1;
  for (HWND button = control; button; button = GetWindow(button, GW_HWNDNEXT)) {
    if (button != control && (GetWindowLongPtrW(button, GWL_STYLE) & WS_GROUP)) break;
    if (!(SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    ++index;
    if (dx->m_bSaveAndValidate) {
      if (SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      SendMessageW(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  if (Skip(dx)) return;
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    index = static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
  } else {
    SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  if (Skip(dx)) return;
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    value = WindowText(control);
    return;
  }
  // Select the first item that starts with the text; a drop-down's edit shows the text itself.
  const LRESULT found = SendMessageW(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(value.GetString()));
  if (found == CB_ERR) SetWindowTextW(control, value);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.m_hWnd) return;
  HWND window = dx->PrepareCtrl(id);
  if (window) control.SubclassWindow(window);
}
