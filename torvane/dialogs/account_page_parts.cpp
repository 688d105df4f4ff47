/*
 * Attaches the controls of the account pages, moves values between them and the field structs, and
 * prepares hints, spins and lists. A page calls Exchange from its data exchange, in whichever
 * direction that runs, so the structs match the screen only after an exchange. Hints need controls
 * that are already attached, whereas the advanced page's SetUp attaches its own and runs before
 * the first exchange.
 */
#include "torvane/dialogs/account_page_parts.h"

#include "platform/ui/data_exchange.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/core/text/address.h"
#include "torvane/dialogs/pop3_editor.h"
#include "torvane/resource/resource.h"

#include <vector>

namespace {

// The muted grey of the hints of optional fields.
constexpr COLORREF kOptionalPrompt = RGB(127, 127, 127);

// The spin must be attached first, since the buddy and the range are set by messages to its
// window.
void SetUpSpin(CWnd* page, CSpinButtonCtrl& spin, int spin_id, int edit_id, int lower, int upper) {
  spin.SubclassDlgItem(spin_id, page);
  spin.SetBuddy(page->GetDlgItem(edit_id));
  spin.SetRange32(lower, upper);
}

}  // namespace

CXEditPrompt* SenderControls::Field(int control_id) {
  switch (control_id) {
    case IDC_SENDER_NAME: return &name;
    case IDC_SENDER_ADDRESS: return &address;
    case IDC_REPLY_TO: return &reply_to;
    case IDC_HELO_STRING: return &helo;
    default: return nullptr;
  }
}

// Control attachments come before the text transfers and take effect only on the first pass, so
// the exchange can be repeated freely.
void SenderControls::Exchange(CDataExchange* dx, SenderFields& fields) {
  DDX_Control(dx, IDC_SENDER_NAME, name);
  DDX_Control(dx, IDC_SENDER_ADDRESS, address);
  DDX_Control(dx, IDC_REPLY_TO, reply_to);
  DDX_Control(dx, IDC_HELO_STRING, helo);
  DDX_Text(dx, IDC_SENDER_NAME, fields.name);
  DDX_Text(dx, IDC_SENDER_ADDRESS, fields.address);
  DDX_Text(dx, IDC_REPLY_TO, fields.reply_to);
  DDX_Text(dx, IDC_HELO_STRING, fields.helo);
}

void SenderControls::SetUpHints() {
  name.SetPromptText(L"e.g. <John Smith>");
  address.SetPromptText(L"e.g. <john.smith@example.com>");
  reply_to.SetPromptText(L"<Optional>");
  helo.SetPromptText(L"<Optional>");
  // Assigning the colour member does not repaint by itself, hence the Invalidate calls below.
  reply_to.m_crPrompt = kOptionalPrompt;
  helo.m_crPrompt = kOptionalPrompt;
  reply_to.Invalidate();
  helo.Invalidate();
}

// The port has no prompted edit, so its id gives null although CheckSmtpFields can name it;
// callers must handle null.
CXEditPrompt* SmtpControls::Field(int control_id) {
  switch (control_id) {
    case IDC_SMTP_SERVER: return &server;
    case IDC_SMTP_MAILBOX: return &mailbox;
    case IDC_SMTP_LOGIN: return &login;
    case IDC_SMTP_PASSWORD: return &password;
    default: return nullptr;
  }
}

void SmtpControls::Exchange(CDataExchange* dx, SmtpFields& fields) {
  DDX_Control(dx, IDC_SMTP_SERVER, server);
  DDX_Control(dx, IDC_SMTP_MAILBOX, mailbox);
  DDX_Control(dx, IDC_SMTP_LOGIN, login);
  DDX_Control(dx, IDC_SMTP_PASSWORD, password);
  DDX_Text(dx, IDC_SMTP_SERVER, fields.server);
  DDX_Text(dx, IDC_SMTP_MAILBOX, fields.mailbox);
  DDX_Text(dx, IDC_SMTP_PORT, fields.port);
  DDX_Check(dx, IDC_SMTP_SSL, fields.ssl);
  DDX_Check(dx, IDC_SMTP_AUTH, fields.authentication);
  DDX_Text(dx, IDC_SMTP_LOGIN, fields.login);
  DDX_Text(dx, IDC_SMTP_PASSWORD, fields.password);
}

