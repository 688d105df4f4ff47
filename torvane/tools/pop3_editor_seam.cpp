#include "torvane/tools/pop3_editor_seam.h"

#include "platform/ui/wnd.h"
#include "torvane/tools/tool_support.h"

namespace torvane {

// The mailbox editor is a dialog of its own (CDlgPop3); until it is linked in here, say so rather than fail silently.
INT_PTR RunPop3MailboxEditor(CWnd* owner, int&) {
  ShowMessage(owner, L"The POP3 mailbox editor is not available in this build.", MB_OK | MB_ICONINFORMATION);
  return IDCANCEL;
}

}  // namespace torvane
