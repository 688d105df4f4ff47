// CDlgRecipientsList: the Recipients List Manager. Lists every stored recipients list; Create runs the new-list
// wizard, Modify the editor for the list's source kind, Delete removes the selected lists' files after one question.
// Every change is stored at once.
#pragma once

#include "platform/ui/dialog.h"
#include "torvane/controls/small/sort_list_ctrl.h"
#include "torvane/controls/bars/vista_bar.h"
#include "torvane/core/store/recipients_list_file.h"

#include <functional>

class CDlgRecipientsList : public CDialog {
 public:
  enum RowMode : int { kAddRow = 0, kUpdateRow = 1, kRemoveRow = 2 };

  explicit CDlgRecipientsList(CWnd* parent = nullptr);

  // Adds or refreshes (then selects) the list's row, or removes it.
  void UpdateListRow(int list_no, int mode);
  CSortListCtrl& Rows() { return m_listRows; }

  // Runs the new-list wizard and gives the new list's number, 0 when cancelled (a test may put its own).
  std::function<int(CWnd* parent)> m_createList;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnCreate();
  void OnModify();
  void OnDelete();
  void OnRowsDoubleClick(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowListInRow(int row, const torvane::RecipientsListSettings& list);
  void SelectOnly(int row);

  CVistaBar m_ctrlHeaderBar;
  CSortListCtrl m_listRows;
};

// Runs the editor of the list's source kind (text file or database) on the stored list; IDOK when it saved it.
INT_PTR RunRecipientsListEditor(CWnd* parent, int list_no);

// Runs the manager modally.
void RunRecipientsListManager(CWnd* parent);
