// The three pages of the account editor, shown one at a time inside its frame: sender, SMTP server and advanced
// sending settings. Each page holds its fields' values and exchanges them with its controls; the checks that span
// pages are the editor's.
#pragma once

#include "torvane/controls/tabs/tab_page_ssl.h"
#include "torvane/dialogs/account_page_parts.h"

#include <functional>
#include <vector>

class CDlgAccountInfo : public CTabPageSSL {
 public:
  CDlgAccountInfo();
  // The prompted field of a control id of this page, or null.
  CXEditPrompt* PromptField(int control_id) { return m_controls.Field(control_id); }

  SenderFields m_fields;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override { m_controls.Exchange(dx, m_fields); }

 private:
  SenderControls m_controls;
};

class CDlgAccountSmtp : public CTabPageSSL {
 public:
  CDlgAccountSmtp();
  CXEditPrompt* PromptField(int control_id) { return m_controls.Field(control_id); }
  void EnableLogin() { m_controls.EnableLogin(m_fields); }

  SmtpFields m_fields;
  // The owner's test of the settings, run by the Detect button.
  std::function<void()> m_onDetect;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override { m_controls.Exchange(dx, m_fields); }
  void OnSslClicked();
  void OnAuthenticationClicked();
  void OnDetectClicked();

  DECLARE_MESSAGE_MAP()

 private:
  SmtpControls m_controls;
};

class CDlgAccountMore : public CTabPageSSL {
 public:
  CDlgAccountMore();

  AdvancedFields m_fields;
  // The POP3 mailboxes "+" created: a cancelled editor removes them.
  std::vector<int> m_createdMailboxes;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override { m_controls.Exchange(dx, m_fields); }
  void OnAddMailboxClicked();

  DECLARE_MESSAGE_MAP()

 private:
  AdvancedControls m_controls;
};
