/*
 * Binds C++ objects to window handles and carries window messages to them. A per-thread map leads
 * from handle to object; creation through a CBT hook, or subclassing, fills it and installs
 * StandardWindowProc. From there a message passes through WindowProc to OnWndMsg, which offers
 * control messages to the child they concern before it searches the window's own map; what is left
 * goes to DefWindowProc and the saved original procedure. Commands climb from child to parent and
 * from the top-level window to the application. WM_NCDESTROY undoes the binding.
 */
#include "platform/ui/wnd.h"

#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/gdi.h"
#include "platform/ui/image_list.h"
#include "platform/ui/menu.h"
#include "platform/ui/temp_objects.h"
#include "platform/ui/win_app.h"
#include "platform/ui/window_creation.h"

#include <unordered_map>

namespace {

// Windows are owned by the thread that made them; so are their objects.
std::unordered_map<HWND, CWnd*>& HandleMap() {
  // One map per thread: a window bound on another thread is not found here and looks like a
  // foreign one.
  thread_local std::unordered_map<HWND, CWnd*> map;
  return map;
}

// The message being handled on this thread, for CWnd::Default.
struct CurrentMessage {
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
};
thread_local CurrentMessage current_message;

// A command is probed with this before it runs: disabled by its update handler means ignored.
class ProbeCmdUI : public CCmdUI {
 public:
  // Starts true, so a command that no update handler answers still runs.
  bool enabled = true;
  void Enable(BOOL on) override {
    enabled = on;
    m_bEnableChanged = TRUE;
  }
  // Update handlers may also set a check mark or text; a probe has no item to show them on.
  void SetCheck(int) override {}
  void SetText(const WCHAR*) override {}
};

// Finds the control a parent's message is about, or null when the parent should handle it alone. A
// window's own scroll bars send WM_HSCROLL and WM_VSCROLL with a null lparam, so they give null
// too.
HWND ReflectTarget(HWND parent, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_HSCROLL:
    case WM_VSCROLL:
      return reinterpret_cast<HWND>(lparam);
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      // For an owner-drawn menu hwndItem holds a menu handle, which must not be looked up as a
      // window.
      return item->CtlType == ODT_MENU ? nullptr : item->hwndItem;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
      // This structure carries no window handle, so the control is found by its id.
      return item->CtlType == ODT_MENU ? nullptr : ::GetDlgItem(parent, item->CtlID);
    }
    case WM_COMPAREITEM:
      return reinterpret_cast<COMPAREITEMSTRUCT*>(lparam)->hwndItem;
    case WM_DELETEITEM:
      return reinterpret_cast<DELETEITEMSTRUCT*>(lparam)->hwndItem;
    default:
      (void)wparam;
      return nullptr;
  }
}

// Works as a range test because the seven WM_CTLCOLOR messages are consecutive, 0x0132 to 0x0138.
bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

const WCHAR kDefaultClass[] = L"TorvaneUiWindow";

void RegisterDefaultClass() {
  // The static initializer runs once per process, even when several threads create their first
  // window together.
  static const bool registered = [] {
    WNDCLASSW cls{};
    cls.style = CS_DBLCLKS;
    // The class has plain default processing; the creation hook puts StandardWindowProc into each
    // window bound to a CWnd.
    cls.lpfnWndProc = DefWindowProcW;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<const WCHAR*>(IDC_ARROW));
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    cls.lpszClassName = kDefaultClass;
    return RegisterClassW(&cls) != 0;
  }();
  (void)registered;
}

}  // namespace

// The hook covers this thread only and lasts as long as this object, which CreateEx keeps around
// CreateWindowExW. Binding inside the hook lets the object see even the messages sent before
// CreateWindowExW returns.
WindowCreation::WindowCreation(CWnd* wnd) {
  pending = wnd;
  hook = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
}

WindowCreation::~WindowCreation() {
  if (hook) UnhookWindowsHookEx(hook);
  // If creation failed before the hook ran, the object is still pending and must not be left for a
  // later window.
  pending = nullptr;
}

