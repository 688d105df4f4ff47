// CTorvaneDlgRpt: the report pane on the "Mailing Report" tab: the shown job's report page (built from the program's
// template into a page file of the job's own) in a web view, a button for a fresh page and one for the detailed
// report window.
#pragma once

#include "torvane/controls/foo_button.h"
#include "torvane/controls/html_edit_ctrl.h"
#include "torvane/controls/pp_tooltip.h"
#include "torvane/main/panes/pane_dialog.h"

class CTorvaneDlgRpt : public CPaneDialog {
 public:
  explicit CTorvaneDlgRpt(CWnd* parent = nullptr);

  // Builds the job's report page and shows it. The page costs a pass over the job's report: the main window calls
  // this for the selected job only, and not more often than its refresh interval while the job sends.
  void ShowReport(int job_no);
  int ShownJob() const { return m_nJobNo; }
  // The page the web view was last sent to.
  const CString& ShownPage() const { return m_strPage; }
  CHtmlEditCtrl2& Browser() { return m_browser; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnRefresh();
  void OnDetailedReport();

  DECLARE_MESSAGE_MAP()

 private:
  CHtmlEditCtrl2 m_browser;
  CExtFooButton m_buttonRefresh;
  CPPToolTip m_tooltip;
  int m_nJobNo = 0;
  CString m_strPage;
};
