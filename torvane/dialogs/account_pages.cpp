#include "torvane/dialogs/account_pages.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/resource/resource.h"

#include <vector>

namespace {

// The muted grey of the hints of optional fields.
constexpr COLORREF kOptionalPrompt = RGB(127, 127, 127);

}  // namespace

CDlgAccountInfo::CDlgAccountInfo() : CTabPageSSL(IDD_ACCOUNT_INFO) {}

CXEditPrompt* CDlgAccountInfo::PromptField(int control_id) {
  switch (control_id) {
    case IDC_SENDER_NAME: return &m_editSenderName;
    case IDC_SENDER_ADDRESS: return &m_editEmailAddress;
    case IDC_REPLY_TO: return &m_editReplyTo;
    case IDC_HELO_STRING: return &m_editHelloString;
    default: return nullptr;
  }
}

void CDlgAccountInfo::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_SENDER_NAME, m_editSenderName);
  DDX_Control(dx, IDC_SENDER_ADDRESS, m_editEmailAddress);
  DDX_Control(dx, IDC_REPLY_TO, m_editReplyTo);
  DDX_Control(dx, IDC_HELO_STRING, m_editHelloString);
  DDX_Text(dx, IDC_SENDER_NAME, m_strSenderName);
  DDX_Text(dx, IDC_SENDER_ADDRESS, m_strEmailAddress);
  DDX_Text(dx, IDC_REPLY_TO, m_strReplyTo);
  DDX_Text(dx, IDC_HELO_STRING, m_strHelloString);
}

BOOL CDlgAccountInfo::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  m_editSenderName.SetPromptText(L"e.g. <John Smith>");
  m_editEmailAddress.SetPromptText(L"e.g. <john.smith@example.com>");
  m_editReplyTo.SetPromptText(L"<Optional>");
  m_editHelloString.SetPromptText(L"<Optional>");
  m_editReplyTo.m_crPrompt = kOptionalPrompt;
  m_editHelloString.m_crPrompt = kOptionalPrompt;
  m_editReplyTo.Invalidate();
  m_editHelloString.Invalidate();
  return TRUE;
}

BEGIN_MESSAGE_MAP(CDlgAccountSmtp, CTabPageSSL)
  ON_BN_CLICKED(IDC_SMTP_SSL, OnSslClicked)
  ON_BN_CLICKED(IDC_SMTP_AUTH, OnAuthenticationClicked)
  ON_BN_CLICKED(IDC_SMTP_DETECT, OnDetectClicked)
END_MESSAGE_MAP()

CDlgAccountSmtp::CDlgAccountSmtp() : CTabPageSSL(IDD_ACCOUNT_SMTP) {}

CXEditPrompt* CDlgAccountSmtp::PromptField(int control_id) {
  switch (control_id) {
    case IDC_SMTP_SERVER: return &m_editSmtpServer;
    case IDC_SMTP_MAILBOX: return &m_editSmtpMailbox;
    case IDC_SMTP_LOGIN: return &m_editLoginAcc;
    case IDC_SMTP_PASSWORD: return &m_editLoginPwd;
    default: return nullptr;
  }
}

void CDlgAccountSmtp::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_SMTP_SERVER, m_editSmtpServer);
  DDX_Control(dx, IDC_SMTP_MAILBOX, m_editSmtpMailbox);
  DDX_Control(dx, IDC_SMTP_LOGIN, m_editLoginAcc);
  DDX_Control(dx, IDC_SMTP_PASSWORD, m_editLoginPwd);
  DDX_Text(dx, IDC_SMTP_SERVER, m_strSmtpServer);
  DDX_Text(dx, IDC_SMTP_MAILBOX, m_strSmtpMailbox);
  DDX_Text(dx, IDC_SMTP_PORT, m_nSmtpPort);
  DDX_Check(dx, IDC_SMTP_SSL, m_bSSL);
  DDX_Check(dx, IDC_SMTP_AUTH, m_bESMTP);
  DDX_Text(dx, IDC_SMTP_LOGIN, m_strLoginAcc);
  DDX_Text(dx, IDC_SMTP_PASSWORD, m_strLoginPwd);
}

BOOL CDlgAccountSmtp::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  m_editSmtpServer.SetPromptText(L"e.g. <smtp.example.com>");
  m_editSmtpMailbox.SetPromptText(L"e.g. <john.smith@example.com>");
  EnableLogin();
  return TRUE;
}

void CDlgAccountSmtp::EnableLogin() {
  m_editLoginAcc.EnableWindow(m_bESMTP != 0);
  m_editLoginPwd.EnableWindow(m_bESMTP != 0);
}

// A port typed by hand gives way to the usual one of the chosen connection.
void CDlgAccountSmtp::OnSslClicked() {
  if (!UpdateData(TRUE)) return;
  m_nSmtpPort = m_bSSL ? 465 : 25;
  UpdateData(FALSE);
}

void CDlgAccountSmtp::OnAuthenticationClicked() {
  if (!UpdateData(TRUE)) return;
  EnableLogin();
}

void CDlgAccountSmtp::OnDetectClicked() {
  if (m_onDetect) m_onDetect();
}

CDlgAccountMore::CDlgAccountMore() : CTabPageSSL(IDD_ACCOUNT_MORE) {}

void CDlgAccountMore::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_BOUNCED_TO, m_comboBouncedTo);
  DDX_Control(dx, IDC_BOUNCED_ADD, m_btnAddMailbox);
  DDX_Text(dx, IDC_MAX_CONNECTION, m_nMaxConnection);
  DDX_Text(dx, IDC_RETRY_TIMES, m_nRetryTimes);
  DDX_Text(dx, IDC_RETRY_INTERVAL, m_nRetryInterval);
  DDX_Text(dx, IDC_PAUSE_NUMBER, m_nPauseNumber);
  DDX_Text(dx, IDC_PAUSE_INTERVAL, m_nPauseInterval);
  DDX_CBString(dx, IDC_BOUNCED_TO, m_strBouncedTo);
}

void CDlgAccountMore::SetUpSpin(CSpinButtonCtrl& spin, int spin_id, int edit_id, int lower, int upper) {
  spin.SubclassDlgItem(spin_id, this);
  spin.SetBuddy(GetDlgItem(edit_id));
  spin.SetRange32(lower, upper);
}

BOOL CDlgAccountMore::OnInitDialog() {
  // The spins first: taking their range would otherwise move the values the exchange is about to show.
  SetUpSpin(m_spinMaxConnection, IDC_SPIN_MAX_CONNECTION, IDC_MAX_CONNECTION, 1, 2048);
  SetUpSpin(m_spinRetryTimes, IDC_SPIN_RETRY_TIMES, IDC_RETRY_TIMES, 0, 32);
  SetUpSpin(m_spinRetryInterval, IDC_SPIN_RETRY_INTERVAL, IDC_RETRY_INTERVAL, 0, 65535);
  SetUpSpin(m_spinPauseNumber, IDC_SPIN_PAUSE_NUMBER, IDC_PAUSE_NUMBER, 0, 65535);
  SetUpSpin(m_spinPauseInterval, IDC_SPIN_PAUSE_INTERVAL, IDC_PAUSE_INTERVAL, 30, 65535);
  CTabPageSSL::OnInitDialog();
  m_btnAddMailbox.SetKind(0);
  std::vector<torvane::Pop3MailboxRecord> mailboxes;
  torvane::ListPop3Mailboxes(&mailboxes);
  for (const auto& mailbox : mailboxes) m_comboBouncedTo.AddString(CString::FromUtf8(mailbox.Pop3Mailbox));
  UpdateData(FALSE);
  return TRUE;
}
