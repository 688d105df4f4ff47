// CDlgNewAccount: creates one mailing account in four steps: name and method, sender, SMTP server (SMTP Send only)
// and advanced sending settings. Run it modally; after IDOK m_nAccountNo is the new account's number. Finish writes
// the account once; Cancel leaves the store as it was (a POP3 mailbox made with "+" on the way is removed again).
#pragma once

#include "platform/ui/controls.h"
#include "torvane/controls/small/edit_prompt.h"
#include "torvane/dialogs/account_page_parts.h"
#include "torvane/dialogs/server_test_run.h"
#include "torvane/dialogs/wizard_frame.h"

#include <vector>

class CDlgNewAccount;

class CDlgNewAccountBegin : public CWizardPage {
 public:
  explicit CDlgNewAccountBegin(CDlgNewAccount& sheet);

  CString m_strAccountName = L"ACC001";
  int m_nMethod = 0;  // the method list's index: 0 Direct Send, 1 SMTP Send

  // The name, trimmed, must not be empty nor another account's in any case.
  BOOL CheckNewAccountName();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT OnWizardNext() override;

 private:
  CDlgNewAccount& m_sheet;
  CXEditPrompt m_editAccountName;
  CComboBox m_comboMethod;
};

class CDlgNewAccountInfo : public CWizardPage {
 public:
  explicit CDlgNewAccountInfo(CDlgNewAccount& sheet);

  SenderFields m_fields;
  CXEditPrompt* PromptField(int control_id) { return m_controls.Field(control_id); }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override { m_controls.Exchange(dx, m_fields); }
  LRESULT OnWizardNext() override;

 private:
  CDlgNewAccount& m_sheet;
  SenderControls m_controls;
};

class CDlgNewAccountSmtp : public CWizardPage {
 public:
  explicit CDlgNewAccountSmtp(CDlgNewAccount& sheet);

  SmtpFields m_fields;
  CXEditPrompt* PromptField(int control_id) { return m_controls.Field(control_id); }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override { m_controls.Exchange(dx, m_fields); }
  LRESULT OnWizardNext() override;
  BOOL OnQueryCancel() override;
  void OnSslClicked();
  void OnAuthenticationClicked();
  void OnDetectClicked();

  DECLARE_MESSAGE_MAP()

 private:
  CDlgNewAccount& m_sheet;
  SmtpControls m_controls;
};

class CDlgNewAccountMore : public CWizardPage {
 public:
  explicit CDlgNewAccountMore(CDlgNewAccount& sheet);

  AdvancedFields m_fields;
  // The POP3 mailboxes "+" created: a cancelled wizard removes them.
  std::vector<int> m_createdMailboxes;

  // Finish's last step: "<Optional>" means no bounced-to mailbox; a number outside its range (CheckAdvancedFields)
  // keeps the wizard here with its field named.
  BOOL CheckAdvancedSettings();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override { m_controls.Exchange(dx, m_fields); }
  LRESULT OnWizardBack() override;
  void OnAddMailboxClicked();

  DECLARE_MESSAGE_MAP()

 private:
  CDlgNewAccount& m_sheet;
  AdvancedControls m_controls;
};

class CDlgNewAccount : public CWizardSheet {
 public:
  explicit CDlgNewAccount(CWnd* parent = nullptr);

  // Removes what "+" made when the wizard does not end with Finish.
  INT_PTR DoModal() override;

  int m_nAccountNo = 0;

  CDlgNewAccountBegin m_pageBegin;
  CDlgNewAccountInfo m_pageInfo;
  CDlgNewAccountSmtp m_pageSmtp;
  CDlgNewAccountMore m_pageMore;

  bool IsSmtpSend() const { return m_pageBegin.m_nMethod == 1; }
  // The field rules shared with the account editor; a failing check shows its page and points at the field. A page
  // that was never shown passes.
  BOOL CheckSenderInfo();
  BOOL CheckSmtpSettings();
  // Detect on the SMTP page: the checks, then the settings tried on the server on a thread of its own (pressing it
  // again, Escape or Cancel give up the test), the outcome shown and the field it blames flashed.
  void TestSmtpSettings();
  bool IsTesting() const { return m_detect.IsRunning(); }
  // Gives up a test that runs: true when one did.
  bool CancelTest() { return CancelWhileRunning(m_detect); }

 protected:
  bool FinishWizard() override;
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message);

  DECLARE_MESSAGE_MAP()

 private:
  ServerTestRun m_detect;
};

// Runs the wizard modally; the new account's number, 0 when it was cancelled.
int RunNewAccountWizard(CWnd* parent);
