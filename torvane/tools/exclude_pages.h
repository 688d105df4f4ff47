// The exclusion manager's pages: the global exclude list, and the addresses that POP3 processing collected per
// mailbox (subscribed, unsubscribed, possible bounces).
#pragma once

#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/controls/small/sort_list_ctrl.h"
#include "torvane/controls/tabs/tab_page_ssl.h"
#include "torvane/tools/pop3_editor_seam.h"

class CDlgExcludeManagerGlobal : public CTabPageSSL {
 public:
  CDlgExcludeManagerGlobal();

  CSortListCtrl m_list;
  ControlAnchoring m_anchoring;
  int m_bShowDomains = 1;
  int m_bShowAddresses = 1;

  // Lists the domains, then the addresses (each kind when shown) and counts both; selects the row when given.
  void RefreshGlobalExcludeList(int row);
  // Reads a file of addresses and domains into the list; what was not one is named in a message. The number of
  // entries written.
  int ImportFile(const CString& path);
  // Writes the keys of the rows shown; false (after saying so) when the file cannot be written.
  bool ExportFile(const CString& path);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnShowChange();
  void OnAdd();
  void OnDelete();
  void OnImport();
  void OnExport();
  void OnDoubleClick(NMHDR*, LRESULT* result);
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

class CDlgExcludeManagerScribe : public CTabPageSSL {
 public:
  // kind: 1 subscribed, 0 unsubscribed, -1 possible bounces.
  explicit CDlgExcludeManagerScribe(int kind);

  const int m_nKind;
  CSortListCtrl m_list;
  ControlAnchoring m_anchoring;
  CExtFooButton m_add;
  CExtFooButton m_remove;
  CString m_strFilter;
  torvane::Pop3EditorRunner m_runPop3Editor;

  void FillScribeList();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnFilterChange();
  void OnAddMailbox();
  void OnRemove();
  void OnExport();
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
