// How the compose window reaches the program's other dialogs: the account, list and mailbox dialogs it opens from its
// "+" buttons and create entries, the preview, the link and import dialogs. Its library leaves these to its caller so
// that it depends on no other library's windows; the main window connects them here.
#pragma once

#include "platform/ui/cstring.h"
#include "torvane/compose/compose_context.h"

class CWnd;

namespace torvane {

// The POP3 mailbox editor (0: a new mailbox, preset with the address); the saved mailbox's number, 0 when cancelled.
int RunPop3Editor(CWnd* parent, int pop3_no, const CString& address = CString());

// The compose window's dialogs, over owner.
compose::ComposeHooks ProgramComposeHooks(CWnd* owner);

}  // namespace torvane
