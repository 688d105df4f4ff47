// The two tabs of the job preview: the message as the shown recipient receives it, and a test send of it.
#pragma once

#include "platform/ui/gdi.h"
#include "torvane/compose/mailing_test_panel.h"
#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/controls/web_host/html_edit_ctrl.h"
#include "torvane/controls/tabs/tab_page_ssl.h"

#include <string>

class CDlgPreview;

class CDlgPreviewMail : public CTabPageSSL {
 public:
  CDlgPreviewMail();

  CDlgPreview* m_pPreview = nullptr;
  CHtmlEditCtrl2 m_viewer;
  CComboBox m_comboAttachments;
  int m_bReadReceipt = 0;
  int m_bHighPriority = 0;
  int m_bDeliveryReceipt = 0;

  // Asks for a file and encodes the shown message into it.
  void SaveAsEml();
  // Encodes the shown message into its own file and opens that with the system's mail program.
  void ViewInMailProgram();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  CFont m_fontBold;
  ControlAnchoring m_anchoring;
};

class CDlgPreviewTest : public CTabPageSSL {
 public:
  CDlgPreviewTest();

  CDlgPreview* m_pPreview = nullptr;
  CString m_strTarget;

  // Starts the send; "Start" reads "Cancel" until it ends. False when it could not be started.
  bool StartSend(const TestSendRequest& request);
  void CancelSend();
  bool IsSending() const { return m_send.IsSending(); }
  void ClearResult();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnStart();
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message);
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  ControlAnchoring m_anchoring;
  CExtFooButton m_buttonClear;
  TestSendPanel m_send;
};
