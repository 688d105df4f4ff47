// The three pages of the account editor, shown one at a time inside its frame: sender, SMTP server and advanced
// sending settings. Each page holds its fields' values and exchanges them with its controls; the checks that span
// pages are the editor's.
#pragma once

#include "platform/ui/common_controls.h"
#include "platform/ui/controls.h"
#include "torvane/controls/edit_prompt.h"
#include "torvane/controls/foo_button.h"
#include "torvane/controls/tab_pages.h"

#include <functional>

class CDlgAccountInfo : public CTabPageSSL {
 public:
  CDlgAccountInfo();
  // The prompted field of a control id of this page, or null.
  CXEditPrompt* PromptField(int control_id);

  CString m_strSenderName;
  CString m_strEmailAddress;
  CString m_strReplyTo;
  CString m_strHelloString;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  CXEditPrompt m_editSenderName;
  CXEditPrompt m_editEmailAddress;
  CXEditPrompt m_editReplyTo;
  CXEditPrompt m_editHelloString;
};

class CDlgAccountSmtp : public CTabPageSSL {
 public:
  CDlgAccountSmtp();
  CXEditPrompt* PromptField(int control_id);
  // Login and password are typed only when the server asks for them.
  void EnableLogin();

  CString m_strSmtpServer;
  CString m_strSmtpMailbox;
  int m_nSmtpPort = 25;
  int m_bSSL = 0;
  int m_bESMTP = 1;
  CString m_strLoginAcc;
  CString m_strLoginPwd;
  // The owner's test of the settings, run by the Detect button.
  std::function<void()> m_onDetect;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnSslClicked();
  void OnAuthenticationClicked();
  void OnDetectClicked();

  DECLARE_MESSAGE_MAP()

 private:
  CXEditPrompt m_editSmtpServer;
  CXEditPrompt m_editSmtpMailbox;
  CXEditPrompt m_editLoginAcc;
  CXEditPrompt m_editLoginPwd;
};

class CDlgAccountMore : public CTabPageSSL {
 public:
  CDlgAccountMore();

  int m_nMaxConnection = 1;
  int m_nRetryTimes = 0;
  int m_nRetryInterval = 5;
  int m_nPauseNumber = 0;
  int m_nPauseInterval = 60;
  CString m_strBouncedTo;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void SetUpSpin(CSpinButtonCtrl& spin, int spin_id, int edit_id, int lower, int upper);

  CComboBox m_comboBouncedTo;
  CExtFooButton m_btnAddMailbox;
  CSpinButtonCtrl m_spinMaxConnection;
  CSpinButtonCtrl m_spinRetryTimes;
  CSpinButtonCtrl m_spinRetryInterval;
  CSpinButtonCtrl m_spinPauseNumber;
  CSpinButtonCtrl m_spinPauseInterval;
};
