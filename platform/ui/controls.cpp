/*
 * Supplies what the control classes share: creating windows, reading item texts, lending temporary
 * objects for window handles and answering reflected owner-draw messages. TempControl comes to the
 * per-thread map here only when a handle has no permanent object of the wanted type.
 * DeleteTempControls empties the calling thread's map, which ends the life of the pointers lent
 * from it.
 */
#include "platform/ui/controls.h"

#include <map>
#include <typeindex>
#include <utility>

namespace {

// Owner-draw messages a parent reflects to its list-like or button control; true when it was one of them.
template <class Control>
bool OwnerDraw(Control& control, UINT message, LPARAM lparam, LRESULT* result) {
  switch (message) {
    case WM_DRAWITEM:
      control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lparam));
      *result = TRUE;
      return true;
    case WM_MEASUREITEM:
      // A control type without MeasureItem, such as CButton, compiles this branch away and reports
      // the message as not handled.
      if constexpr (requires { control.MeasureItem(nullptr); }) {
        control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lparam));
        *result = TRUE;
        return true;
      }
      return false;
    case WM_COMPAREITEM:
      if constexpr (requires { control.CompareItem(nullptr); }) {
        *result = control.CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lparam));
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

namespace ui {

BOOL CreateControl(CWnd& control, const WCHAR* class_name, const WCHAR* text, DWORD style, const RECT& rect,
                   CWnd* parent, UINT id) {
  return control.CWnd::Create(class_name, text, style, rect, parent, id);
}

CString ItemText(HWND control, UINT length_message, UINT text_message, int index) {
  const auto length = SendMessageW(control, length_message, static_cast<WPARAM>(index), 0);
  CString text;
  if (length < 0) return text;  // LB_ERR / CB_ERR: no such item
  // The reported length leaves out the terminating null, so the buffer gets one unit more for it.
  const auto copied = SendMessageW(control, text_message, static_cast<WPARAM>(index),
                                   reinterpret_cast<LPARAM>(text.GetBuffer(static_cast<int>(length) + 1)));
  text.ReleaseBuffer(copied < 0 ? 0 : static_cast<int>(copied));
  return text;
}

using TempControls = std::map<std::pair<HWND, std::type_index>, std::unique_ptr<CWnd>>;

TempControls& TempControlMap() {
  thread_local TempControls controls;
  return controls;
}

CWnd* TempControlSlot(HWND hwnd, const std::type_info& type, std::unique_ptr<CWnd> (*make)()) {
  // The type is part of the key, so one window can have temporaries of two classes and
  // TempControl's static_cast stays valid.
  std::unique_ptr<CWnd>& slot = TempControlMap()[{hwnd, std::type_index(type)}];
  if (!slot) {
    slot = make();
    slot->m_hWnd = hwnd;
  }
  return slot.get();
}

void DeleteTempControls() {
  for (auto& [key, control] : TempControlMap()) control->m_hWnd = nullptr;  // a temporary never destroys its window
  TempControlMap().clear();
}

}  // namespace ui

// CWnd sees the message first. OwnerDraw runs only when CWnd declined it and there is a result to
// write the answer to.
BOOL CButton::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (CWnd::OnChildNotify(message, wparam, lparam, result)) return TRUE;
  return result && OwnerDraw(*this, message, lparam, result);
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (CWnd::OnChildNotify(message, wparam, lparam, result)) return TRUE;
  return result && OwnerDraw(*this, message, lparam, result);
}
