/*
 * Finds the window that the controls' commands go to, registers window classes on first use, and
 * builds fonts from a LOGFONTW that is zero apart from the fields given.
 */
#include "torvane/controls/control_support.h"

#include "platform/ui/win_app.h"

namespace torvane {

HWND ApplicationMainWindow(HWND control) {
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd) return app->m_pMainWnd->m_hWnd;
  return control ? GetAncestor(control, GA_ROOT) : nullptr;
}

bool RegisterControlClass(const WCHAR* name, UINT style, const WCHAR* cursor) {
  WNDCLASSW cls{};
  // An existing class of this name counts as success, so a repeat call leaves its style and cursor
  // as first registered.
  if (GetClassInfoW(GetModuleHandleW(nullptr), name, &cls)) return true;
  cls.style = style;
  cls.lpfnWndProc = DefWindowProcW;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.hCursor = cursor ? LoadCursorW(nullptr, cursor) : nullptr;
  cls.lpszClassName = name;
  return RegisterClassW(&cls) != 0;
}

BOOL MakeControlFont(CFont* font, const WCHAR* face, int height, int weight, BYTE charset, BYTE pitch_and_family) {
  LOGFONTW log{};
  log.lfHeight = height;
  log.lfWeight = weight;
  log.lfCharSet = charset;
  log.lfPitchAndFamily = pitch_and_family;
  // Cuts a long face name to 31 characters plus the terminator.
  lstrcpynW(log.lfFaceName, face, LF_FACESIZE);
  return font->CreateFontIndirect(&log);
}

BOOL CreateLabelFont(CFont& font) {
  font.DeleteObject();
  return MakeControlFont(&font, L"Arial", 14, FW_BOLD, DEFAULT_CHARSET, DEFAULT_PITCH | FF_SWISS);
}

}  // namespace torvane
