// How the program's dialogs reach one another: the account, list and mailbox dialogs that the compose window and the
// new-job wizard open from their "+" buttons, create entries and links. Each library leaves these to its caller so that
// none depends on another's windows; the main window connects them here.
#pragma once

#include "platform/ui/cstring.h"
#include "torvane/compose/compose_context.h"

class CWnd;
class CDlgNewJob;

namespace torvane {

// The new-account wizard; the new account's number, 0 when cancelled.
int RunNewAccountWizard(CWnd* parent);
void RunAccountManager(CWnd* parent);
// The POP3 mailbox editor (0: a new mailbox, preset with the address); the saved mailbox's number, 0 when cancelled.
int RunPop3Editor(CWnd* parent, int pop3_no, const CString& address = CString());

// The compose window's dialogs, over owner.
compose::ComposeHooks ProgramComposeHooks(CWnd* owner);
// The new-job wizard's account dialogs (its list dialogs are its own).
void ConnectNewJobWizard(CDlgNewJob& wizard);

}  // namespace torvane
