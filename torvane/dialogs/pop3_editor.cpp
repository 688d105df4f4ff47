/*
 * Edits one POP3 mailbox and can try its settings on the server before they are stored. m_nPop3No
 * chooses the record: 0 starts a new mailbox, and after a successful save it holds the stored
 * number. Detect and OK both pass through CheckPop3Fields, which reads the controls into the
 * members. While a test runs, OK is disabled, and pressing Detect again or cancelling stops the
 * test.
 */
#include "torvane/dialogs/pop3_editor.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "platform/ui/win_app.h"
#include "torvane/core/binding/pop3_session.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/dialogs/account_fields.h"
#include "torvane/resource/resource.h"

BEGIN_MESSAGE_MAP(CDlgPop3, CDialog)
  ON_BN_CLICKED(IDC_POP3_SSL, OnSslClicked)
  ON_BN_CLICKED(IDC_POP3_DETECT, OnDetect)
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CDlgPop3::CDlgPop3(CWnd* parent) : CDialog(IDD_POP3, parent) { SetLanguageSection("DlgPop3"); }

// Knows only the four fields that can flash. The port is not among them, so CheckPop3Fields gives
// it the focus instead.
CXEditPrompt* CDlgPop3::PromptField(int control_id) {
  switch (control_id) {
    case IDC_POP3_MAILBOX: return &m_editMailbox;
    case IDC_POP3_SERVER: return &m_editServer;
    case IDC_POP3_LOGIN: return &m_editLogin;
    case IDC_POP3_PASSWORD: return &m_editPassword;
    default: return nullptr;
  }
}

// Binds the control objects, then moves the values; dx decides whether they go to the screen or
// come from it.
void CDlgPop3::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_HEADER_BAR, m_ctrlHeaderBar);
  DDX_Control(dx, IDC_POP3_MAILBOX, m_editMailbox);
  DDX_Control(dx, IDC_POP3_SERVER, m_editServer);
  DDX_Control(dx, IDC_POP3_LOGIN, m_editLogin);
  DDX_Control(dx, IDC_POP3_PASSWORD, m_editPassword);
  DDX_Text(dx, IDC_POP3_MAILBOX, m_strPop3Mailbox);
  DDX_Text(dx, IDC_POP3_SERVER, m_strPop3Server);
  DDX_Text(dx, IDC_POP3_PORT, m_nPop3Port);
  DDX_Check(dx, IDC_POP3_SSL, m_bSSL);
  DDX_Text(dx, IDC_POP3_LOGIN, m_strLoginAcc);
  DDX_Text(dx, IDC_POP3_PASSWORD, m_strLoginPwd);
  DDX_Text(dx, IDC_POP3_SUBSCRIBE, m_strSubscribe);
  DDX_Text(dx, IDC_POP3_UNSUBSCRIBE, m_strUnsubscribe);
  DDX_Check(dx, IDC_POP3_REMOVE_PART, m_bRemovePart);
  DDX_Check(dx, IDC_POP3_REMOVE_ALL, m_bRemoveAll);
  DDX_Check(dx, IDC_POP3_AUTO_RETRIEVE, m_bAutoRetrieve);
}

BOOL CDlgPop3::OnInitDialog() {
  CDialog::OnInitDialog();
  m_ctrlHeaderBar.LoadFromIni("DlgPop3", torvane::LanguageFilePath());
  m_editMailbox.SetPromptText(L"e.g. <john.smith@example.com>");
  m_editServer.SetPromptText(L"e.g. <pop3.example.com>");
  // A number that names no mailbox (one deleted meanwhile) makes a new mailbox, as number 0 does.
  torvane::Pop3MailboxRecord mailbox;
  if (m_nPop3No == 0 || !torvane::LoadPop3Mailbox(m_nPop3No, &mailbox)) {
    // Clearing the number makes OnOK save a new mailbox instead of writing under the number that
    // could not be loaded.
    m_nPop3No = 0;
    UpdateData(FALSE);
    return TRUE;
  }
  m_strPop3Mailbox = CString::FromUtf8(mailbox.Pop3Mailbox);
  m_strPop3Server = CString::FromUtf8(mailbox.Pop3Server);
  m_nPop3Port = mailbox.Pop3Port;
  m_bSSL = mailbox.SSL;
  m_strLoginAcc = CString::FromUtf8(mailbox.LoginAcc);
  m_strLoginPwd = CString::FromUtf8(mailbox.LoginPwd);
  m_strSubscribe = CString::FromUtf8(mailbox.Subscribe);
  m_strUnsubscribe = CString::FromUtf8(mailbox.Unsubscribe);
  m_bRemovePart = mailbox.RemovePart;
  m_bRemoveAll = mailbox.RemoveAll;
  m_bAutoRetrieve = mailbox.AutoRetrieve;
  // The address names the mailbox everywhere: it is shown, not changed.
  m_editMailbox.SetReadOnly(TRUE);
  m_editMailbox.m_crText = RGB(0, 0, 0);
  UpdateData(FALSE);
  m_editServer.SetFocus();
  // FALSE tells the dialog manager to leave the focus where the line above put it; TRUE would move
  // it to the first control.
  return FALSE;
}

