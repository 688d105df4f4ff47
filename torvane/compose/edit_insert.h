// Edits of the compose window's text fields: the clipboard commands, and text put in at the caret without the
// clipboard (what the user copied stays there).
#pragma once

#include "platform/ui/controls.h"

namespace torvane::compose {

// ID_COMPOSE_COPY, ID_COMPOSE_CUT, ID_COMPOSE_PASTE or ID_COMPOSE_UNDO as the edit's own message.
void SendEditCommand(CWnd& edit, UINT command);
// Replaces the edit's selection (or inserts at its caret) with the text, as an undoable change; a read-only edit
// takes nothing.
void InsertAtCaret(HWND edit, const CString& text);

// A job that is not composing cannot be saved, so its pages take no change: every control of the page but its
// labels and frames is disabled.
void LockPage(HWND page);

}  // namespace torvane::compose
