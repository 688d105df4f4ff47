/*
 * Two plain pages for the compose window: the message's HTML as text in an edit control, and the
 * target of a mailing test. The source page reads the working file once, while its dialog is
 * initialized; from then on the edit holds the body. The edit's modify flag is the page's record
 * of unsaved changes, so methods that load, clear or hand over the body set it themselves.
 */
#include "torvane/compose/fallback_pages.h"

#include "torvane/compose/edit_insert.h"
#include "torvane/resource/resource.h"
#include "velnor/text_file.h"

namespace torvane::compose {

CDlgComposeHtmlSource::CDlgComposeHtmlSource() : CTabPageSSL(IDD_COMPOSE_HTML_SOURCE) {}

BEGIN_MESSAGE_MAP(CDlgComposeHtmlSource, CTabPageSSL)
  ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CDlgComposeHtmlSource::CreatePage(CWnd* compose, const ComposeContext& context) {
  // Create runs OnInitDialog before it returns, and that reads the file path and read-only setting
  // from context_, so the copy comes first.
  context_ = context;
  return Create(IDD_COMPOSE_HTML_SOURCE, compose);
}

BOOL CDlgComposeHtmlSource::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  m_editSource.SubclassDlgItem(IDC_COMPOSE_HTML_SOURCE, this);
  // Zero raises the limit on typed text to the control's maximum.
  m_editSource.SetLimitText(0);
  anchoring_.dialog = m_hWnd;
  ::GetClientRect(m_hWnd, &anchoring_.last_client);
  anchoring_.AddControl(m_editSource.m_hWnd, AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  m_editSource.SetWindowText(CString::FromUtf8(velnor::ReadTextFile(context_.files.working_html)));
  m_editSource.SetModify(FALSE);
  m_editSource.SetReadOnly(context_.read_only);
  return TRUE;
}

void CDlgComposeHtmlSource::OnSize(UINT, int, int) {
  Default();
  anchoring_.Reposition();
}

CString CDlgComposeHtmlSource::BodyHtml(bool clear_modified) {
  const CString html = m_editSource.GetWindowText();
  if (clear_modified) m_editSource.SetModify(FALSE);
  return html;
}

bool CDlgComposeHtmlSource::IsModified() { return m_editSource.GetModify() != FALSE; }

void CDlgComposeHtmlSource::ReloadWorkingCopy() {
  // The working copy holds what the edit shows: it was just saved from it.
  m_editSource.SetModify(FALSE);
}

void CDlgComposeHtmlSource::ClearBody(const CString&) {
  m_editSource.SetWindowText(L"");
  // Setting the text resets the modify flag, so it is raised afterwards; otherwise IsModified
  // would miss the clearing.
  m_editSource.SetModify(TRUE);
}

void CDlgComposeHtmlSource::EditCommand(UINT command) { SendEditCommand(m_editSource, command); }

void CDlgComposeHtmlSource::InsertText(const CString& text) { InsertAtCaret(m_editSource.m_hWnd, text); }

CDlgComposeTestTarget::CDlgComposeTestTarget() : CTabPageSSL(IDD_COMPOSE_TEST_TARGET) {}

BOOL CDlgComposeTestTarget::CreatePage(CWnd* compose, const ComposeContext&) {
  return Create(IDD_COMPOSE_TEST_TARGET, compose);
}

void CDlgComposeTestTarget::ReloadRecipients(int list_no) {
  TestRecipient shown;
  // Without a recipient both fields keep what they show.
  if (!LoadFirstTestRecipient(list_no, list_, shown)) return;
  SetDlgItemText(IDC_COMPOSE_TEST_COUNTER, shown.counter);
  if (!shown.target.IsEmpty()) SetDlgItemText(IDC_COMPOSE_TEST_TARGET, shown.target);
}

HWND CDlgComposeTestTarget::FocusControl() { return ::GetDlgItem(m_hWnd, IDC_COMPOSE_TEST_TARGET); }

}  // namespace torvane::compose
