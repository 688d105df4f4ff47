/*
 * Implements the four pages of the account wizard: name and method, sender, SMTP server and
 * advanced settings. UpdateData moves values between a page's controls and its members, which the
 * sheet reads when it checks and saves. A Next or Back handler returns 0 to go to the neighbouring
 * page, -1 to stay, or a dialog ID to jump to that page. The method chosen on the first page
 * decides whether the SMTP page is skipped, in both directions.
 */
#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "torvane/core/store/record_names.h"
#include "torvane/dialogs/new_account_wizard.h"
#include "torvane/resource/resource.h"

namespace {

// The bounced-to combo's text while no mailbox is chosen.
constexpr const WCHAR* kOptional = L"<Optional>";

// Case is ignored, so "<optional>" typed by hand counts as no mailbox too.
bool IsOptionalMark(const CString& text) { return text.CompareNoCase(kOptional) == 0; }

}  // namespace

CDlgNewAccountBegin::CDlgNewAccountBegin(CDlgNewAccount& sheet)
    : CWizardPage(IDD_NEW_ACCOUNT_BEGIN, "DlgNewAccountBegin", WizardPlace::kFirst), m_sheet(sheet) {}

void CDlgNewAccountBegin::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_ACCOUNT_NAME, m_editAccountName);
  DDX_Control(dx, IDC_ACCOUNT_METHOD, m_comboMethod);
  DDX_Text(dx, IDC_ACCOUNT_NAME, m_strAccountName);
  DDX_CBIndex(dx, IDC_ACCOUNT_METHOD, m_nMethod);
}

BOOL CDlgNewAccountBegin::OnInitDialog() {
  CWizardPage::OnInitDialog();
  m_editAccountName.SetPromptText(L"<Account Name>");
  // The combo needs its entries before UpdateData below can select the one at index m_nMethod.
  AddMethodChoices(m_comboMethod);
  m_strAccountName = CString::FromUtf8(torvane::NextDefaultName(torvane::kDefaultNameAccount));
  UpdateData(FALSE);
  return TRUE;
}

BOOL CDlgNewAccountBegin::CheckNewAccountName() {
  // Without a window there are no controls to read, so the default name is left unchecked.
  if (!m_hWnd) return TRUE;
  if (!UpdateData(TRUE)) return FALSE;
  m_strAccountName.Trim();
  // Leaving the page reads the field again: it shows the trimmed name.
  m_editAccountName.SetWindowText(m_strAccountName);
  if (m_strAccountName.IsEmpty()) {
    m_editAccountName.Flash();
    return FALSE;
  }
  if (torvane::NameInUse(torvane::kDefaultNameAccount, m_strAccountName.ToUtf8(), 0)) {
    ShowAccountMessage(L"This Account Name is already existed!");
    m_editAccountName.Flash();
    return FALSE;
  }
  return TRUE;
}

LRESULT CDlgNewAccountBegin::OnWizardNext() { return CheckNewAccountName() ? 0 : -1; }

CDlgNewAccountInfo::CDlgNewAccountInfo(CDlgNewAccount& sheet)
    : CWizardPage(IDD_NEW_ACCOUNT_INFO, "DlgNewAccountInfo", WizardPlace::kMiddle), m_sheet(sheet) {}

BOOL CDlgNewAccountInfo::OnInitDialog() {
  CWizardPage::OnInitDialog();
  m_controls.SetUpHints();
  return TRUE;
}

// Direct Send has no SMTP page to show.
LRESULT CDlgNewAccountInfo::OnWizardNext() {
  if (!m_sheet.CheckSenderInfo()) return -1;
  return m_sheet.IsSmtpSend() ? 0 : IDD_NEW_ACCOUNT_MORE;
}

BEGIN_MESSAGE_MAP(CDlgNewAccountSmtp, CWizardPage)
  ON_BN_CLICKED(IDC_SMTP_SSL, OnSslClicked)
  ON_BN_CLICKED(IDC_SMTP_AUTH, OnAuthenticationClicked)
  ON_BN_CLICKED(IDC_SMTP_DETECT, OnDetectClicked)
END_MESSAGE_MAP()

