// CDlgJobExclude: one job's exclusion files, text files whose addresses the job also leaves out. Written to the job
// on OK only.
#pragma once

#include "torvane/controls/small/foo_button.h"
#include "torvane/controls/bars/vista_bar.h"

#include "platform/ui/dialog.h"

#include <vector>

namespace torvane::compose {

class CDlgJobExclude : public CDialog {
 public:
  explicit CDlgJobExclude(CWnd* parent = nullptr);

  int m_nJobNo = 0;
  CVistaBar m_headerBar;
  CListBox m_listFiles;
  CExtFooButton m_btnRemove;

  // Adds the file (a host or Windows path) and selects it, unless a line names it already (in any case).
  void AddFile(const CString& path);
  void OnRemove();
  void OnImport();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()
};

}  // namespace torvane::compose
