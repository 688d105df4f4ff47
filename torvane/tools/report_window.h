// The report window: the results of one mailing job on three tabs, with a selector that switches to another job.
#pragma once

#include "platform/ui/dialog.h"
#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/tabs/tab_ctrl_ssl.h"
#include "torvane/tools/report_pages.h"

class CDlgReport : public CDialog {
 public:
  enum Tab : int { kBriefStatistics = 0, kDetailedResults = 1, kDeliveryLogs = 2 };

  // first_tab: 0 or 1 opens on that tab, anything else on Brief Statistics.
  explicit CDlgReport(int first_tab = kBriefStatistics, CWnd* parent = nullptr);

  CTabCtrlSSL m_tabs;
  CDlgReportRpt m_pageStatistics;
  CDlgReportAdr m_pageResults;
  CDlgReportLog m_pageLog;
  ControlAnchoring m_anchoring;
  int m_nJobIndex = 0;
  CString m_strRecipientsList;
  int m_nJobNo = 0;
  int m_nFirstTab;

  void ShowJob(int job_no);
  // Set once the window is being closed: a fill that runs stops.
  bool IsClosing() const { return closing_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnCancel() override;
  void OnSelectJob();
  void OnRefresh();
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  bool closing_ = false;
  bool initialized_ = false;
};
