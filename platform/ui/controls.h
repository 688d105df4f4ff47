// The standard controls as window objects: each one is a CWnd over its system class, created by Create or bound to a
// template's control with SubclassDlgItem / DDX_Control, its members the control's messages.
#pragma once

#include "platform/ui/wnd.h"

#include <memory>
#include <typeinfo>
#include <vector>

// A control object made by Create: its class name, then the usual CWnd creation as a child.
namespace ui {
BOOL CreateControl(CWnd& control, const WCHAR* class_name, const WCHAR* text, DWORD style, const RECT& rect,
                   CWnd* parent, UINT id);
// The text of item index of a list-like control (LB_GETTEXT / CB_GETLBTEXT with their length messages).
CString ItemText(HWND control, UINT length_message, UINT text_message, int index);

// The object of a control window as a T: its permanent object when that is a T, else a temporary T (valid until the
// message loop next idles, like CWnd::FromHandle's).
CWnd* TempControlSlot(HWND hwnd, const std::type_info& type, std::unique_ptr<CWnd> (*make)());
template <class T>
T* TempControl(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (auto* typed = dynamic_cast<T*>(CWnd::FromHandlePermanent(hwnd))) return typed;
  return static_cast<T*>(
      TempControlSlot(hwnd, typeid(T), []() -> std::unique_ptr<CWnd> { return std::make_unique<T>(); }));
}
void DeleteTempControls();
}  // namespace ui

class CStatic : public CWnd {
 public:
  BOOL Create(const WCHAR* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) {
    return ui::CreateControl(*this, L"STATIC", text, style, rect, parent, id);
  }
};

class CEdit : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return ui::CreateControl(*this, L"EDIT", L"", style, rect, parent, id);
  }
  void SetSel(int start, int end, BOOL no_scroll = FALSE) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!no_scroll) SendMessage(EM_SCROLLCARET);
  }
  void ReplaceSel(const WCHAR* text, BOOL can_undo = FALSE) {
    SendMessage(EM_REPLACESEL, can_undo, reinterpret_cast<LPARAM>(text));
  }
  void SetLimitText(UINT max) { SendMessage(EM_SETLIMITTEXT, max); }
  BOOL SetReadOnly(BOOL read_only = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, read_only)); }
  BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
};

// A button. An owner-drawn one (BS_OWNERDRAW) is painted by DrawItem, which its parent's WM_DRAWITEM reaches through
// reflection whatever the parent's own message map says.
class CButton : public CWnd {
 public:
  BOOL Create(const WCHAR* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return ui::CreateControl(*this, L"BUTTON", text, style, rect, parent, id);
  }

  // Paints an owner-drawn button; the default draws nothing.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
};

class CComboBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return ui::CreateControl(*this, L"COMBOBOX", L"", style, rect, parent, id);
  }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
  int AddString(const WCHAR* text) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  }
  int InsertString(int index, const WCHAR* text) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int FindString(int start_after, const WCHAR* text) const {
    return static_cast<int>(
        SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start_after), reinterpret_cast<LPARAM>(text)));
  }
  int FindStringExact(int start_after, const WCHAR* text) const {
    return static_cast<int>(
        SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start_after), reinterpret_cast<LPARAM>(text)));
  }
  int SelectString(int start_after, const WCHAR* text) {
    return static_cast<int>(
        SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start_after), reinterpret_cast<LPARAM>(text)));
  }
  void GetLBText(int index, CString& text) const { text = ui::ItemText(m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, index); }
  CString GetLBText(int index) const { return ui::ItemText(m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, index); }
  DWORD_PTR GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
  }
  int SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  int GetItemHeight(int index) const {
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
  }
  int SetItemHeight(int index, UINT height) {
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height));
  }
  void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
  BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
  int SetDroppedWidth(UINT width) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, width)); }

  // Owner-drawn combo boxes paint and measure their items here (reached by reflection, like CButton::DrawItem).
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  virtual int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
  BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
};

// A list box bound to a template's control (DDX_Control).
class CListBox : public CWnd {
 public:
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
  int AddString(const WCHAR* text) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  }
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
  CString GetText(int index) const { return ui::ItemText(m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, index); }
};
