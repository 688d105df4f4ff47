/*
 * Connects the editor's three pages to their shared controls and handles the buttons on them.
 * Handlers read the screen into m_fields first, stop if that fails, and write back what they
 * changed.
 */
#include "torvane/dialogs/account_pages.h"

#include "platform/ui/message_map.h"
#include "torvane/resource/resource.h"

CDlgAccountInfo::CDlgAccountInfo() : CTabPageSSL(IDD_ACCOUNT_INFO) {}

BOOL CDlgAccountInfo::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  m_controls.SetUpHints();
  return TRUE;
}

BEGIN_MESSAGE_MAP(CDlgAccountSmtp, CTabPageSSL)
  ON_BN_CLICKED(IDC_SMTP_SSL, OnSslClicked)
  ON_BN_CLICKED(IDC_SMTP_AUTH, OnAuthenticationClicked)
  ON_BN_CLICKED(IDC_SMTP_DETECT, OnDetectClicked)
END_MESSAGE_MAP()

CDlgAccountSmtp::CDlgAccountSmtp() : CTabPageSSL(IDD_ACCOUNT_SMTP) {}

BOOL CDlgAccountSmtp::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  m_controls.SetUpHints();
  // Needs the base call above, which attaches the login and password controls.
  EnableLogin();
  return TRUE;
}

// A port typed by hand gives way to the usual one of the chosen connection.
void CDlgAccountSmtp::OnSslClicked() {
  if (!UpdateData(TRUE)) return;
  m_fields.port = SmtpPortFor(m_fields.ssl);
  UpdateData(FALSE);
}

void CDlgAccountSmtp::OnAuthenticationClicked() {
  if (!UpdateData(TRUE)) return;
  EnableLogin();
}

void CDlgAccountSmtp::OnDetectClicked() {
  if (m_onDetect) m_onDetect();
}

BEGIN_MESSAGE_MAP(CDlgAccountMore, CTabPageSSL)
  ON_BN_CLICKED(IDC_BOUNCED_ADD, OnAddMailboxClicked)
END_MESSAGE_MAP()

// The editor's own starting thread count (the wizard proposes more).
CDlgAccountMore::CDlgAccountMore() : CTabPageSSL(IDD_ACCOUNT_MORE) { m_fields.max_connection = 1; }

BOOL CDlgAccountMore::OnInitDialog() {
  // Runs before the base call, whose first exchange then shows the values after the spins have
  // their ranges.
  m_controls.SetUp(this);
  CTabPageSSL::OnInitDialog();
  return TRUE;
}

void CDlgAccountMore::OnAddMailboxClicked() {
  if (!UpdateData(TRUE)) return;
  // Only newly created mailboxes are remembered, so cancelling the editor cannot remove one that
  // existed before.
  if (const int created = m_controls.EditBounceMailbox(this, m_fields)) m_createdMailboxes.push_back(created);
  UpdateData(FALSE);
}
