/*
 * Keeps the plain-text body in m_strText and hands it to the edit control late. shown_ records
 * whether that has happened, and data exchange leaves the text alone until then. After that the
 * edit holds the body, and its modified flag tells whether it changed.
 */
#include "torvane/compose/compose_text_page.h"

#include "platform/ui/data_exchange.h"
#include "torvane/resource/resource.h"
#include "platform/text_file.h"

namespace torvane::compose {

CDlgComposeText::CDlgComposeText() : CTabPageSSL(IDD_COMPOSE_TEXT) {}

BEGIN_MESSAGE_MAP(CDlgComposeText, CTabPageSSL)
  ON_WM_SIZE()
  ON_WM_SHOWWINDOW()
  ON_EN_SETFOCUS(IDC_COMPOSE_TEXT_BODY, ShowBody)
END_MESSAGE_MAP()

BOOL CDlgComposeText::CreatePage(CWnd* compose, const ComposeContext& context) {
  context_ = context;
  return Create(IDD_COMPOSE_TEXT, compose);
}

void CDlgComposeText::DoDataExchange(CDataExchange* dx) {
  // Without this test, a save before the page was first shown would read the still empty edit over
  // the loaded body.
  if (shown_) DDX_Text(dx, IDC_COMPOSE_TEXT_BODY, m_strText);
  DDX_Control(dx, IDC_COMPOSE_TEXT_BODY, m_editText);
}

BOOL CDlgComposeText::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  anchoring_.Start(m_hWnd);
  anchoring_.AddControl(::GetDlgItem(m_hWnd, IDC_COMPOSE_TEXT_BODY), AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  // The core reads any of the four encodings; its narrow text is UTF-8.
  m_strText = CString::FromUtf8(platform::ReadTextFile(context_.files.working_text));
  UpdateData(FALSE);
  // Zero lifts the edit's default length limit.
  m_editText.SetLimitText(0);
  m_editText.SetReadOnly(context_.read_only);
  return TRUE;
}

void CDlgComposeText::OnShowWindow(BOOL show, UINT) {
  Default();
  if (show) ShowBody();
}

void CDlgComposeText::ShowBody() {
  if (shown_) return;
  shown_ = true;
  m_editText.SetWindowText(m_strText);
  m_editText.SetModify(FALSE);
}

void CDlgComposeText::SetBody(const CString& text) {
  shown_ = true;
  m_strText = text;
  m_editText.SetWindowText(text);
  // Set after the text, since SetWindowText clears the flag.
  m_editText.SetModify(TRUE);
}

void CDlgComposeText::OnSize(UINT, int, int) {
  Default();
  anchoring_.Reposition();
}

}  // namespace torvane::compose
