/*
 * Works on the compose window's controls through window messages and calls, and keeps no state.
 */
#include "torvane/compose/edit_insert.h"

#include "torvane/resource/resource.h"

namespace torvane::compose {

void SendEditCommand(CWnd& edit, UINT command) {
  switch (command) {
    case ID_COMPOSE_COPY: edit.SendMessage(WM_COPY); break;
    case ID_COMPOSE_CUT: edit.SendMessage(WM_CUT); break;
    case ID_COMPOSE_PASTE: edit.SendMessage(WM_PASTE); break;
    case ID_COMPOSE_UNDO: edit.SendMessage(EM_UNDO); break;
    default: break;
  }
}

void InsertAtCaret(HWND edit, const CString& text) {
  // EM_REPLACESEL changes even a read-only edit, so the style has to be checked here.
  if (!edit || (::GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY)) return;
  ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.GetString()));
}

void LockPage(HWND page) {
  for (HWND child = ::GetWindow(page, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    WCHAR class_name[32] = {};
    ::GetClassNameW(child, class_name, 32);
    // Class names are compared without case, and only the page's direct children are visited.
    if (CString(class_name).CompareNoCase(L"Static") != 0) ::EnableWindow(child, FALSE);
  }
}

}  // namespace torvane::compose
