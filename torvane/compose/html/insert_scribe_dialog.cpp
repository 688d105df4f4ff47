/*
 * Collects the mailbox, subject and link text for a subscribe or unsubscribe link. m_nKind has to
 * be set before the dialog runs: it picks the wording and decides which of the mailbox record's
 * two keywords is proposed as the subject. Choosing a mailbox, or saving one through
 * m_editMailbox, refills the subject. OnOK copies the controls into the members, which
 * BuildScribeLink then reads.
 */
#include "torvane/compose/html/insert_scribe_dialog.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "torvane/compose/html/scribe_link.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/resource/compose_html_ids.h"
#include "torvane/resource/resource.h"

#include <vector>

BEGIN_MESSAGE_MAP(CDlgInsertScribe, CDialog)
  ON_CBN_SELCHANGE(IDC_SCRIBE_MAILBOX, OnMailboxChange)
  ON_BN_CLICKED(IDC_SCRIBE_NEW_MAILBOX, OnNewMailbox)
END_MESSAGE_MAP()

CDlgInsertScribe::CDlgInsertScribe(CWnd* parent) : CDialog(IDD_INSERT_SCRIBE, parent) {
  SetLanguageSection("DlgInsertScribe");
}

void CDlgInsertScribe::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_HEADER_BAR, m_bar);
  DDX_Control(dx, IDC_SCRIBE_NEW_MAILBOX, m_buttonNew);
  DDX_Control(dx, IDC_SCRIBE_LINK_TEXT, m_editLinkText);
  DDX_Control(dx, IDC_SCRIBE_MAILBOX, m_comboMailbox);
  DDX_CBString(dx, IDC_SCRIBE_MAILBOX, m_strMailbox);
  DDX_Text(dx, IDC_SCRIBE_SUBJECT, m_strSubject);
  DDX_Text(dx, IDC_SCRIBE_LINK_TEXT, m_strLinkText);
}

// The address is first resolved to a mailbox number, where 0 means that no mailbox has it; an
// address typed freely therefore yields an empty subject.
CString CDlgInsertScribe::KeywordOf(const CString& mailbox) const {
  torvane::Pop3MailboxRecord record;
  const int number = torvane::FindPop3MailboxNo(mailbox.ToUtf8());
  if (number == 0 || !torvane::LoadPop3Mailbox(number, &record)) return L"";
  return CString::FromUtf8(m_nKind != 0 ? record.Subscribe : record.Unsubscribe);
}

BOOL CDlgInsertScribe::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bar.LoadFromIni("DlgInsertScribe", torvane::LanguageFilePath());
  m_buttonNew.SetBitmap(IDB_ADD_MAILBOX, RGB(255, 255, 255));
  m_buttonNew.SetKind(0);
  m_buttonNew.SetTextLayout(FALSE, FALSE, FALSE);
  m_buttonNew.EnableWindow(m_editMailbox != nullptr);
  m_buttonNew.Invalidate();

  // Whole phrases are the keys: a language may order the words its own way.
  auto lang = [this](const char* subscribe, const char* unsubscribe) {
    return CString::FromUtf8(torvane::LangString(m_nKind != 0 ? subscribe : unsubscribe, "DlgInsertScribe"));
  };
  // Replaces a link text set by the caller: each opening starts with the phrase for its kind.
  m_strLinkText = lang("To Subscribe, please click here.", "To Unsubscribe, please click here.");
  SetWindowText(lang("Insert Subscribe Link", "Insert Unsubscribe Link"));
  SetDlgItemText(IDC_SCRIBE_SUBJECT_LABEL, lang("Subscribe Subject", "Unsubscribe Subject"));
  SetDlgItemText(IDC_SCRIBE_MAILBOX_LABEL, lang("Subscribe Mailbox", "Unsubscribe Mailbox"));

  std::vector<torvane::Pop3MailboxRecord> mailboxes;
  torvane::ListPop3Mailboxes(&mailboxes);
  for (const auto& mailbox : mailboxes)
    m_comboMailbox.AddString(CString::FromUtf8(mailbox.Pop3Mailbox));
  // The subject is likewise derived anew from the caller's mailbox. UpdateData(FALSE) must follow,
  // since the base class's exchange ran before these members were set.
  m_strSubject = KeywordOf(m_strMailbox);
  UpdateData(FALSE);
  EnableOk();
  return TRUE;
}

// Looks at the members, not the controls, so callers bring the members up to date first.
void CDlgInsertScribe::EnableOk() {
  GetDlgItem(IDOK)->EnableWindow(!m_strSubject.IsEmpty() && !m_strMailbox.IsEmpty());
}

void CDlgInsertScribe::OnMailboxChange() {
  // Takes in a link text typed so far; UpdateData(FALSE) below would otherwise put the old one
  // back.
  if (!UpdateData(TRUE)) return;
  // The selection's text: the combo's window text follows a new selection only after this note.
  const int index = m_comboMailbox.GetCurSel();
  if (index >= 0) m_comboMailbox.GetLBText(index, m_strMailbox);
  m_strSubject = KeywordOf(m_strMailbox);
  UpdateData(FALSE);
  EnableOk();
}

void CDlgInsertScribe::OnNewMailbox() {
  if (!m_editMailbox || !UpdateData(TRUE)) return;
  // 0 for an address without a mailbox, which makes the editor start a new one with that address.
  const int known = torvane::FindPop3MailboxNo(m_strMailbox.ToUtf8());
  const int saved = m_editMailbox(known, m_strMailbox);
  torvane::Pop3MailboxRecord record;
  if (saved == 0 || !torvane::LoadPop3Mailbox(saved, &record)) return;
  // Read back from the saved record, since the address may have been changed in the editor.
  m_strMailbox = CString::FromUtf8(record.Pop3Mailbox);
  if (known == 0)
    m_comboMailbox.AddString(m_strMailbox);
  m_strSubject = CString::FromUtf8(m_nKind != 0 ? record.Subscribe : record.Unsubscribe);
  UpdateData(FALSE);
  EnableOk();
}

void CDlgInsertScribe::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_strMailbox.IsEmpty()) {
    GetDlgItem(IDC_SCRIBE_MAILBOX)->SetFocus();
    return;
  }
  // Trimmed first, so blanks alone are refused too: the link would have no visible text to click.
  m_strLinkText.Trim();
  if (m_strLinkText.IsEmpty()) return m_editLinkText.Flash();
  EndDialog(IDOK);
}

std::string CDlgInsertScribe::BuildScribeLink() const {
  return torvane::BuildScribeLink(m_nKind, m_strMailbox.ToUtf8(), m_strSubject.ToUtf8(), m_strLinkText.ToUtf8());
}
