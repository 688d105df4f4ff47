#include "torvane/tools/tool_support.h"

#include "platform/shell_open.h"
#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/foo_button.h"
#include "torvane/controls/vista_bar.h"
#include "platform/ui/wnd.h"
#include "torvane/core/program/localisation.h"

#include <windows.h>

// Wine's kernel32 turns paths between the two file systems; the results are freed with HeapFree.
extern "C" char* CDECL wine_get_unix_file_name(const WCHAR* dos_path);
extern "C" WCHAR* CDECL wine_get_dos_file_name(const char* unix_path);

namespace torvane {

void LoadHeaderBar(CVistaBar& bar, std::string_view section) {
  if (bar.m_hWnd) bar.LoadFromIni(section, LanguageFilePath());
}

void SetPictureButton(CExtFooButton& button, int bitmap_id, COLORREF clear) {
  button.SetBitmap(bitmap_id, clear);
  button.SetKind(0);
  button.SetTextLayout(FALSE, FALSE, FALSE);
  button.SetFocusStyle(0);
  if (button.m_hWnd) button.Invalidate();
}

void HandleOnePendingMessage() {
  MSG message;
  if (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));  // the loop that waits for it must still see it
      return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

void StartAnchoring(ControlAnchoring& anchoring, CWnd& dialog) {
  anchoring.dialog = dialog.m_hWnd;
  ::GetClientRect(dialog.m_hWnd, &anchoring.last_client);
}

void Anchor(ControlAnchoring& anchoring, CWnd& dialog, int control_id, unsigned long flags) {
  if (HWND control = ::GetDlgItem(dialog.m_hWnd, control_id)) anchoring.AddControl(control, flags);
}

std::string HostPath(const CString& path) {
  if (path.IsEmpty()) return {};
  if (path[0] == L'/') return path.ToUtf8();
  char* host = wine_get_unix_file_name(path.GetString());
  if (!host) return {};
  std::string result(host);
  ::HeapFree(::GetProcessHeap(), 0, host);
  return result;
}

CString WindowsPath(std::string_view host_path) {
  const std::string path(host_path);
  WCHAR* dos = path.empty() ? nullptr : wine_get_dos_file_name(path.c_str());
  if (!dos) return Wide(host_path);
  CString result(dos);
  ::HeapFree(::GetProcessHeap(), 0, dos);
  return result;
}

int ShowMessage(CWnd* owner, const CString& text, unsigned type) {
  if (owner && owner->m_hWnd) return owner->MessageBox(text, nullptr, type);
  return ::MessageBoxW(nullptr, text.GetString(), nullptr, type);
}

void OpenWithShell(std::string_view path) { platform::ShellOpenUrl(path, 0); }

}  // namespace torvane