LRESULT CALLBACK WindowCreation::Hook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND && pending) {
    CWnd* wnd = pending;
    // Cleared first, so that just the first window is taken: children created while this one
    // handles WM_CREATE pass through the hook untouched.
    pending = nullptr;
    auto hwnd = reinterpret_cast<HWND>(wparam);
    // The object must be in the map before the procedure is swapped, since StandardWindowProc
    // finds it there.
    wnd->Attach(hwnd);
    wnd->PreSubclassWindow();
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StandardWindowProc)));
    // Keeping StandardWindowProc as its own fallback would make DefWindowProc call it again
    // without end.
    wnd->m_pfnSuper = previous == StandardWindowProc ? DefWindowProcW : previous;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

thread_local CWnd* WindowCreation::pending = nullptr;

// Because of noexcept, an exception that leaves a handler ends the program instead of unwinding
// through the system's code.
LRESULT CALLBACK StandardWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (!wnd) return DefWindowProcW(hwnd, message, wparam, lparam);
  // Handlers can send messages that re-enter this procedure. Saving and restoring lets Default,
  // called after such a nested message, still see the outer one.
  const CurrentMessage saved = current_message;
  current_message = {message, wparam, lparam};
  const LRESULT result = wnd->WindowProc(message, wparam, lparam);
  current_message = saved;
  if (message == WM_NCDESTROY) {
    // The window is gone: give it back its own procedure, unbind the object and let it go.
    if (wnd->m_pfnSuper) SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wnd->m_pfnSuper));
    wnd->m_pfnSuper = nullptr;
    // Detach comes before PostNcDestroy because that call may delete the object; nothing may touch
    // wnd after it.
    wnd->Detach();
    wnd->PostNcDestroy();
  }
  return result;
}

// Only the object in the map destroys the window, so the end of a temporary object leaves its
// foreign window alone. The derived parts are already gone here: messages sent during the
// destruction reach CWnd's versions of the virtual methods.
CWnd::~CWnd() {
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& map = HandleMap();
  auto it = map.find(hwnd);
  return it == map.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
  return ui::detail::TempPool<CWnd>::Current().Get(hwnd, [hwnd] {
    auto wnd = std::make_unique<CWnd>();
    // Set directly and not through Attach, which keeps the temporary object out of the handle map:
    // it receives no messages and does not own the window.
    wnd->m_hWnd = hwnd;
    return wnd;
  });
}

// Sets up the lookup only and fails for a null handle or an object that already has a window.
// Messages arrive once the hook or SubclassWindow has also swapped the procedure.
BOOL CWnd::Attach(HWND hwnd) {
  if (!hwnd || m_hWnd) return FALSE;
  m_hWnd = hwnd;
  HandleMap()[hwnd] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd) {
    auto& map = HandleMap();
    auto it = map.find(hwnd);
    // A temporary object may hold a handle whose entry belongs to another object; that entry has
    // to stay.
    if (it != map.end() && it->second == this) map.erase(it);
  }
  m_hWnd = nullptr;
  return hwnd;
}

BOOL CWnd::Create(const WCHAR* class_name, const WCHAR* window_name, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id) {
  return CreateEx(0, class_name, window_name, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD ex_style, const WCHAR* class_name, const WCHAR* window_name, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, void* param) {
  CREATESTRUCTW cs{};
  cs.dwExStyle = ex_style;
  cs.lpszClass = class_name;
  cs.lpszName = window_name;
  cs.style = style;
  cs.x = rect.left;
  cs.y = rect.top;
  // The rectangle gives edges, the system wants a size: left 10 and right 110 make a width of 100.
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.hwndParent = parent ? parent->m_hWnd : nullptr;
  // For a child window this field carries the control id; for other windows the system reads it as
  // a menu handle.
  cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id));
  cs.hInstance = GetModuleHandleW(nullptr);
  cs.lpCreateParams = param;
  // Overrides may change every creation parameter here; FALSE stops before the hook is set.
  if (!PreCreateWindow(cs)) return FALSE;
  WindowCreation creation(this);
  HWND hwnd = CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                              cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // The hook has already stored m_hWnd. If a WM_CREATE handler returns -1, the system destroys the
  // window again and WM_NCDESTROY unbinds the object before this point.
  return hwnd != nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs) {
  // An override that leaves the class name null has to call this version, or the window has no
  // class to be created from.
  if (!cs.lpszClass) {
    RegisterDefaultClass();
    cs.lpszClass = kDefaultClass;
  }
  return TRUE;
}

