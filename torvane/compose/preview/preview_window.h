// The job preview: the job's message exactly as one recipient of its list receives it (personalised headers, body,
// receipts and attachments), one recipient at a time, with a test send of that message to typed addresses.
#pragma once

#include "platform/ui/dialog.h"
#include "torvane/compose/preview/preview_pages.h"
#include "torvane/controls/tabs/tab_ctrl_ssl.h"
#include "torvane/core/binding/mail_session.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/dialogs/background_call.h"

class CDlgPreview : public CDialog {
 public:
  explicit CDlgPreview(CWnd* parent = nullptr);

  int m_nJobNo = 0;
  // Where the shown message is encoded for viewing.
  std::string m_strMessageFile;

  // step: -2 first, -1 previous, 0 the shown one again, 1 next, 2 last.
  void ShowPreviewRecipient(int step);
  // Sends the shown recipient's message to the test page's targets.
  void SendPreviewTest();
  // Encodes the shown message into path; 0 when it could not.
  int EncodeShownMessage(const std::string& path);

  int CurrentIndex() const { return m_nIndex; }
  bool IsReadingRecipient() const { return m_read.IsRunning(); }
  const torvane::JobMessageRecord& ShownMessage() const { return m_message; }
  CDlgPreviewMail& MailPage() { return m_pageMail; }
  CDlgPreviewTest& TestPage() { return m_pageTest; }
  CTabCtrlSSL& Tabs() { return m_tabs; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnStepFirst() { ShowPreviewRecipient(-2); }
  void OnStepPrevious() { ShowPreviewRecipient(-1); }
  void OnStepNext() { ShowPreviewRecipient(1); }
  void OnStepLast() { ShowPreviewRecipient(2); }
  void OnCancel() override;
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message);
  void OnSize(UINT type, int cx, int cy);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowMessage();

  CDlgPreviewMail m_pageMail;
  CDlgPreviewTest m_pageTest;
  CTabCtrlSSL m_tabs;
  torvane::MailSessionWrapper m_mail{0};
  ControlAnchoring m_anchoring;
  int m_nIndex = 0;
  torvane::RecipientsListRecord m_list;
  torvane::AccountRecord m_account;
  torvane::JobMessageRecord m_message;
  BackgroundCall m_read;
};
