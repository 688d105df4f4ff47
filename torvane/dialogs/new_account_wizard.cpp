/*
 * Holds the wizard's four pages and does the work that spans them: checking fields, trying the
 * SMTP settings and writing the account. The pages keep a reference to this sheet and call back
 * into it from their buttons. Finish runs the checks again, since the method and the fields can
 * change after a page was passed, and then builds one record from the members of all pages.
 */
#include "torvane/dialogs/new_account_wizard.h"

#include "platform/ui/message_map.h"
#include "torvane/core/store/account_file.h"
#include "torvane/dialogs/store_files.h"
#include "torvane/resource/resource.h"

namespace {

// The values are positions in the order of the AddPage calls, and SetActivePage relies on them; a
// new page has to be put in both places.
enum PageIndex : int { kBeginPage = 0, kInfoPage = 1, kSmtpPage = 2, kMorePage = 3 };

}  // namespace

BEGIN_MESSAGE_MAP(CDlgNewAccount, CWizardSheet)
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CDlgNewAccount::CDlgNewAccount(CWnd* parent)
    : CWizardSheet(L"Create Mailing Account", "DlgNewAccount", parent),
      m_pageBegin(*this),
      m_pageInfo(*this),
      m_pageSmtp(*this),
      m_pageMore(*this) {
  AddPage(&m_pageBegin);
  AddPage(&m_pageInfo);
  AddPage(&m_pageSmtp);
  AddPage(&m_pageMore);
}

INT_PTR CDlgNewAccount::DoModal() {
  const INT_PTR result = CWizardSheet::DoModal();
  // The "+" button stores its mailboxes at once, so any end other than IDOK has to take them out
  // again.
  if (result != IDOK) RemovePop3Mailboxes(m_pageMore.m_createdMailboxes);
  return result;
}

BOOL CDlgNewAccount::CheckSenderInfo() {
  if (!m_pageInfo.m_hWnd) return TRUE;
  if (!m_pageInfo.UpdateData(TRUE)) return FALSE;
  const FieldCheck check = CheckSenderFields(m_pageInfo.m_fields);
  if (check.Passed()) return TRUE;
  SetActivePage(kInfoPage);
  if (check.message) ShowAccountMessage(check.message);
  // The Reply-To field is given the focus; the others flash.
  if (check.control_id == IDC_REPLY_TO) {
    m_pageInfo.GotoDlgCtrl(m_pageInfo.GetDlgItem(IDC_REPLY_TO));
  } else if (CXEditPrompt* field = m_pageInfo.PromptField(check.control_id)) {
    // PromptField gives null for a control that is not a prompt field, and then nothing flashes.
    field->Flash();
  }
  return FALSE;
}

BOOL CDlgNewAccount::CheckSmtpSettings() {
  // Direct Send does not read the page: what it holds cannot stop the wizard.
  if (!m_pageSmtp.m_hWnd || !IsSmtpSend()) return TRUE;
  if (!m_pageSmtp.UpdateData(TRUE)) return FALSE;
  const FieldCheck check = CheckSmtpFields(m_pageSmtp.m_fields, SmtpCheckOrder::kMailboxFirst);
  if (check.Passed()) return TRUE;
  SetActivePage(kSmtpPage);
  if (check.message) ShowAccountMessage(check.message);
  if (CXEditPrompt* field = m_pageSmtp.PromptField(check.control_id)) {
    field->Flash();
  } else {
    m_pageSmtp.GotoDlgCtrl(m_pageSmtp.GetDlgItem(check.control_id));
  }
  return FALSE;
}

void CDlgNewAccount::TestSmtpSettings() {
  // The same button starts and stops the test, so a press during a test ends here.
  if (CancelWhileRunning(m_detect)) return;
  // Also reads the page, so the test below works with what is on the screen.
  if (!CheckSmtpSettings()) return;
  // Meanwhile the wizard cannot move on.
  if (!RunFromButton(m_detect, m_pageSmtp.GetDlgItem(IDC_SMTP_DETECT)->m_hWnd,
                     [this](bool running) { SetWizardButtons(running ? 0 : PSWIZB_BACK | PSWIZB_NEXT); },
                     SmtpTestWork(m_pageSmtp.m_fields))) {
    return;
  }
  ShowAccountMessage(SmtpTestMessage(m_detect.result(), m_detect.text()));
  if (CXEditPrompt* field = m_pageSmtp.PromptField(BlamedSmtpField(m_detect.result()))) field->Flash();
}

BOOL CDlgNewAccount::OnSetCursor(CWnd* window, UINT hit, UINT message) {
  return SetWaitCursorWhileRunning(m_detect) ? TRUE : CWizardSheet::OnSetCursor(window, hit, message);
}

bool CDlgNewAccount::FinishWizard() {
  if (m_detect.IsRunning()) return false;
  // Evaluation stops at the first failing check, so the user sees one message and one page at a
  // time. Returning false keeps the wizard open.
  if (!CheckSenderInfo() || !CheckSmtpSettings() || !m_pageMore.CheckAdvancedSettings()) return false;
  AccountFields fields{m_pageBegin.m_strAccountName, m_pageBegin.m_nMethod, m_pageInfo.m_fields, m_pageSmtp.m_fields,
                       m_pageMore.m_fields};
  // The 0 stands for an account that has no number yet.
  torvane::AccountRecord account = AccountRecordOf(0, fields);
  // A record that cannot be written (no number can be drawn) must not end the wizard as if saved.
  if (!torvane::SaveAccount(account)) {
    ShowAccountMessage(L"The account could not be saved.");
    return false;
  }
  // Read only after the save has succeeded, when the record holds the number it was stored under.
  m_nAccountNo = account.AccountNo;
  return true;
}

int RunNewAccountWizard(CWnd* parent) {
  CDlgNewAccount wizard(parent);
  return wizard.DoModal() == IDOK ? wizard.m_nAccountNo : 0;
}