BOOL CWnd::DestroyWindow() { return m_hWnd && ::DestroyWindow(m_hWnd); }

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  // Runs with m_hWnd set but the old procedure still in place, as it does in the creation hook.
  PreSubclassWindow();
  auto previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StandardWindowProc)));
  if (previous == StandardWindowProc) {  // bound to another object already
    Detach();
    return FALSE;
  }
  m_pfnSuper = previous;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return control && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow() {
  // The procedure goes back first, while m_hWnd is still known; Detach clears it.
  if (m_pfnSuper) SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wparam, lparam, &result)) result = DefWindowProc(message, wparam, lparam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // CallWindowProcW is needed instead of a direct call: the stored value may be a special handle
  // that the system uses to convert between ANSI and Unicode procedures.
  if (m_pfnSuper) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wparam, lparam);
  return ::DefWindowProcW(m_hWnd, message, wparam, lparam);
}

LRESULT CWnd::Default() {
  // Passes on the parameters as they arrived, so a handler that changes its own arguments does not
  // affect the default processing. It has meaning only while this thread is handling a message.
  return DefWindowProc(current_message.message, current_message.wparam, current_message.lparam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND:
      // An untaken command goes straight to default processing; WM_COMMAND is not looked up as a
      // plain message.
      if (!OnCommand(wparam, lparam)) return FALSE;
      *result = 0;
      return TRUE;
    case WM_NOTIFY:
      return OnNotify(wparam, lparam, result);
    default:
      if (RouteToChild(message, wparam, lparam, result)) return TRUE;
      break;
  }
  if (const ui::MessageEntry* entry = FindEntry(ui::EntryKind::kMessage, message, 0, 0)) {
    *result = entry->thunk(this, wparam, lparam);
    return TRUE;
  }
  // RegisterWindowMessage hands out numbers in this range at run time, so their entries have a
  // kind of their own.
  if (message >= 0xC000 && message <= 0xFFFF) {
    if (const ui::MessageEntry* entry = FindEntry(ui::EntryKind::kRegistered, message, 0, 0)) {
      *result = entry->thunk(this, wparam, lparam);
      return TRUE;
    }
  }
  // Without a handler of its own a window still runs the update handlers of a menu that pops up.
  if (message == WM_INITMENUPOPUP && !HIWORD(lparam)) UpdateMenuCommands(reinterpret_cast<HMENU>(wparam));
  return FALSE;
}

BOOL CWnd::RouteToChild(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  HWND control = ReflectTarget(m_hWnd, message, wparam, lparam);
  // Only a control bound to an object on this thread can be asked; for others the parent's own map
  // decides.
  CWnd* child = control ? FromHandlePermanent(control) : nullptr;
  return child && child != this && child->OnChildNotify(message, wparam, lparam, result);
}

// Splits commands by origin. With a control handle in lparam, the control may take its
// notification first, and then the high word of wparam is routed as the code. Without one, the
// command is probed and then run.
BOOL CWnd::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  const auto control = reinterpret_cast<HWND>(lparam);
  if (control) {
    CWnd* child = FromHandlePermanent(control);
    if (child && child != this && child->OnChildNotify(WM_COMMAND, wparam, lparam, nullptr)) return TRUE;
    return OnCmdMsg(id, HIWORD(wparam), nullptr);
  }
  // A menu item, an accelerator or a command sent without a control: it runs only while its update rule allows.
  ProbeCmdUI probe;
  probe.m_nID = id;
  OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe);
  // Counts as handled, so a disabled command ends here and gets no default processing.
  if (!probe.enabled) return TRUE;
  return OnCmdMsg(id, CN_COMMAND, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lparam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lparam);
  CWnd* child = FromHandlePermanent(header->hwndFrom);
  if (child && child != this && child->OnChildNotify(WM_NOTIFY, header->idFrom, lparam, result)) return TRUE;
  // The child declined, so the parent looks for a handler by both notification code and control
  // id.
  const ui::MessageEntry* entry =
      FindEntry(ui::EntryKind::kNotify, WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
  if (!entry) return FALSE;
  // Bundles the header with the place for the result, since a thunk has just one lparam to carry
  // both.
  ui::NotifyCall call{header, result};
  entry->thunk(this, header->idFrom, reinterpret_cast<LPARAM>(&call));
  return TRUE;
}

