// The control on WebKitGTK: the engine's view is an X window of its own over the control's, handed keys, focus,
// size and visibility.
#include "torvane/controls/web_host/web_browser.h"

#include "platform/html_engine/html_engine.h"
#include "platform/ui/gdi.h"
#include "platform/utf16.h"
#include "torvane/controls/web_host/engine_link.h"

#include <string>
#include <vector>

namespace {

constexpr UINT_PTR kPlacementTimer = 0x5742;
constexpr UINT kPlacementInterval = 100;
constexpr int kCommandTimeoutMs = 5000;

// Documents that declare no charset are read in the system's code page, as the program writes its files.
std::string SystemCharset() {
  switch (GetACP()) {
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 932: return "shift_jis";
    case 936: return "gbk";
    case 949: return "euc-kr";
    case 950: return "big5";
    case 65001: return "utf-8";
    default: return "windows-1252";
  }
}

unsigned ModifierState() {
  unsigned state = 0;
  if (GetKeyState(VK_SHIFT) < 0) state |= 1;
  if (GetKeyState(VK_CONTROL) < 0) state |= 4;
  if (GetKeyState(VK_MENU) < 0) state |= 8;
  return state;
}

// The X key symbol of a key that types no character.
unsigned NamedKeyval(UINT key) {
  switch (key) {
    case VK_LEFT: return 0xff51;
    case VK_UP: return 0xff52;
    case VK_RIGHT: return 0xff53;
    case VK_DOWN: return 0xff54;
    case VK_PRIOR: return 0xff55;
    case VK_NEXT: return 0xff56;
    case VK_HOME: return 0xff50;
    case VK_END: return 0xff57;
    case VK_INSERT: return 0xff63;
    case VK_DELETE: return 0xffff;
    case VK_BACK: return 0xff08;
    case VK_RETURN: return 0xff0d;
    case VK_TAB: return 0xff09;
    case VK_ESCAPE: return 0xff1b;
  }
  if (key >= VK_F1 && key <= VK_F12) return 0xffbe + (key - VK_F1);
  return 0;
}

}  // namespace

void CWebBrowser2::PreSubclassWindow() {
  SetTimer(kPlacementTimer, kPlacementInterval);
  if (View()) SyncPlacement();
}

// The view's keys come to this window itself (ForwardKey).
BOOL CWebBrowser2::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }

html_engine_view* CWebBrowser2::View() {
  if (view_ || engine_refused_ || !m_hWnd) return view_;
  unsigned long parent = web_host::EngineParent(m_hWnd);
  // No place for a view: Wine's null graphics driver, where no engine can show anything.
  if (!parent) return nullptr;
  if (!web_host::StartEngine()) return Refuse();
  view_ = html_engine_create(parent, SystemCharset().c_str(), LoadScript(), &CWebBrowser2::OnEngineEvent, this);
  if (!view_) return Refuse();
  placed_ = Placement{};
  SyncPlacement();
  if (!pending_url_.IsEmpty()) {
    html_engine_load_uri(view_, web_host::EngineUri(pending_url_).c_str());
    pending_url_.Empty();
  }
  return view_;
}

void CWebBrowser2::DestroyView() {
  if (!view_) return;
  html_engine_destroy(view_);
  view_ = nullptr;
}

void CWebBrowser2::Navigate(const WCHAR* url) {
  if (!m_hWnd) return;
  if (html_engine_view* view = View())
    html_engine_load_uri(view, web_host::EngineUri(url).c_str());
  else if (!engine_refused_ && web_host::EngineParent(m_hWnd))
    pending_url_ = url;
}

void CWebBrowser2::Refresh() {
  if (html_engine_view* view = View()) html_engine_reload(view);
}

BOOL CWebBrowser2::GetBusy() const { return view_ && html_engine_is_loading(view_); }

bool CWebBrowser2::CallScript(const char* body, const char* const* names, const CString* values, int count,
                              CString* result, int timeout_ms) {
  html_engine_view* view = View();
  if (!view) return false;
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
  texts.reserve(count);
  for (int i = 0; i < count; ++i) texts.push_back(values[i].ToUtf8());
  for (const auto& text : texts) pointers.push_back(text.c_str());
  char* answer = nullptr;
  bool ok = html_engine_call(view, body, names, pointers.data(), count, timeout_ms, &answer);
  if (ok && result) *result = CString::FromUtf8(answer ? answer : "");
  if (!ok && answer && *answer) last_script_error_ = CString::FromUtf8(answer);
  html_engine_free(answer);
  return ok;
}

bool CWebBrowser2::SetEditable(bool editable) {
  html_engine_view* view = View();
  return view && html_engine_set_editable(view, editable, kCommandTimeoutMs);
}

bool CWebBrowser2::RunEditingCommand(const char* name) {
  html_engine_view* view = View();
  return view && html_engine_editing_command(view, name, kCommandTimeoutMs);
}

void CWebBrowser2::OnEngineEvent(void* context, int event) { static_cast<CWebBrowser2*>(context)->EngineEvent(event); }

void CWebBrowser2::EngineEvent(int event) {
  CWnd* parent = GetParent();
  switch (event) {
    case HTML_ENGINE_CLICKED:
      if (::GetForegroundWindow() != ::GetAncestor(m_hWnd, GA_ROOT)) ::SetForegroundWindow(::GetAncestor(m_hWnd, GA_ROOT));
      if (::GetFocus() != m_hWnd) SetFocus();
      break;
    case HTML_ENGINE_LOAD_FINISHED:
      if (parent) parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kDocumentComplete), LPARAM(m_hWnd));
      break;
    case HTML_ENGINE_LOAD_FAILED:
      if (parent) parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kNavigateError), LPARAM(m_hWnd));
      break;
    default:
      break;
  }
}