void SmtpControls::SetUpHints() {
  server.SetPromptText(L"e.g. <smtp.example.com>");
  mailbox.SetPromptText(L"e.g. <john.smith@example.com>");
}

// Reads the fields, not the check box, so the page must be exchanged first. Disabling leaves the
// typed login and password in place.
void SmtpControls::EnableLogin(const SmtpFields& fields) {
  login.EnableWindow(fields.authentication != 0);
  password.EnableWindow(fields.authentication != 0);
}

void AdvancedControls::Exchange(CDataExchange* dx, AdvancedFields& fields) {
  DDX_Control(dx, IDC_BOUNCED_TO, bounced_to);
  DDX_Control(dx, IDC_BOUNCED_ADD, add_mailbox);
  DDX_Text(dx, IDC_MAX_CONNECTION, fields.max_connection);
  DDX_Text(dx, IDC_RETRY_TIMES, fields.retry_times);
  DDX_Text(dx, IDC_RETRY_INTERVAL, fields.retry_interval);
  DDX_Text(dx, IDC_PAUSE_NUMBER, fields.pause_number);
  DDX_Text(dx, IDC_PAUSE_INTERVAL, fields.pause_interval);
  DDX_CBString(dx, IDC_BOUNCED_TO, fields.bounced_to);
}

void AdvancedControls::SetUp(CWnd* page) {
  const auto rules = AdvancedNumberRules();
  for (size_t i = 0; i < rules.size(); ++i) {
    // Spins and rules are paired by index. For the retry times the arrows run from 0 to 32, while
    // the check accepts typed values up to 1000.
    SetUpSpin(page, spins[i], rules[i].spin_id, rules[i].control_id, rules[i].min, rules[i].spin_max);
  }
  // Attached here because the first exchange has not run yet; the handle tests avoid attaching a
  // control twice.
  if (!add_mailbox.m_hWnd) add_mailbox.SubclassDlgItem(IDC_BOUNCED_ADD, page);
  if (!bounced_to.m_hWnd) bounced_to.SubclassDlgItem(IDC_BOUNCED_TO, page);
  ShowAddPicture();
  std::vector<torvane::Pop3MailboxRecord> mailboxes;
  torvane::ListPop3Mailboxes(&mailboxes);
  for (const auto& mailbox : mailboxes) bounced_to.AddString(CString::FromUtf8(mailbox.Pop3Mailbox));
}

void AdvancedControls::ShowAddPicture() {
  add_mailbox.SetKind(0);
  add_mailbox.SetTextLayout(FALSE, FALSE, FALSE);
  add_mailbox.SetBitmap(IDB_ADD_MAILBOX, RGB(255, 255, 255));
  add_mailbox.Invalidate();
}

// For an address with no mailbox, existing is 0; if OK saves number 7, the address joins the list
// and 7 is returned. If mailbox 3 already had the address, the result is 0, so the caller does not
// record it as created.
int AdvancedControls::EditBounceMailbox(CWnd* page, AdvancedFields& fields) {
  const int existing = torvane::FindPop3MailboxNo(fields.bounced_to.ToUtf8());
  CDlgPop3 editor(page);
  editor.m_nPop3No = existing;
  editor.m_strPop3Mailbox = fields.bounced_to;
  editor.m_strPop3Server = CString::FromUtf8(torvane::EmailDomain(fields.bounced_to.ToUtf8()));
  // OK alone is not enough: the mailbox must also load from the store, otherwise fields and list
  // stay unchanged.
  if (editor.DoModal() != IDOK || !torvane::LoadPop3Mailbox(editor.m_nPop3No)) return 0;
  if (!existing) bounced_to.AddString(editor.m_strPop3Mailbox);
  fields.bounced_to = editor.m_strPop3Mailbox;
  return existing ? 0 : editor.m_nPop3No;
}

// The list index is used as the account's method number, so these entries must keep their order.
void AddMethodChoices(CComboBox& list) {
  list.AddString(L"Direct Send ( from this computer )");
  list.AddString(L"SMTP Send ( via a SMTP server )");
}
