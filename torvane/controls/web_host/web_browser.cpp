// What the control is on every system: its window class, its creation, and the page it shows where no engine can.
// The engine's side: web_host/wine/web_browser_engine.cpp (WebKitGTK), web_host/windows/web_browser_engine.cpp (the
// web browser control).
#include "torvane/controls/web_host/web_browser.h"

#include "platform/ui/gdi.h"

const WCHAR CWebBrowser2::kClassName[] = L"{8856F961-340A-11D0-A96B-00C04FD705A2}";

BEGIN_MESSAGE_MAP(CWebBrowser2, CWnd)
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_WINDOWPOSCHANGED()
  ON_WM_SHOWWINDOW()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_ERASEBKGND()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_CHAR()
  ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCodeMessage)
END_MESSAGE_MAP()

BOOL CWebBrowser2::RegisterWindowClass() {
  WNDCLASSW window_class{};
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (GetClassInfoW(instance, kClassName, &window_class)) return TRUE;
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = ::DefWindowProcW;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<const WCHAR*>(IDC_ARROW));
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = kClassName;
  return RegisterClassW(&window_class) != 0;
}

CWebBrowser2::~CWebBrowser2() { DestroyView(); }

BOOL CWebBrowser2::Create(const WCHAR*, const WCHAR* window_name, DWORD style, const RECT& rect, CWnd* parent,
                          UINT id) {
  if (!RegisterWindowClass()) return FALSE;
  return CreateEx(0, kClassName, window_name, style | WS_CHILD, rect, parent, id);
}

html_engine_view* CWebBrowser2::Refuse() {
  engine_refused_ = true;
  // The place of the view says why it stays empty.
  Invalidate();
  return nullptr;
}

BOOL CWebBrowser2::HasEngine() { return View() != nullptr; }

void CWebBrowser2::SetUnavailableText(const CString& text) {
  unavailable_text_ = text;
  if (engine_refused_) Invalidate();
}

CString CWebBrowser2::UnavailableText() const {
  if (!engine_refused_) return CString();
  return unavailable_text_.IsEmpty()
             ? CString(L"This page cannot be shown: no web engine could be started on this system.")
             : unavailable_text_;
}

// Every key but Tab (which moves to the next control of a dialog) and Escape (which cancels it) is the editor's.
LRESULT CWebBrowser2::OnGetDlgCodeMessage(WPARAM, LPARAM lparam) {
  const auto* msg = reinterpret_cast<const MSG*>(lparam);
  if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE))
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
  return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void CWebBrowser2::PaintEmptyPage(CDC* dc) {
  CRect area;
  GetClientRect(&area);
  ::FillRect(dc->GetSafeHdc(), &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const CString text = UnavailableText();
  if (text.IsEmpty()) return;
  CWnd* parent = GetParent();
  const HFONT font = parent ? reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT)) : nullptr;
  const HGDIOBJ old_font = dc->SelectObject(font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
  dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
  ::SetBkMode(dc->GetSafeHdc(), TRANSPARENT);
  area.DeflateRect(12, 12);
  ::DrawTextW(dc->GetSafeHdc(), text, -1, &area, DT_WORDBREAK | DT_NOPREFIX);
  dc->SelectObject(old_font);
}
