// The POP3 mailbox manager: the mailboxes (create, modify, delete) and a retrieving test that reads one mailbox now,
// as the background pass does, on two tabs.
#pragma once

#include "platform/ui/dialog.h"
#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/small/sort_list_ctrl.h"
#include "torvane/controls/tabs/tab_ctrl_ssl.h"
#include "torvane/controls/bars/vista_bar.h"
#include "torvane/dialogs/background_call.h"
#include "torvane/tools/pop3_editor_seam.h"

class CDlgPop3Manager;

class CDlgPop3ManagerList : public CTabPageSSL {
 public:
  explicit CDlgPop3ManagerList(CDlgPop3Manager* manager);
  CDlgPop3Manager* m_pManager;
  CSortListCtrl m_list;
  ControlAnchoring m_anchoring;

  // Mode 0 or 1 adds or refreshes the mailbox's row and selects it; mode 2 removes it.
  void UpdatePop3Row(int pop3_no, int mode);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnCreateMailbox();
  void OnModifyMailbox();
  void OnDeleteMailboxes();
  void OnDoubleClick(NMHDR*, LRESULT* result);
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

class CDlgPop3ManagerTest : public CTabPageSSL {
 public:
  explicit CDlgPop3ManagerTest(CDlgPop3Manager* manager);
  CDlgPop3Manager* m_pManager;
  CString m_strMailbox;
  ControlAnchoring m_anchoring;

  // Lists every mailbox's address; selects the first that begins with address (any case) when one is given.
  void FillMailboxChoice(const CString& address);
  // Reads the chosen mailbox on a thread of its own while the windows go on answering; returns when it ended, or
  // at once when the page goes away meanwhile.
  void RunRetrievingTest();
  bool IsRetrieving() const { return m_retrieving.IsRunning(); }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnMailboxChange();
  void OnSize(UINT type, int cx, int cy);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  BackgroundCall m_retrieving;
};

class CDlgPop3Manager : public CDialog {
 public:
  explicit CDlgPop3Manager(CWnd* parent = nullptr);

  CVistaBar m_header;
  CTabCtrlSSL m_tabs;
  ControlAnchoring m_anchoring;
  CDlgPop3ManagerList m_pageList;
  CDlgPop3ManagerTest m_pageTest;
  torvane::Pop3EditorRunner m_runPop3Editor;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
