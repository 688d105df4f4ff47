// How the tool windows open the POP3 mailbox editor: a function each window holds, so that a test can put an editor
// of its own in its place.
#pragma once

#include <windows.h>

#include <functional>

class CWnd;

namespace torvane {

// Runs the editor modally over owner for the mailbox number (0: a new mailbox); IDOK when it stored the mailbox, whose
// number it leaves in pop3_no.
using Pop3EditorRunner = std::function<INT_PTR(CWnd* owner, int& pop3_no)>;

// The program's POP3 mailbox editor (CDlgPop3).
INT_PTR RunPop3MailboxEditor(CWnd* owner, int& pop3_no);

}  // namespace torvane