BOOL CDlgPop3::CheckPop3Fields() {
  if (!UpdateData(TRUE)) return FALSE;
  // Trimming comes before the tests, so a field of blanks counts as missing. The password is not
  // trimmed, because blanks can be part of it.
  m_strPop3Mailbox.Trim();
  m_strPop3Server.Trim();
  m_strLoginAcc.Trim();
  // The order of the table is the order of the complaints: with server and login both empty, only
  // the server flashes.
  const std::pair<int, bool> required[] = {{IDC_POP3_MAILBOX, m_strPop3Mailbox.IsEmpty()},
                                           {IDC_POP3_SERVER, m_strPop3Server.IsEmpty()},
                                           {IDC_POP3_LOGIN, m_strLoginAcc.IsEmpty()},
                                           {IDC_POP3_PASSWORD, IsBlankPassword(m_strLoginPwd)}};
  for (const auto& [id, missing] : required) {
    if (!missing) continue;
    // Every ID in the table must be known to PromptField, since its null result for other IDs
    // would be dereferenced here.
    PromptField(id)->Flash();
    return FALSE;
  }
  // A port no server listens on would make every retrieval fail.
  if (m_nPop3Port < 1 || m_nPop3Port > 65535) {
    GotoDlgCtrl(GetDlgItem(IDC_POP3_PORT));
    return FALSE;
  }
  return TRUE;
}

// A port typed by hand gives way to the usual one of the chosen connection.
void CDlgPop3::OnSslClicked() {
  // Reading first keeps what was typed in the other fields, which UpdateData(FALSE) below writes
  // back.
  if (!UpdateData(TRUE)) return;
  // 995 is the standard port for POP3 over TLS, 110 the one for plain POP3.
  m_nPop3Port = m_bSSL ? 995 : 110;
  UpdateData(FALSE);
}

void CDlgPop3::OnDetect() {
  // A second press of the button gives up the running test and starts no new one.
  if (CancelWhileRunning(m_detect)) return;
  if (!CheckPop3Fields()) return;
  HWND ok = ::GetDlgItem(m_hWnd, IDOK);
  // The work captures copies of the settings, not the dialog, so it does not touch the members or
  // controls while it runs. The other callback keeps OK disabled for that time.
  const bool finished = RunFromButton(
      m_detect, GetDlgItem(IDC_POP3_DETECT)->m_hWnd, [ok](bool running) { ::EnableWindow(ok, !running); },
      [server = m_strPop3Server.ToUtf8(), port = m_nPop3Port, ssl = m_bSSL, login = m_strLoginAcc.ToUtf8(),
       password = m_strLoginPwd.ToUtf8()](std::string* text) {
        return torvane::VelnorPop3Detect(server, port, ssl, login, password, *text);
      });
  // A test that did not run to its end has no outcome to report.
  if (!finished) return;
  CString message = L"Settings of the POP3 mailbox are correct!";
  // A result of 0 is a failure, with the reason in the text; any other value leaves the message of
  // success in place.
  if (m_detect.result() == 0) message.Format(L"Detect failed: %s!", CString::FromUtf8(m_detect.text()).GetString());
  AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
}

BOOL CDlgPop3::OnSetCursor(CWnd* window, UINT hit, UINT message) {
  return SetWaitCursorWhileRunning(m_detect) ? TRUE : CDialog::OnSetCursor(window, hit, message);
}

void CDlgPop3::OnOK() {
  if (m_detect.IsRunning() || !CheckPop3Fields()) return;
  // Fields this dialog does not show (the last retrieval) stay as stored.
  torvane::Pop3MailboxRecord mailbox;
  // The result is not tested, because a new mailbox has no stored record to start from.
  torvane::LoadPop3Mailbox(m_nPop3No, &mailbox);
  // Set after loading, so that a new mailbox goes into the save with number 0.
  mailbox.Pop3No = m_nPop3No;
  mailbox.Pop3Mailbox = m_strPop3Mailbox.ToUtf8();
  mailbox.Pop3Server = m_strPop3Server.ToUtf8();
  mailbox.AutoRetrieve = m_bAutoRetrieve;
  mailbox.Pop3Port = m_nPop3Port;
  mailbox.SSL = m_bSSL;
  mailbox.LoginAcc = m_strLoginAcc.ToUtf8();
  mailbox.LoginPwd = m_strLoginPwd.ToUtf8();
  mailbox.Subscribe = m_strSubscribe.ToUtf8();
  mailbox.Unsubscribe = m_strUnsubscribe.ToUtf8();
  mailbox.RemovePart = m_bRemovePart;
  mailbox.RemoveAll = m_bRemoveAll;
  // A mailbox that cannot be written must not close the dialog as if saved.
  if (!torvane::SavePop3Mailbox(mailbox)) {
    AfxMessageBox(L"The POP3 mailbox could not be saved.", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Takes over the number from the saved record; RunPop3Editor returns it to its caller.
  m_nPop3No = mailbox.Pop3No;
  // Closes without reading the controls again, so the members keep their trimmed values.
  EndDialog(IDOK);
}

// Escape or the close box while the test runs give up the test, not the dialog.
void CDlgPop3::OnCancel() {
  if (CancelWhileRunning(m_detect)) return;
  CDialog::OnCancel();
}

// Gives the mailbox's number after a save, for a new mailbox as well as an edited one, and 0 when
// the dialog was cancelled.
int RunPop3Editor(CWnd* parent, int pop3_no) {
  CDlgPop3 editor(parent);
  editor.m_nPop3No = pop3_no;
  return editor.DoModal() == IDOK ? editor.m_nPop3No : 0;
}
