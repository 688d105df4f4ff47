/*
 * Wraps set-up steps and shell calls that the tool windows would otherwise repeat, working on
 * controls and dialogs that the caller owns.
 */
#include "torvane/tools/tool_support.h"

#include "platform/shell_open.h"
#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/controls/bars/vista_bar.h"
#include "platform/ui/wnd.h"
#include "torvane/core/program/localisation.h"

#include <windows.h>

namespace torvane {

// Does nothing while the bar has no window, so call it after the data exchange has attached the
// control.
void LoadHeaderBar(CVistaBar& bar, std::string_view section) {
  if (bar.m_hWnd) bar.LoadFromIni(section, LanguageFilePath());
}

void SetPictureButton(CExtFooButton& button, int bitmap_id, COLORREF clear) {
  button.SetBitmap(bitmap_id, clear);
  button.SetKind(0);
  button.SetTextLayout(FALSE, FALSE, FALSE);
  button.SetFocusStyle(0);
  // The setters also run on a button without a window; only the repaint needs one.
  if (button.m_hWnd) button.Invalidate();
}

void Anchor(ControlAnchoring& anchoring, CWnd& dialog, int control_id, unsigned long flags) {
  // An id that the dialog does not have is passed over silently.
  if (HWND control = ::GetDlgItem(dialog.m_hWnd, control_id)) anchoring.AddControl(control, flags);
}

int ShowMessage(CWnd* owner, const CString& text, unsigned type) {
  if (owner && owner->m_hWnd) return owner->MessageBox(text, nullptr, type);
  return ::MessageBoxW(nullptr, text.GetString(), nullptr, type);
}

void OpenWithShell(std::string_view path) { platform::ShellOpenUrl(path, 0); }

}  // namespace torvane
