// The dialog that makes a subscribe or unsubscribe link: the POP3 mailbox that files the requests, its keyword as
// the subject, and the text of the link.
#pragma once

#include "platform/ui/dialog.h"
#include "torvane/controls/small/edit_prompt.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/controls/bars/vista_bar.h"

#include <functional>
#include <string>

class CDlgInsertScribe : public CDialog {
 public:
  explicit CDlgInsertScribe(CWnd* parent = nullptr);

  int m_nKind = 1;  // 1: subscribe, 0: unsubscribe
  int m_nJobNo = 0;
  CString m_strMailbox;
  CString m_strSubject;
  CString m_strLinkText;

  // The POP3 mailbox editor run by "+": given the number (0 for a new mailbox) and the typed address, it returns
  // the saved mailbox's number, or 0 when cancelled. Without it "+" is disabled.
  std::function<int(int pop3_no, const CString& address)> m_editMailbox;

  // The anchor element of the link (UTF-8).
  std::string BuildScribeLink() const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnMailboxChange();
  void OnNewMailbox();
  DECLARE_MESSAGE_MAP()

 private:
  // The mailbox's keyword for this kind; "" when it does not load.
  CString KeywordOf(const CString& mailbox) const;
  void EnableOk();

  CComboBox m_comboMailbox;
  CXEditPrompt m_editLinkText;
  CVistaBar m_bar;
  CExtFooButton m_buttonNew;
};
