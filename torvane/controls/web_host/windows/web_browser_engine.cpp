// The control on Windows: the system's web browser control in place in the window, its documents loaded by the
// control from their addresses and files, their completion watched on a timer.
#include "torvane/controls/web_host/web_browser.h"

#include "platform/ui/gdi.h"
#include "torvane/controls/web_host/windows/browser_view.h"

namespace {

constexpr UINT_PTR kReadyTimer = 0x5742;
constexpr UINT kReadyInterval = 100;

}  // namespace

void CWebBrowser2::PreSubclassWindow() {
  SetTimer(kReadyTimer, kReadyInterval);
  View();
}

// The control's own window has the keys while its document is active: its accelerators (bold, copy, undo...) first,
// then the window itself, before the dialog around could take arrows and Enter for its own. Tab and Escape stay the
// dialog's, and a shortcut the control does not know stays the program's.
BOOL CWebBrowser2::PreTranslateMessage(MSG* msg) {
  const bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
  if (!view_ || !key || msg->hwnd == m_hWnd || !::IsChild(m_hWnd, msg->hwnd)) return CWnd::PreTranslateMessage(msg);
  const bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  if ((down || msg->message == WM_KEYUP) && (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE)) return FALSE;
  if (IOleInPlaceActiveObject* active = view_->site->ActiveObject(); active && active->TranslateAccelerator(msg) == S_OK)
    return TRUE;
  if (down && (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0)) return FALSE;
  ::TranslateMessage(msg);
  ::DispatchMessageW(msg);
  return TRUE;
}

html_engine_view* CWebBrowser2::View() {
  if (view_ || engine_refused_ || !m_hWnd) return view_;
  view_ = web_host::CreateBrowserView(m_hWnd);
  if (!view_) return Refuse();
  SyncPlacement();
  return view_;
}

void CWebBrowser2::DestroyView() {
  delete view_;
  view_ = nullptr;
}

void CWebBrowser2::Navigate(const WCHAR* url) {
  if (!m_hWnd) return;
  html_engine_view* view = View();
  if (!view) return;
  // The control takes addresses and plain file paths alike, and finds a document's pictures beside its file.
  web_host::Bstr address(url);
  if (SUCCEEDED(view->browser->Navigate(address.get(), nullptr, nullptr, nullptr, nullptr))) view->loading = true;
}

void CWebBrowser2::Refresh() {
  html_engine_view* view = View();
  if (view && SUCCEEDED(view->browser->Refresh())) view->loading = true;
}

BOOL CWebBrowser2::GetBusy() const {
  if (!view_) return FALSE;
  VARIANT_BOOL busy = VARIANT_FALSE;
  return view_->loading || (SUCCEEDED(view_->browser->get_Busy(&busy)) && busy != VARIANT_FALSE);
}

// The editor drives this engine through the document's own interfaces: no script of the host's runs in it.
bool CWebBrowser2::CallScript(const char*, const char* const*, const CString*, int, CString*, int) {
  last_script_error_ = L"The host runs no scripts in this system's documents.";
  return false;
}

namespace {

// Design mode on or off, set only when it differs: setting it makes the engine read the document again.
bool ApplyDesignMode(IHTMLDocument2* document, bool editable) {
  web_host::Bstr mode;
  if (FAILED(document->get_designMode(mode.put()))) return false;
  const bool on = lstrcmpiW(mode.c_str(), L"on") == 0;
  if (on == editable) return true;
  web_host::Bstr wanted(editable ? L"On" : L"Off");
  return SUCCEEDED(document->put_designMode(wanted.get()));
}

}  // namespace

bool CWebBrowser2::SetEditable(bool editable) {
  html_engine_view* view = View();
  if (!view) return false;
  view->editable = editable;
  // A document still loading takes the mode once it is complete (OnTimer).
  auto document = web_host::DocumentOf(*view);
  if (!document || view->loading) return true;
  if (!ApplyDesignMode(document.get(), editable)) return false;
  // The engine reads the document again in its new mode: busy until it is complete.
  view->loading = !web_host::DocumentComplete(*view);
  return true;
}

bool CWebBrowser2::RunEditingCommand(const char* name) {
  html_engine_view* view = View();
  if (!view) return false;
  auto document = web_host::DocumentOf(*view);
  if (!document) return false;
  web_host::Bstr command(CString::FromUtf8(name));
  web_host::Variant none;
  VARIANT_BOOL done = VARIANT_FALSE;
  return SUCCEEDED(document->execCommand(command.get(), VARIANT_FALSE, *none, &done)) && done != VARIANT_FALSE;
}

void CWebBrowser2::SyncPlacement() {
  if (view_) web_host::PlaceBrowserView(*view_, m_hWnd);
}

BOOL CWebBrowser2::GetViewRect(RECT* screen_rect) {
  if (!view_) return FALSE;
  return ::GetWindowRect(m_hWnd, screen_rect);
}

void CWebBrowser2::OnDestroy() {
  KillTimer(kReadyTimer);
  DestroyView();
  CWnd::OnDestroy();
}

// A navigation's document is complete: it takes the editable mode, and the parent hears of it once that has settled.
void CWebBrowser2::OnTimer(UINT_PTR id) {
  if (id != kReadyTimer) return CWnd::OnTimer(id);
  if (!view_ || !view_->loading || !web_host::DocumentComplete(*view_)) return;
  if (auto document = web_host::DocumentOf(*view_)) ApplyDesignMode(document.get(), view_->editable);
  if (!web_host::DocumentComplete(*view_)) return;
  view_->loading = false;
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kDocumentComplete), LPARAM(m_hWnd));
}

void CWebBrowser2::OnWindowPosChanged(WINDOWPOS* position) {
  CWnd::OnWindowPosChanged(position);
  // The unavailable text's lines break at the window's width.
  if (engine_refused_ && !(position->flags & SWP_NOSIZE)) Invalidate();
  SyncPlacement();
}

void CWebBrowser2::OnShowWindow(BOOL show, UINT status) { CWnd::OnShowWindow(show, status); }

void CWebBrowser2::OnSetFocus(CWnd* old) {
  CWnd::OnSetFocus(old);
  if (view_) web_host::ActivateBrowserView(*view_, m_hWnd);
}

void CWebBrowser2::OnKillFocus(CWnd* next) { CWnd::OnKillFocus(next); }

BOOL CWebBrowser2::OnEraseBkgnd(CDC* dc) {
  // The control's own window covers this one when there is one.
  if (!view_) PaintEmptyPage(dc);
  return TRUE;
}

// Keys go to the control's own window, which has the focus while the document is active.
void CWebBrowser2::OnKeyDown(UINT key, UINT repeat, UINT flags) { CWnd::OnKeyDown(key, repeat, flags); }
void CWebBrowser2::OnKeyUp(UINT key, UINT repeat, UINT flags) { CWnd::OnKeyUp(key, repeat, flags); }
void CWebBrowser2::OnChar(UINT ch, UINT repeat, UINT flags) { CWnd::OnChar(ch, repeat, flags); }
