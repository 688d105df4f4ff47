// CDlgComposeJob: the "Job Property" page: the job's name, sending threads, duplicate and logging options and the
// POP3 mailboxes that collect its subscribe and unsubscribe requests. It writes no file; the compose window reads it.
#pragma once

#include "torvane/compose/compose_context.h"
#include "torvane/controls/small/edit_prompt.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/controls/tabs/tab_page_ssl.h"

namespace torvane::compose {

class CDlgComposeJob : public CTabPageSSL {
 public:
  CDlgComposeJob();
  BOOL CreatePage(CWnd* compose, const ComposeContext& context, const ComposeHooks* hooks);

  CString m_strJobName;
  UINT m_nThreads = 0;
  int m_nNoDuplicate = 1;
  int m_nLogDetail = 0;
  CString m_strSubscribeMailbox;
  CString m_strUnsubscribeMailbox;
  CXEditPrompt m_editJobName;
  CWnd m_spinThreads;
  CExtFooButton m_btnEditSubscribe;
  CExtFooButton m_btnEditUnsubscribe;

  // "(Job No=%ld, %s)" with the status's text.
  static CString StatusLabel(int job_no, int status);

  // The "+" beside each mailbox list: edits the chosen mailbox, or makes a new one.
  void OnEditSubscribe();
  void OnEditUnsubscribe();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  DECLARE_MESSAGE_MAP()

 private:
  void EditMailbox(int list_id, CString& mailbox);

  ComposeContext context_;
  const ComposeHooks* hooks_ = nullptr;
};

}  // namespace torvane::compose
