#include "torvane/tools/pop3_editor_seam.h"

#include "platform/ui/wnd.h"

namespace torvane {

// The mailbox editor is a dialog of its own (CDlgPop3); until it is linked in here, say so rather than fail silently.
INT_PTR RunPop3MailboxEditor(CWnd* owner, int&) {
  const WCHAR* text = L"The POP3 mailbox editor is not available in this build.";
  if (owner && owner->m_hWnd) {
    owner->MessageBox(text, nullptr, MB_OK | MB_ICONINFORMATION);
  } else {
    ::MessageBoxW(nullptr, text, nullptr, MB_OK | MB_ICONINFORMATION);
  }
  return IDCANCEL;
}

}  // namespace torvane
