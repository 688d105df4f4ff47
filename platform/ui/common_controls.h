// Wrappers of the common controls the windows use besides the list view: tabs, up-down, tooltips, status bar and
// toolbar.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/image_list.h"

class CTabCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return ui::CreateControl(*this, WC_TABCONTROLW, L"", style, rect, parent, id);
  }
  int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
  LONG InsertItem(int index, TCITEMW* item) {
    return static_cast<LONG>(SendMessage(TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index))); }
  int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index))); }
  BOOL GetItemRect(int index, RECT* rect) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
};

class CSpinButtonCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return ui::CreateControl(*this, UPDOWN_CLASSW, L"", style, rect, parent, id);
  }
  void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
  void SetRange(int lower, int upper) { SetRange32(lower, upper); }
  CWnd* SetBuddy(CWnd* buddy) {
    return FromHandle(
        reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
  }
};

// A tooltip window; its owner relays mouse messages from PreTranslateMessage (RelayEvent) so the tips show.
class CToolTipCtrl : public CWnd {
 public:
  // A top-level tooltip window owned by parent (TTS_ALWAYSTIP and friends in style).
  BOOL Create(CWnd* parent, DWORD style = 0);
  // A tool for a child window (the whole window, TTF_IDISHWND) or for an id over a rectangle of window.
  BOOL AddTool(CWnd* tool, const WCHAR* text = LPSTR_TEXTCALLBACKW, const RECT* rect = nullptr, UINT_PTR id = 0);
  void DelTool(CWnd* tool, UINT_PTR id = 0);
  void UpdateTipText(const WCHAR* text, CWnd* tool, UINT_PTR id = 0);
  CString GetText(CWnd* tool, UINT_PTR id = 0) const;
  // Hands a mouse message of a tool window to the tooltip (from the owner's PreTranslateMessage).
  void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
  void Update() { SendMessage(TTM_UPDATE); }

 private:
  static TTTOOLINFOW ToolInfo(CWnd* tool, UINT_PTR id);
};

class CStatusBarCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return ui::CreateControl(*this, STATUSCLASSNAMEW, L"", style, rect, parent, id);
  }
  // type: 0, SBT_NOBORDERS, SBT_POPOUT, SBT_OWNERDRAW...
  BOOL SetText(const WCHAR* text, int part, int type = 0) {
    return static_cast<BOOL>(
        SendMessage(SB_SETTEXTW, static_cast<WPARAM>(part | type), reinterpret_cast<LPARAM>(text)));
  }
  CString GetText(int part, int* type = nullptr) const;
  // Horizontal border, vertical border and the space between parts.
  BOOL GetBorders(int& horizontal, int& vertical, int& spacing) const;
};

class CToolBarCtrl : public CWnd {
 public:
  // Sends TB_BUTTONSTRUCTSIZE as the toolbar needs before any button.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetButtonStructSize() { SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON)); }
  BOOL AddButtons(int count, const TBBUTTON* buttons) {
    return static_cast<BOOL>(
        SendMessage(TB_ADDBUTTONSW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons)));
  }
  int GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
  BOOL GetButton(int index, TBBUTTON* button) const {
    return static_cast<BOOL>(SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
  }
  int CommandToIndex(UINT id) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id)); }
  // Button states by command id.
  BOOL HideButton(UINT id, BOOL hide = TRUE) { return static_cast<BOOL>(SendMessage(TB_HIDEBUTTON, id, hide)); }
  BOOL IsButtonEnabled(UINT id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONENABLED, id)); }
  BOOL IsButtonChecked(UINT id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONCHECKED, id)); }
  BOOL IsButtonHidden(UINT id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONHIDDEN, id)); }
  // TBSTATE_* of a button; -1 for an unknown id.
  int GetState(UINT id) const { return static_cast<int>(SendMessage(TB_GETSTATE, id)); }
  BOOL SetState(UINT id, UINT state) { return static_cast<BOOL>(SendMessage(TB_SETSTATE, id, MAKELPARAM(state, 0))); }
  BOOL GetItemRect(int index, RECT* rect) const {
    return static_cast<BOOL>(SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  BOOL GetRect(UINT id, RECT* rect) const {
    return static_cast<BOOL>(SendMessage(TB_GETRECT, id, reinterpret_cast<LPARAM>(rect)));
  }
  CImageList* SetImageList(CImageList* images);
};
