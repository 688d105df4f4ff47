// CDlgCompose: the toolbar's commands on the pages (clear, clipboard, attach) and the dialogs it opens.
#include "torvane/compose/compose_dlg.h"

#include "torvane/compose/edit_insert.h"
#include "torvane/compose/job_exclude_dlg.h"
#include "torvane/core/text/charset.h"
#include "torvane/resource/resource.h"

namespace torvane::compose {

// Empties both bodies, whichever page is shown; the HTML body starts again in the default charset.
// The subject and the other pages keep their content.
void CDlgCompose::OnClear() {
  if (context_.read_only) return;
  if (MessageBox(L"Are your sure to clear all content?", nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  m_pageText.SetBody(L"");
  m_pageHtml->ClearBody(CString::FromUtf8(DefaultCharset()));
  FocusCurrentPage();
}

void CDlgCompose::OnEditCommand(UINT command) {
  // A read-only window still copies; it takes no other edit.
  if (context_.read_only && command != ID_COMPOSE_COPY) return;
  // The subject lies outside the pages, so a paste with the focus there is sent to it directly;
  // the other commands go to the current body page, and pages without a body ignore them.
  if (command == ID_COMPOSE_PASTE && ::GetFocus() == m_editSubject.m_hWnd) {
    m_editSubject.SendMessage(WM_PASTE);
    return;
  }
  switch (CurrentPage()) {
    case kPageHtml: m_pageHtml->EditCommand(command); break;
    case kPageText: SendEditCommand(m_pageText.m_editText, command); break;
    default: break;
  }
}

void CDlgCompose::OnAttach() {
  if (context_.read_only) return;
  m_pageMore.OnAttach();
  ShowComposePage(kPageMore);
}

void CDlgCompose::OnPreview() {
  if (m_hooks.preview) m_hooks.preview(m_nJobNo);
}

void CDlgCompose::OnExclude() {
  if (context_.read_only) return;
  // The dialog takes only the job number and its result is not used, so nothing in this window
  // changes after it closes.
  CDlgJobExclude exclude(this);
  exclude.m_nJobNo = m_nJobNo;
  exclude.DoModal();
}

void CDlgCompose::OnImport() {
  if (m_hooks.import) m_hooks.import();
}

}  // namespace torvane::compose