BOOL CWnd::OnCmdMsg(UINT id, int code, void* extra) {
  if (CCmdTarget::OnCmdMsg(id, code, extra)) return TRUE;
  // Other codes are control notifications, which concern this window alone and do not climb.
  if (code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI) return FALSE;
  // Commands go on to the parent window, and from the top-level window to the application.
  if (GetStyle() & WS_CHILD) {
    CWnd* parent = FromHandlePermanent(::GetParent(m_hWnd));
    // A parent without a bound object ends the climb, and the application is not asked either.
    return parent && parent->OnCmdMsg(id, code, extra);
  }
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, code, extra);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  return ReflectChildNotify(message, wparam, lparam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  LRESULT ignored = 0;
  // OnCommand passes no result pointer; the local one gives later code something to write to.
  if (!result) result = &ignored;
  if (message == WM_COMMAND) {
    const ui::MessageEntry* entry = FindEntry(ui::EntryKind::kCommandReflect, WM_COMMAND, HIWORD(wparam), 0);
    if (!entry) return FALSE;
    const LRESULT handled = entry->thunk(this, 0, 0);
    // An extended handler decides by its return value: zero lets the parent handle the
    // notification as well. A plain handler always counts as having taken it.
    return entry->extended ? handled != 0 : TRUE;
  }
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    const ui::MessageEntry* entry = FindEntry(ui::EntryKind::kNotifyReflect, WM_NOTIFY, header->code, 0);
    if (!entry) return FALSE;
    ui::NotifyCall call{header, result};
    const LRESULT handled = entry->thunk(this, 0, reinterpret_cast<LPARAM>(&call));
    return entry->extended ? handled != 0 : TRUE;
  }
  if (IsCtlColor(message)) {
    // One entry, filed under WM_CTLCOLORSTATIC, serves all the colour messages. The thunk learns
    // which it was from lparam: WM_CTLCOLOREDIT gives 1, WM_CTLCOLORSTATIC gives 6.
    const ui::MessageEntry* entry = FindEntry(ui::EntryKind::kMessageReflect, WM_CTLCOLORSTATIC, 0, 0);
    if (!entry) return FALSE;
    const LRESULT brush = entry->thunk(this, wparam, static_cast<LPARAM>(message - WM_CTLCOLORMSGBOX));
    // A null brush means the control declines, and the parent's map gets its turn.
    if (!brush) return FALSE;
    *result = brush;
    return TRUE;
  }
  const ui::MessageEntry* entry = FindEntry(ui::EntryKind::kMessageReflect, message, 0, 0);
  if (!entry) return FALSE;
  *result = entry->thunk(this, wparam, lparam);
  return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
  // For an owned popup GetParent returns the owner, so the walk goes on into the owner's windows
  // unless it meets stop first.
  for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
    if (hwnd == stop) break;
  }
  return FALSE;
}

BOOL CWnd::UpdateData(BOOL save_and_validate) {
  CDataExchange exchange(this, save_and_validate);
  DoDataExchange(&exchange);
  return !exchange.m_bFailed;
}

void CWnd::UpdateMenuCommands(HMENU menu) {
  CCmdUI state;
  state.m_pMenu = menu;
  const int count = ::GetMenuItemCount(menu);
  // GetMenuItemCount gives -1 for an invalid menu, and then the loop does not run.
  for (int i = 0; i < count; ++i) {
    const UINT id = ::GetMenuItemID(menu, i);
    if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separator or sub-menu
    state.m_nID = id;
    state.m_nIndex = static_cast<UINT>(i);
    // Uses the same route as the probe in OnCommand, so the handler that updates an item also
    // decides whether its command runs.
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state);
  }
}

void CWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL system_menu) {
  if (!system_menu && popup) UpdateMenuCommands(popup->m_hMenu);
  // Goes directly to the window's earlier procedure, so the fallback in OnWndMsg does not run the
  // update handlers a second time.
  Default();
}

