/*
 * Fills a table of callbacks, each of which builds a dialog on the stack, runs it modally and
 * turns its outcome into a plain value. A cancelled editor comes back as 0, false or an empty
 * string, depending on the callback. The callbacks hold the owner by pointer, so it must outlive
 * the table.
 */
#include "torvane/main/program_dialogs.h"

#include "torvane/compose/html/html_editor_dialogs.h"
#include "torvane/compose/html/insert_scribe_dialog.h"
#include "torvane/compose/preview/preview_window.h"
#include "torvane/dialogs/account_editor.h"
#include "torvane/dialogs/lists/new_list_wizard.h"
#include "torvane/dialogs/lists/recipients_list_manager.h"
#include "torvane/dialogs/new_account_wizard.h"
#include "torvane/dialogs/pop3_editor.h"

namespace torvane {

int RunPop3Editor(CWnd* parent, int pop3_no, const CString& address) {
  CDlgPop3 editor(parent);
  editor.m_nPop3No = pop3_no;
  // The address presets a new mailbox only; an existing one (number not 0) keeps its own.
  if (pop3_no == 0 && !address.IsEmpty()) editor.m_strPop3Mailbox = address;
  // The number is read after the dialog closes, because a new mailbox starts at 0.
  return editor.DoModal() == IDOK ? editor.m_nPop3No : 0;
}

compose::ComposeHooks ProgramComposeHooks(CWnd* owner) {
  compose::ComposeHooks hooks;
  // The compose window runs modally over owner, so the dialogs it opens belong to the window that is active then.
  auto active = [owner] {
    // Looked up at each call, not when the table is made. No window of this thread may be active,
    // and then the owner serves as parent.
    CWnd* window = CWnd::FromHandle(::GetActiveWindow());
    return window ? window : owner;
  };
  hooks.new_account = [active] { return ::RunNewAccountWizard(active()); };
  hooks.edit_account = [active](int account_no) {
    CDlgAccount editor(active());
    editor.m_nAccountNo = account_no;
    return editor.DoModal() == IDOK ? editor.m_nAccountNo : 0;
  };
  hooks.new_list = [active] { return RunNewListWizard(active()); };
  // The second number is not used.
  hooks.edit_list = [active](int list_no, int) { return RunRecipientsListEditor(active(), list_no) == IDOK; };
  hooks.edit_pop3 = [active](int pop3_no) {
    CDlgPop3 editor(active());
    editor.m_nPop3No = pop3_no;
    // Answers with the mailbox address, unlike RunPop3Editor, which answers with the number.
    return editor.DoModal() == IDOK ? editor.m_strPop3Mailbox : CString();
  };
  hooks.preview = [active](int job_no) {
    CDlgPreview preview(active());
    preview.m_nJobNo = job_no;
    preview.DoModal();
  };
  hooks.scribe_link = [active](int job_no, int kind, const CString& mailbox) {
    CDlgInsertScribe dialog(active());
    dialog.m_nKind = kind;
    dialog.m_nJobNo = job_no;
    dialog.m_strMailbox = mailbox;
    // Capturing the dialog by reference holds because the callback is stored in that same dialog.
    // The editor opens over it, not over the compose window.
    dialog.m_editMailbox = [&dialog](int pop3_no, const CString& address) {
      return RunPop3Editor(&dialog, pop3_no, address);
    };
    if (dialog.DoModal() != IDOK) return CString();
    return CString::FromUtf8(dialog.BuildScribeLink());
  };
  hooks.import = [active] {
    CDlgImport dialog(active());
    dialog.DoModal();
  };
  return hooks;
}

}  // namespace torvane
