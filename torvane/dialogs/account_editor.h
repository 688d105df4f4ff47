// CDlgAccount: edits one stored mailing account on tabbed pages (sender, SMTP server only for SMTP Send, advanced).
// The caller sets m_nAccountNo (0 for a new account) and runs it modally; after IDOK the number is the saved
// account's. OK writes the whole record once; Cancel writes nothing.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "torvane/controls/tabs/custom_tab_ctrl.h"
#include "torvane/controls/small/edit_prompt.h"
#include "torvane/controls/bars/vista_bar.h"
#include "torvane/dialogs/account_fields.h"
#include "torvane/dialogs/account_pages.h"
#include "torvane/dialogs/server_test_run.h"

class CDlgAccount : public CDialog {
 public:
  // The pages' data items, which are also their tabs' data.
  enum Page : int { kPageSender = 0, kPageSmtp = 1, kPageAdvanced = 2 };

  explicit CDlgAccount(CWnd* parent = nullptr);

  int m_nAccountNo = 0;
  CString m_strAccountName;
  int m_nMethod = 0;  // the method list's index: 0 Direct Send, 1 SMTP Send

  CDlgAccountInfo m_pageInfo;
  CDlgAccountSmtp m_pageSmtp;
  CDlgAccountMore m_pageMore;

  void LoadAccountIntoEditor();
  // Selects the tab of the data item and shows its page alone; -1 shows none.
  void ShowAccountPage(int data_item);
  // The checks, then the record written; false leaves the editor open on the failing field.
  bool SaveAccountFromEditor();

  // Detect: the SMTP checks, then the settings tried on the server (on a thread; pressing it again cancels),
  // the outcome shown and the field it blames flashed.
  void TestSmtpSettings();

  CCustomTabCtrl& TabControl() { return m_ctrlTab; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message);
  void OnMethodChanged();
  void OnTabSelChanged(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  bool CheckSenderInfo();
  bool CheckSmtpSettings();
  // Activates the page, shows the message (if any) and points at the field.
  void PointAtField(int page, const FieldCheck& check, bool flash);
  CTabPageSSL* PageOf(int data_item);
  void InsertSmtpTab();

  CCustomTabCtrl m_ctrlTab;
  CVistaBar m_ctrlHeaderBar;
  CXEditPrompt m_editAccountName;
  CComboBox m_comboMethod;
  bool m_bShowingPage = false;
  ServerTestRun m_detect;
};
