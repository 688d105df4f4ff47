// CDlgMailingAccountList: every mailing account in a list, created through the new-account wizard, modified in the
// account editor, deleted (with one question for all the selected rows) unless a running job uses it. The store
// changes at once; callers read it afterwards.
#pragma once

#include "platform/ui/dialog.h"
#include "torvane/core/store/account_file.h"
#include "torvane/controls/small/sort_list_ctrl.h"
#include "torvane/controls/bars/vista_bar.h"

class CDlgMailingAccountList : public CDialog {
 public:
  enum RowMode : int { kAddRow = 0, kRefreshRow = 1, kRemoveRow = 2 };

  explicit CDlgMailingAccountList(CWnd* parent = nullptr);

  // Adds or refreshes the account's row and selects it (kAddRow, kRefreshRow), or removes it (kRemoveRow).
  void UpdateAccountRow(int account_no, int mode);
  CSortListCtrl& List() { return m_listAccounts; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}  // Enter presses the default button, Create
  void OnCreateAccount();
  void OnModifyAccount();
  void OnDeleteAccounts();
  void OnListDoubleClick(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  void ShowAccountCells(int row, const torvane::AccountRecord& account);

  CSortListCtrl m_listAccounts;
  CVistaBar m_ctrlHeaderBar;
};

// Runs the manager modally.
void RunAccountManager(CWnd* parent);
