// The report window's three tabs: Brief Statistics (the report page), Detailed Results (one row per address, with
// filters and export) and Delivery Logs (the job's log file).
#pragma once

#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/foo_button.h"
#include "torvane/controls/sort_list_ctrl.h"
#include "torvane/controls/tab_pages.h"
#include "torvane/controls/web_browser.h"

class CDlgReport;

class CDlgReportRpt : public CTabPageSSL {
 public:
  explicit CDlgReportRpt(CDlgReport* report);
  CDlgReport* m_pReport;
  CWebBrowser2 m_browser;
  ControlAnchoring m_anchoring;
  // The page last built for this tab.
  CString m_strPagePath;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

class CDlgReportAdr : public CTabPageSSL {
 public:
  enum View : int { kValidAddresses = 0, kSkippedAddresses = 1 };

  explicit CDlgReportAdr(CDlgReport* report);
  CDlgReport* m_pReport;
  CSortListCtrl m_list;
  ControlAnchoring m_anchoring;
  int m_nView = kValidAddresses;
  int m_bShowSucceeded = 1;
  int m_bShowFailed = 1;

  // Lists the job's addresses by the view and the filters, handling a waiting message every third address. A call
  // made while a fill runs (from a message it handled) does not fill in between: the running fill starts over with
  // the values of that moment.
  void FillDetailedResults(int job_no);
  bool IsFilling() const { return filling_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnFilterChange();
  void OnExport();
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  // One pass over the addresses; false when it stopped early (a new fill was asked for, or the window is closing).
  bool FillOnce(int job_no);
  bool StopRequested() const;

  bool filling_ = false;
  bool refill_requested_ = false;
  int refill_job_ = 0;
};

class CDlgReportLog : public CTabPageSSL {
 public:
  explicit CDlgReportLog(CDlgReport* report);
  CDlgReport* m_pReport;
  CString m_strLog;
  CExtFooButton m_clear;
  ControlAnchoring m_anchoring;

  void ShowLog(int job_no);
  // The job's log file; "" when the job does not exist.
  std::string LogPath(int job_no) const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOpen();
  void OnClear();
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
