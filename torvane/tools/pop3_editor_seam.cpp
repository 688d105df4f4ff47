/*
 * Runs the mailbox editor and passes its number back only on OK; a cancelled edit leaves the
 * caller's unchanged.
 */
#include "torvane/tools/pop3_editor_seam.h"

#include "torvane/dialogs/pop3_editor.h"

namespace torvane {

INT_PTR RunPop3MailboxEditor(CWnd* owner, int& pop3_no) {
  CDlgPop3 editor(owner);
  editor.m_nPop3No = pop3_no;
  const INT_PTR result = editor.DoModal();
  if (result == IDOK) pop3_no = editor.m_nPop3No;
  return result;
}

}  // namespace torvane
