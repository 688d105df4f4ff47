// CDlgMergeFields: the global merge fields, named values any message uses as "[%Name%]". Every change is written to
// the store at once.
#pragma once

#include "torvane/controls/small/sort_list_ctrl.h"
#include "torvane/controls/bars/vista_bar.h"

#include "platform/ui/dialog.h"

namespace torvane::compose {

class CDlgMergeFields : public CDialog {
 public:
  explicit CDlgMergeFields(CWnd* parent = nullptr);

  CVistaBar m_headerBar;
  CString m_strName;
  CString m_strValue;
  CSortListCtrl m_listFields;

  void OnSave();
  void OnDelete();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnListClick(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};

}  // namespace torvane::compose
