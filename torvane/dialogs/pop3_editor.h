// CDlgPop3: creates or edits one POP3 mailbox (the mailbox subscribe and unsubscribe requests and bounces are read
// from). The caller sets m_nPop3No (0 for a new mailbox) and may preset the address and server of a new one; after
// IDOK the number and the address are the saved mailbox's. OK writes the record once; Cancel writes nothing.
#pragma once

#include "platform/ui/dialog.h"
#include "torvane/controls/small/edit_prompt.h"
#include "torvane/controls/bars/vista_bar.h"
#include "torvane/dialogs/server_test_run.h"

class CDlgPop3 : public CDialog {
 public:
  explicit CDlgPop3(CWnd* parent = nullptr);

  int m_nPop3No = 0;
  CString m_strPop3Mailbox;
  CString m_strPop3Server;
  int m_nPop3Port = 110;
  int m_bSSL = 0;
  CString m_strLoginAcc;
  CString m_strLoginPwd;
  CString m_strSubscribe = L"SUBSCRIBE";
  CString m_strUnsubscribe = L"UNSUBSCRIBE";
  int m_bRemovePart = 1;
  int m_bRemoveAll = 0;
  int m_bAutoRetrieve = 1;

  // The required fields (address, server, login, password) hold text, and the port is one a server can listen on;
  // the first that fails is flashed (or focused) without a message. All but the password are trimmed: its blanks
  // are part of it.
  BOOL CheckPop3Fields();

  CXEditPrompt* PromptField(int control_id);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  void OnSslClicked();
  void OnDetect();
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message);

  DECLARE_MESSAGE_MAP()

 private:
  CVistaBar m_ctrlHeaderBar;
  CXEditPrompt m_editMailbox;
  CXEditPrompt m_editServer;
  CXEditPrompt m_editLogin;
  CXEditPrompt m_editPassword;
  ServerTestRun m_detect;
};

// Runs the editor modally on mailbox pop3_no (0: a new one); the saved mailbox's number, 0 when it was cancelled.
int RunPop3Editor(CWnd* parent, int pop3_no);