CDlgNewAccountSmtp::CDlgNewAccountSmtp(CDlgNewAccount& sheet)
    : CWizardPage(IDD_NEW_ACCOUNT_SMTP, "DlgNewAccountSmtp", WizardPlace::kMiddle), m_sheet(sheet) {}

BOOL CDlgNewAccountSmtp::OnInitDialog() {
  CWizardPage::OnInitDialog();
  m_controls.SetUpHints();
  return TRUE;
}

LRESULT CDlgNewAccountSmtp::OnWizardNext() {
  // Next must not leave the page while the server test is still running.
  if (m_sheet.IsTesting()) return -1;
  return m_sheet.CheckSmtpSettings() ? 0 : -1;
}

// Cancel while the settings are being tried gives up the test, not the wizard.
BOOL CDlgNewAccountSmtp::OnQueryCancel() {
  // CancelTest gives true when it stopped a test, and the negation then refuses the cancel. With
  // no test running the result is TRUE and the wizard may close.
  return !m_sheet.CancelTest();
}

// A port typed by hand gives way to the usual one of the chosen connection.
void CDlgNewAccountSmtp::OnSslClicked() {
  // The controls are read first because UpdateData(FALSE) below writes all fields back; text typed
  // but not yet read would be lost.
  if (!UpdateData(TRUE)) return;
  m_fields.port = SmtpPortFor(m_fields.ssl);
  UpdateData(FALSE);
}

void CDlgNewAccountSmtp::OnAuthenticationClicked() {
  // EnableLogin decides by m_fields, which has the old state of the check box until the controls
  // are read.
  if (!UpdateData(TRUE)) return;
  m_controls.EnableLogin(m_fields);
}

void CDlgNewAccountSmtp::OnDetectClicked() { m_sheet.TestSmtpSettings(); }

BEGIN_MESSAGE_MAP(CDlgNewAccountMore, CWizardPage)
  ON_BN_CLICKED(IDC_BOUNCED_ADD, OnAddMailboxClicked)
END_MESSAGE_MAP()

CDlgNewAccountMore::CDlgNewAccountMore(CDlgNewAccount& sheet)
    : CWizardPage(IDD_NEW_ACCOUNT_MORE, "DlgNewAccountMore", WizardPlace::kLast), m_sheet(sheet) {}

BOOL CDlgNewAccountMore::OnInitDialog() {
  m_controls.SetUp(this);
  // Set before the base class call, whose data exchange puts the text into the combo.
  m_fields.bounced_to = kOptional;
  CWizardPage::OnInitDialog();
  return TRUE;
}

// The counterpart of the sender page's Next: with Direct Send, going back passes over the SMTP
// page as well.
LRESULT CDlgNewAccountMore::OnWizardBack() { return m_sheet.IsSmtpSend() ? 0 : IDD_NEW_ACCOUNT_INFO; }

void CDlgNewAccountMore::OnAddMailboxClicked() {
  if (!UpdateData(TRUE)) return;
  // The mark is only display text and must not reach the mailbox editor as an address.
  if (IsOptionalMark(m_fields.bounced_to)) m_fields.bounced_to.Empty();
  // A number other than 0 is a mailbox made just now. It is noted so that the sheet can remove it
  // if the wizard is cancelled.
  if (const int created = m_controls.EditBounceMailbox(this, m_fields)) m_createdMailboxes.push_back(created);
  m_controls.ShowAddPicture();
  UpdateData(FALSE);
}

BOOL CDlgNewAccountMore::CheckAdvancedSettings() {
  if (!m_hWnd) return TRUE;
  if (!UpdateData(TRUE)) return FALSE;
  if (IsOptionalMark(m_fields.bounced_to)) m_fields.bounced_to.Empty();
  const FieldCheck check = CheckAdvancedFields(m_fields);
  if (check.Passed()) return TRUE;
  // The page is brought to the front first, so that the field at fault can be seen and take the
  // focus.
  m_sheet.SetActivePage(this);
  if (check.message) ShowAccountMessage(check.message);
  GotoDlgCtrl(GetDlgItem(check.control_id));
  return FALSE;
}
