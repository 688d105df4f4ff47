// The report window's three tabs: Brief Statistics (the report page), Detailed Results (one row per address, with
// filters and export) and Delivery Logs (the job's log file).
#pragma once

#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/controls/small/sort_list_ctrl.h"
#include "torvane/controls/tabs/tab_page_ssl.h"
#include "torvane/controls/web_host/web_browser.h"
#include "torvane/tools/export_file.h"
#include "torvane/tools/report_rows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  // Holds no rows: it shows the report's rows by number and asks for the cells it draws or sorts by.
  CSortListCtrl m_list;
  ControlAnchoring m_anchoring;
  int m_nView = kValidAddresses;
  int m_bShowSucceeded = 1;
  int m_bShowFailed = 1;

  // Reads the job's report again and lists its addresses by the view and the filters, handling a waiting message
  // every third address. A call made while a fill runs (from a message it handled) does not fill in between: the
  // running fill starts over with the values of that moment.
  void FillDetailedResults(int job_no);
  bool IsFilling() const { return filling_; }
  // The list as an export source: its headings, the rows it shows in their order, its selection.
  std::unique_ptr<torvane::ExportSource> ExportRows() const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnFilterChange();
  void OnExport();
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void Fill(int job_no, bool reload);
  // One pass; false when it stopped early (a new fill was asked for, or the window is closing).
  bool FillOnce(int job_no, bool reload);
  bool StopRequested() const;
  // Empties the list before the rows it shows go.
  void ClearShown();

  // The cells of the part the view shows.
  class ShownPart : public SortListRows {
   public:
    std::u16string CellText(std::uint32_t row, int column) const override;
    const torvane::ReportPart* part = nullptr;
  };

  torvane::ReportPart valid_{false};
  torvane::ReportPart skipped_{true};
  int loaded_job_ = 0;
  ShownPart shown_part_;

  bool filling_ = false;
  bool refill_requested_ = false;
  bool refill_reload_ = false;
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
