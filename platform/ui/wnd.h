// CWnd: a C++ object bound to a window handle. Windows created or subclassed through CWnd run their messages through
// the class's message map (message_map.h), then the window's original procedure.
#pragma once

#include "platform/ui/cmd_target.h"
#include "platform/ui/cstring.h"
#include "platform/ui/geometry.h"
#include "platform/ui/message_map.h"

class CDataExchange;
class CDC;
class CFont;
class CMenu;

class CWnd : public CCmdTarget {
 public:
  HWND m_hWnd = nullptr;

  CWnd() = default;
  ~CWnd() override;

  operator HWND() const { return m_hWnd; }  // NOLINT
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object of a window: its permanent object, else a temporary one valid until the message loop next idles.
  static CWnd* FromHandle(HWND hwnd);
  // The object bound to the window by Attach, Create or subclassing; null for any other window.
  static CWnd* FromHandlePermanent(HWND hwnd);

  BOOL Attach(HWND hwnd);
  HWND Detach();

  virtual BOOL Create(const WCHAR* class_name, const WCHAR* window_name, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id);
  BOOL CreateEx(DWORD ex_style, const WCHAR* class_name, const WCHAR* window_name, DWORD style, const RECT& rect,
                CWnd* parent, UINT id, void* param = nullptr);
  virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);
  virtual BOOL DestroyWindow();

  // Routes an existing window's messages through this object; the window's procedure becomes the default.
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();
  virtual void PreSubclassWindow() {}

  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // The map's handler of a message; false when there is none (the caller then runs DefWindowProc).
  virtual BOOL OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  // Seen by the message loop before dispatch, from the target window up to the loop's window; true eats the message.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Runs PreTranslateMessage of msg's window and its parents up to stop (inclusive).
  static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);
  virtual BOOL OnCommand(WPARAM wparam, LPARAM lparam);
  virtual BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result);
  BOOL OnCmdMsg(UINT id, int code, void* extra) override;
  // A parent offers a control its own notification first (reflection); true when the control took it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  BOOL ReflectChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  // Called after the window's last message; objects that own themselves delete themselves here.
  virtual void PostNcDestroy() {}
  // The default processing of the message being handled (for handlers that add to it).
  LRESULT Default();

  virtual BOOL UpdateData(BOOL save_and_validate = TRUE);
  virtual void DoDataExchange(CDataExchange*) {}

  // Runs the update handlers of every command item of a menu (CCmdUI on each item).
  void UpdateMenuCommands(HMENU menu);

  // Lays out the child control bars with ids first..last along the client area (or *client) and gives the rest to
  // the child of id left_over (0: none). reposQuery only computes: *rect_param gets the rest and nothing moves;
  // reposExtra keeps *rect_param's edges free as well. The rectangle left over comes back.
  enum RepositionFlags : UINT { reposDefault = 0, reposQuery = 1, reposExtra = 2 };
  CRect RepositionBars(UINT first, UINT last, UINT left_over, UINT flags = reposDefault, RECT* rect_param = nullptr,
                       const RECT* client = nullptr, BOOL stretch = TRUE);

  // Geometry.
  void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
  void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
  void ClientToScreen(POINT* point) const { ::ClientToScreen(m_hWnd, point); }
  void ClientToScreen(RECT* rect) const;
  void ScreenToClient(POINT* point) const { ::ScreenToClient(m_hWnd, point); }
  void ScreenToClient(RECT* rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }
  void MoveWindow(const RECT* rect, BOOL repaint = TRUE) {
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
  }
  BOOL SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags);
  void CenterWindow(CWnd* alternate_owner = nullptr);

  // State.
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  BOOL RedrawWindow(const RECT* rect = nullptr, HRGN region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, rect, region, flags);
  }

  // Text and font.
  void SetWindowText(const WCHAR* text) { ::SetWindowTextW(m_hWnd, text); }
  void GetWindowText(CString& text) const;
  CString GetWindowText() const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
  void SetFont(CFont* font, BOOL redraw = TRUE);
  void SetFont(HFONT font, BOOL redraw = TRUE) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
  CFont* GetFont() const;

  // Family.
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  CWnd* GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
  CWnd* GetWindow(UINT command) const { return FromHandle(::GetWindow(m_hWnd, command)); }
  CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  int SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongPtrW(m_hWnd, GWLP_ID, id)); }
  void SetDlgItemText(int id, const WCHAR* text) { ::SetDlgItemTextW(m_hWnd, id, text); }
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL is_signed = TRUE) { ::SetDlgItemInt(m_hWnd, id, value, is_signed); }
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL is_signed = TRUE) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, is_signed);
  }
  void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
  UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }

  // Messages.
  LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const {
    return ::SendMessageW(m_hWnd, message, wparam, lparam);
  }
  BOOL PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const {
    return ::PostMessageW(m_hWnd, message, wparam, lparam);
  }

  // Styles.
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

  // Timers, capture, focus, activation.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) {
    return ::SetTimer(m_hWnd, id, elapse, proc);
  }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
  void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

  // Properties and regions.
  BOOL SetProp(const WCHAR* name, HANDLE data) { return ::SetPropW(m_hWnd, name, data); }
  HANDLE GetProp(const WCHAR* name) const { return ::GetPropW(m_hWnd, name); }
  HANDLE RemoveProp(const WCHAR* name) { return ::RemovePropW(m_hWnd, name); }

  // Menu bar and icons.
  void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
  HICON SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
  }

  // A message box owned by this window, titled by the application's name unless a caption is given.
  int MessageBox(const WCHAR* text, const WCHAR* caption = nullptr, UINT type = MB_OK);

  // The handlers a message map can name, with the default processing; derived handlers may call them.
  int OnCreate(LPCREATESTRUCTW) { return static_cast<int>(Default()); }
  void OnDestroy() { Default(); }
  void OnClose() { Default(); }
  void OnPaint() { Default(); }
  void OnNcPaint() { Default(); }
  BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
  void OnSize(UINT, int, int) { Default(); }
  void OnMove(int, int) { Default(); }
  void OnTimer(UINT_PTR) { Default(); }
  void OnShowWindow(BOOL, UINT) { Default(); }
  void OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
  void OnSysCommand(UINT, LPARAM) { Default(); }
  HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
  void OnSetFocus(CWnd*) { Default(); }
  void OnKillFocus(CWnd*) { Default(); }
  void OnActivateApp(BOOL, DWORD) { Default(); }
  HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
  void OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
  void OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL system_menu);
  LRESULT OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
  LRESULT OnNcHitTest(CPoint) { return Default(); }
  BOOL OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
  void OnMouseMove(UINT, CPoint) { Default(); }
  void OnLButtonDown(UINT, CPoint) { Default(); }
  void OnLButtonUp(UINT, CPoint) { Default(); }
  void OnLButtonDblClk(UINT, CPoint) { Default(); }
  void OnRButtonDown(UINT, CPoint) { Default(); }
  void OnMouseLeave() { Default(); }
  void OnCaptureChanged(CWnd*) { Default(); }
  void OnKeyDown(UINT, UINT, UINT) { Default(); }
  void OnKeyUp(UINT, UINT, UINT) { Default(); }
  void OnChar(UINT, UINT, UINT) { Default(); }
  void OnWindowPosChanged(WINDOWPOS*) { Default(); }
  BOOL OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }

 protected:
  // The procedure the window had before it was subclassed (its class's), run by DefWindowProc.
  WNDPROC m_pfnSuper = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  friend LRESULT CALLBACK StandardWindowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
  friend struct WindowCreation;
  BOOL RouteToChild(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  BOOL ModifyLong(int index, DWORD remove, DWORD add, UINT flags);
};

// The text of any window (a control, a message box...), as GetWindowText gives it.
CString WindowText(HWND window);

// The procedure of every window bound to a CWnd.
LRESULT CALLBACK StandardWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

// Frees the temporary objects handed out for foreign handles; the message loops call it when idle.
void DeleteTempObjects();
