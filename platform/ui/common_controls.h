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
  LONG InsertItem(int index, const WCHAR* text, int image = -1);
  LONG InsertItem(int index, TCITEMW* item) {
    return static_cast<LONG>(SendMessage(TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL GetItem(int index, TCITEMW* item) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(int index, TCITEMW* item) {
    return static_cast<BOOL>(SendMessage(TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  CString GetItemText(int index) const;
  BOOL SetItemText(int index, const WCHAR* text);
  BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index))); }
  int GetCurFocus() const { return static_cast<int>(SendMessage(TCM_GETCURFOCUS)); }
  void SetCurFocus(int index) { SendMessage(TCM_SETCURFOCUS, static_cast<WPARAM>(index)); }
  BOOL GetItemRect(int index, RECT* rect) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  // larger TRUE: the window rectangle for a display area of *rect; FALSE: the display area of a window rectangle.
  void AdjustRect(BOOL larger, RECT* rect) { SendMessage(TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(rect)); }
  int HitTest(TCHITTESTINFO* info) const {
    return static_cast<int>(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  CImageList* SetImageList(CImageList* images);
  CSize SetItemSize(CSize size);
  int GetRowCount() const { return static_cast<int>(SendMessage(TCM_GETROWCOUNT)); }
};

class CSpinButtonCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return ui::CreateControl(*this, UPDOWN_CLASSW, L"", style, rect, parent, id);
  }
  void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
  void SetRange(int lower, int upper) { SetRange32(lower, upper); }
  void GetRange32(int& lower, int& upper) const {
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  }
  // The previous position.
  int SetPos32(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
  int SetPos(int pos) { return SetPos32(pos); }
  // The position; error (when given) is TRUE when the buddy's text is not a number in the range.
  int GetPos32(BOOL* error = nullptr) const {
    return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error)));
  }
  int GetPos() const { return GetPos32(); }
  CWnd* SetBuddy(CWnd* buddy) {
    return FromHandle(
        reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
  }
  CWnd* GetBuddy() const { return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
  int SetBase(int base) { return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(base))); }
  BOOL SetAccel(int count, UDACCEL* accel) {
    return static_cast<BOOL>(SendMessage(UDM_SETACCEL, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(accel)));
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
  BOOL GetToolInfo(TTTOOLINFOW* info, CWnd* tool, UINT_PTR id = 0) const;
  void UpdateTipText(const WCHAR* text, CWnd* tool, UINT_PTR id = 0);
  CString GetText(CWnd* tool, UINT_PTR id = 0) const;
  void SetToolRect(CWnd* tool, UINT_PTR id, const RECT* rect);
  int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
  void Activate(BOOL active) { SendMessage(TTM_ACTIVATE, active); }
  // Hands a mouse message of a tool window to the tooltip (from the owner's PreTranslateMessage).
  void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
  int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
  void SetDelayTime(DWORD which, int time) { SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(time, 0)); }
  int GetDelayTime(DWORD which) const { return static_cast<int>(SendMessage(TTM_GETDELAYTIME, which)); }
  void Pop() { SendMessage(TTM_POP); }
  void Update() { SendMessage(TTM_UPDATE); }
  void SetTipBkColor(COLORREF color) { SendMessage(TTM_SETTIPBKCOLOR, color); }
  void SetTipTextColor(COLORREF color) { SendMessage(TTM_SETTIPTEXTCOLOR, color); }
  BOOL SetTitle(UINT icon, const WCHAR* title) {
    return static_cast<BOOL>(SendMessage(TTM_SETTITLEW, icon, reinterpret_cast<LPARAM>(title)));
  }

 private:
  static TTTOOLINFOW ToolInfo(CWnd* tool, UINT_PTR id);
};

class CStatusBarCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return ui::CreateControl(*this, STATUSCLASSNAMEW, L"", style, rect, parent, id);
  }
  // widths: the right edge of each part in client pixels, -1 for one that runs to the end.
  BOOL SetParts(int count, const int* right_edges) {
    return static_cast<BOOL>(
        SendMessage(SB_SETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(right_edges)));
  }
  int GetParts(int count, int* right_edges) const {
    return static_cast<int>(
        SendMessage(SB_GETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(right_edges)));
  }
  // type: 0, SBT_NOBORDERS, SBT_POPOUT, SBT_OWNERDRAW...
  BOOL SetText(const WCHAR* text, int part, int type = 0) {
    return static_cast<BOOL>(
        SendMessage(SB_SETTEXTW, static_cast<WPARAM>(part | type), reinterpret_cast<LPARAM>(text)));
  }
  CString GetText(int part, int* type = nullptr) const;
  BOOL GetRect(int part, RECT* rect) const {
    return static_cast<BOOL>(SendMessage(SB_GETRECT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(rect)));
  }
  void SetMinHeight(int height) { SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(height)); }
  void SetSimple(BOOL simple = TRUE) { SendMessage(SB_SIMPLE, simple); }
  BOOL IsSimple() const { return static_cast<BOOL>(SendMessage(SB_ISSIMPLE)); }
  void SetIcon(int part, HICON icon) {
    SendMessage(SB_SETICON, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(icon));
  }
  void SetTipText(int part, const WCHAR* text) {
    SendMessage(SB_SETTIPTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
  }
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
  BOOL InsertButton(int index, const TBBUTTON* button) {
    return static_cast<BOOL>(
        SendMessage(TB_INSERTBUTTONW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
  }
  BOOL DeleteButton(int index) { return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index))); }
  int GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
  BOOL GetButton(int index, TBBUTTON* button) const {
    return static_cast<BOOL>(SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
  }
  int CommandToIndex(UINT id) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id)); }
  BOOL GetButtonInfo(UINT id, TBBUTTONINFOW* info) const {
    return SendMessage(TB_GETBUTTONINFOW, id, reinterpret_cast<LPARAM>(info)) >= 0;
  }
  BOOL SetButtonInfo(UINT id, TBBUTTONINFOW* info) {
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONINFOW, id, reinterpret_cast<LPARAM>(info)));
  }
  // Button states by command id.
  BOOL EnableButton(UINT id, BOOL enable = TRUE) { return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, id, enable)); }
  BOOL CheckButton(UINT id, BOOL check = TRUE) { return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, id, check)); }
  BOOL PressButton(UINT id, BOOL press = TRUE) { return static_cast<BOOL>(SendMessage(TB_PRESSBUTTON, id, press)); }
  BOOL HideButton(UINT id, BOOL hide = TRUE) { return static_cast<BOOL>(SendMessage(TB_HIDEBUTTON, id, hide)); }
  BOOL Indeterminate(UINT id, BOOL on = TRUE) { return static_cast<BOOL>(SendMessage(TB_INDETERMINATE, id, on)); }
  BOOL IsButtonEnabled(UINT id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONENABLED, id)); }
  BOOL IsButtonChecked(UINT id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONCHECKED, id)); }
  BOOL IsButtonPressed(UINT id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONPRESSED, id)); }
  BOOL IsButtonHidden(UINT id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONHIDDEN, id)); }
  BOOL IsButtonIndeterminate(UINT id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONINDETERMINATE, id)); }
  // TBSTATE_* of a button; -1 for an unknown id.
  int GetState(UINT id) const { return static_cast<int>(SendMessage(TB_GETSTATE, id)); }
  BOOL SetState(UINT id, UINT state) { return static_cast<BOOL>(SendMessage(TB_SETSTATE, id, MAKELPARAM(state, 0))); }
  BOOL GetItemRect(int index, RECT* rect) const {
    return static_cast<BOOL>(SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  BOOL GetRect(UINT id, RECT* rect) const {
    return static_cast<BOOL>(SendMessage(TB_GETRECT, id, reinterpret_cast<LPARAM>(rect)));
  }
  BOOL SetButtonSize(CSize size) {
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)));
  }
  BOOL SetBitmapSize(CSize size) {
    return static_cast<BOOL>(SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)));
  }
  CSize GetButtonSize() const;
  BOOL SetButtonWidth(int min, int max) {
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONWIDTH, 0, MAKELPARAM(min, max)));
  }
  CImageList* SetImageList(CImageList* images);
  CImageList* GetImageList() const {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETIMAGELIST)));
  }
  CImageList* SetDisabledImageList(CImageList* images);
  CImageList* SetHotImageList(CImageList* images);
  DWORD SetExtendedStyle(DWORD style) {
    return static_cast<DWORD>(SendMessage(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(style)));
  }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE)); }
  void SetStyle(DWORD style) { SendMessage(TB_SETSTYLE, 0, static_cast<LPARAM>(style)); }
  DWORD GetStyle() const { return static_cast<DWORD>(SendMessage(TB_GETSTYLE)); }
  int SetHotItem(int index) { return static_cast<int>(SendMessage(TB_SETHOTITEM, static_cast<WPARAM>(index))); }
  void AutoSize() { SendMessage(TB_AUTOSIZE); }
  BOOL SetMaxTextRows(int rows) { return static_cast<BOOL>(SendMessage(TB_SETMAXTEXTROWS, static_cast<WPARAM>(rows))); }
  void SetToolTips(CToolTipCtrl* tips) {
    SendMessage(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(tips ? tips->m_hWnd : nullptr));
  }
  CToolTipCtrl* GetToolTips() const {
    return ui::TempControl<CToolTipCtrl>(reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS)));
  }
  int HitTest(POINT* point) const {
    return static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(point)));
  }
};
