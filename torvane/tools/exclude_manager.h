// The exclusion manager: the global exclude list and the addresses POP3 processing collected, on four tabs. Every
// change is stored at once.
#pragma once

#include "platform/ui/dialog.h"
#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/tabs/tab_ctrl_ssl.h"
#include "torvane/controls/bars/vista_bar.h"
#include "torvane/tools/exclude_pages.h"

class CDlgExcludeManager : public CDialog {
 public:
  explicit CDlgExcludeManager(CWnd* parent = nullptr);

  CVistaBar m_header;
  CTabCtrlSSL m_tabs;
  ControlAnchoring m_anchoring;
  CDlgExcludeManagerGlobal m_pageGlobal;
  CDlgExcludeManagerScribe m_pageSubscribed;
  CDlgExcludeManagerScribe m_pageUnsubscribed;
  CDlgExcludeManagerScribe m_pageBounced;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