void CWnd::ClientToScreen(RECT* rect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

void CWnd::ScreenToClient(RECT* rect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

BOOL CWnd::SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags) {
  // A null insert_after means the top of the Z order, unless flags contains SWP_NOZORDER.
  return ::SetWindowPos(m_hWnd, insert_after ? insert_after->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::CenterWindow(CWnd* alternate_owner) {
  CRect area;
  HWND center_on = alternate_owner ? alternate_owner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  // A child is centred on its parent whatever alternate_owner says.
  if (GetStyle() & WS_CHILD) center_on = ::GetParent(m_hWnd);
  // A hidden or minimized window is no useful place to centre on; the work area of the primary
  // monitor takes over.
  if (center_on && ::IsWindowVisible(center_on) && !::IsIconic(center_on)) {
    ::GetWindowRect(center_on, &area);
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  CRect own;
  GetWindowRect(&own);
  // Half the spare room goes on each side: an area from 100 with width 800 and a window 300 wide
  // give 100 + 250 = 350. A window larger than the area gets a position before its edge.
  CPoint at(area.left + (area.Width() - own.Width()) / 2, area.top + (area.Height() - own.Height()) / 2);
  // The sum is in screen coordinates, but a child is placed relative to its parent's client area.
  if (GetStyle() & WS_CHILD) ::ScreenToClient(::GetParent(m_hWnd), &at);
  SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CString WindowText(HWND window) {
  CString text;
  // The length leaves out the terminator, while the size given to GetWindowTextW includes it,
  // hence the added one.
  const int length = ::GetWindowTextLengthW(window);
  ::GetWindowTextW(window, text.GetBuffer(length + 1), length + 1);
  text.ReleaseBuffer();
  return text;
}

void CWnd::GetWindowText(CString& text) const { text = WindowText(m_hWnd); }

CString CWnd::GetWindowText() const { return WindowText(m_hWnd); }

int CWnd::GetDlgItemText(int id, CString& text) const {
  HWND control = ::GetDlgItem(m_hWnd, id);
  // A missing control counts as length 0, which still leaves room for the terminator.
  const int length = control ? ::GetWindowTextLengthW(control) : 0;
  ::GetDlgItemTextW(m_hWnd, id, text.GetBuffer(length + 1), length + 1);
  text.ReleaseBuffer();
  return text.GetLength();
}

void CWnd::SetFont(CFont* font, BOOL redraw) { SetFont(font ? static_cast<HFONT>(*font) : nullptr, redraw); }

CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }

BOOL CWnd::ModifyLong(int index, DWORD remove, DWORD add, UINT flags) {
  // Bits are removed before others are added, so a bit in both masks ends up set: style 5, remove
  // 1, add 2 gives 6.
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, index)), changed = (style & ~remove) | add;
  // With nothing to change, flags are not applied either.
  if (style == changed) return FALSE;
  ::SetWindowLongPtrW(m_hWnd, index, changed);
  // The system caches frame data, so a changed border or caption shows only after a call with
  // SWP_FRAMECHANGED in flags.
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) { return ModifyLong(GWL_STYLE, remove, add, flags); }

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) { return ModifyLong(GWL_EXSTYLE, remove, add, flags); }

int CWnd::MessageBox(const WCHAR* text, const WCHAR* caption, UINT type) {
  if (!caption) caption = AfxGetAppName();
  return ::MessageBoxW(m_hWnd, text, caption, type);
}

const ui::MessageMap* CWnd::GetThisMessageMap() {
  // CWnd's own map holds nothing but the end mark; the link beside it leads on to CCmdTarget's
  // map.
  static const ui::MessageEntry entries[] = {{0, 0, 0, 0, ui::EntryKind::kEnd, false, nullptr, nullptr}};
  static const ui::MessageMap map = {&CCmdTarget::GetThisMessageMap, entries};
  return &map;
}

const ui::MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

namespace ui {

// Turns a raw message parameter into an object. It may be a temporary one, so handlers must not
// keep the pointer.
CWnd* TempWnd(WPARAM hwnd) { return CWnd::FromHandle(reinterpret_cast<HWND>(hwnd)); }
CDC* TempDC(WPARAM hdc) { return CDC::FromHandle(reinterpret_cast<HDC>(hdc)); }
CMenu* TempMenu(WPARAM hmenu) { return CMenu::FromHandle(reinterpret_cast<HMENU>(hmenu)); }

}  // namespace ui

void DeleteTempObjects() {
  ui::detail::TempPool<CWnd>::Current().Clear();
  ui::detail::TempPool<CDC>::Current().Clear();
  ui::detail::TempPool<CMenu>::Current().Clear();
  ui::detail::TempPool<CGdiObject>::Current().Clear();
  ui::detail::TempPool<CImageList>::Current().Clear();
  ui::DeleteTempControls();
}