// The view is an X window of its own over this one: it follows this window's place and visibility, also when a
// parent moves or hides (a tab page switched away), which this window hears nothing of; hence the timer too.
void CWebBrowser2::SyncPlacement() {
  if (!view_) return;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  POINT origin{0, 0};
  ::ClientToScreen(m_hWnd, &origin);
  Placement now;
  now.x = origin.x - GetSystemMetrics(SM_XVIRTUALSCREEN);
  now.y = origin.y - GetSystemMetrics(SM_YVIRTUALSCREEN);
  now.width = client.right;
  now.height = client.bottom;
  now.visible = ::IsWindowVisible(m_hWnd) && !::IsIconic(::GetAncestor(m_hWnd, GA_ROOT)) && client.right > 0 &&
                client.bottom > 0;
  if (now == placed_) return;
  placed_ = now;
  html_engine_place(view_, now.x, now.y, now.width, now.height, now.visible);
}

BOOL CWebBrowser2::GetViewRect(RECT* screen_rect) {
  int x = 0, y = 0, width = 0, height = 0;
  if (!view_ || !html_engine_window_rect(view_, &x, &y, &width, &height, 5000)) return FALSE;
  x += GetSystemMetrics(SM_XVIRTUALSCREEN);
  y += GetSystemMetrics(SM_YVIRTUALSCREEN);
  *screen_rect = RECT{x, y, x + width, y + height};
  return TRUE;
}

void CWebBrowser2::OnDestroy() {
  KillTimer(kPlacementTimer);
  DestroyView();
  CWnd::OnDestroy();
}

void CWebBrowser2::OnTimer(UINT_PTR id) {
  if (id != kPlacementTimer) return CWnd::OnTimer(id);
  if (View()) SyncPlacement();
}

void CWebBrowser2::OnWindowPosChanged(WINDOWPOS* position) {
  CWnd::OnWindowPosChanged(position);
  // The text's lines break at the window's width.
  if (engine_refused_ && !(position->flags & SWP_NOSIZE)) Invalidate();
  SyncPlacement();
}

void CWebBrowser2::OnShowWindow(BOOL show, UINT status) {
  CWnd::OnShowWindow(show, status);
  // Visibility changes after this message: look again once it has.
  PostMessage(WM_TIMER, kPlacementTimer, 0);
}

void CWebBrowser2::OnSetFocus(CWnd* old) {
  CWnd::OnSetFocus(old);
  if (view_) html_engine_set_active(view_, 1);
}

void CWebBrowser2::OnKillFocus(CWnd* next) {
  CWnd::OnKillFocus(next);
  if (view_) html_engine_set_active(view_, 0);
}

BOOL CWebBrowser2::OnEraseBkgnd(CDC* dc) {
  // The view covers the window when there is one; without, an empty white page, which says why when no engine runs.
  PaintEmptyPage(dc);
  // That white can land over the view (after a modal window over it closed): the view draws itself again after.
  if (view_) html_engine_redraw(view_);
  return TRUE;
}

bool CWebBrowser2::ForwardKey(UINT key, bool press) {
  if (!view_) return false;
  unsigned state = ModifierState();
  if (unsigned keyval = NamedKeyval(key)) {
    html_engine_key(view_, keyval, state, press);
    skip_char_ = press;
    return true;
  }
  // Undo and redo have no key of their own in the engine: the host runs them.
  if (press && (state & 4) && !(state & 8) && (key == 'Z' || key == 'Y')) {
    RunEditingCommand(key == 'Y' || (state & 1) ? "Redo" : "Undo");
    skip_char_ = true;
    return true;
  }
  // Shortcuts (Ctrl+B, Ctrl+A, Ctrl+C...): the engine wants the plain key with its modifiers.
  if (press && (state & (4 | 8)) && ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) {
    unsigned keyval = (key >= 'A' && key <= 'Z') ? key - 'A' + 'a' : key;
    html_engine_key(view_, keyval, state, 1);
    html_engine_key(view_, keyval, state, 0);
    skip_char_ = true;
    return true;
  }
  return false;
}

void CWebBrowser2::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (!ForwardKey(key, true)) CWnd::OnKeyDown(key, repeat, flags);
}

void CWebBrowser2::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (!ForwardKey(key, false)) CWnd::OnKeyUp(key, repeat, flags);
}

void CWebBrowser2::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (!view_) return CWnd::OnChar(ch, repeat, flags);
  if (skip_char_) {
    skip_char_ = false;
    if (ch < 0x20 || (ModifierState() & 4)) return;
  }
  if (ch < 0x20) return;
  unsigned code_point = ch;
  if (platform::utf16::IsHighSurrogate(ch)) {
    high_surrogate_ = static_cast<WCHAR>(ch);
    return;
  }
  if (platform::utf16::IsLowSurrogate(ch) && high_surrogate_)
    code_point = platform::utf16::JoinSurrogates(high_surrogate_, ch);
  high_surrogate_ = 0;
  unsigned keyval = html_engine_keyval_for_character(code_point);
  html_engine_key(view_, keyval, 0, 1);
  html_engine_key(view_, keyval, 0, 0);
}
