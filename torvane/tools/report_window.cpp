/*
 * Shows one mailing job at a time on three tab pages. The first display, a pick in the selector
 * and a refresh all go through ShowJob, which reloads the pages for one job number. m_nJobNo has
 * to hold the wanted job before the dialog opens, since OnInitDialog preselects and shows it.
 * Filling the detailed results handles messages, so other handlers, OnCancel among them, can run
 * in the middle of ShowJob.
 */
#include "torvane/tools/report_window.h"

#include "platform/ui/data_exchange.h"
#include "torvane/core/report/report_page.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/record_names.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/tool_support.h"

#include <vector>

BEGIN_MESSAGE_MAP(CDlgReport, CDialog)
  ON_CBN_SELCHANGE(IDC_REPORT_JOB, OnSelectJob)
  ON_BN_CLICKED(IDC_REFRESH, OnRefresh)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgReport::CDlgReport(int first_tab, CWnd* parent)
    : CDialog(IDD_REPORT, parent),
      m_pageStatistics(this),
      m_pageResults(this),
      m_pageLog(this),
      m_nFirstTab(first_tab == kBriefStatistics || first_tab == kDetailedResults ? first_tab : kBriefStatistics) {}

void CDlgReport::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_TOOL_TABS, m_tabs);
  DDX_CBIndex(dx, IDC_REPORT_JOB, m_nJobIndex);
  DDX_Text(dx, IDC_REPORT_LIST_NAME, m_strRecipientsList);
}

BOOL CDlgReport::OnInitDialog() {
  CDialog::OnInitDialog();
  // This exchange attaches m_tabs to its control, which the pages below need as their parent.
  UpdateData(FALSE);
  // The statistics page's template holds the browser control, whose class must exist before the page is made.
  CWebBrowser2::RegisterWindowClass();
  m_pageStatistics.Create(IDD_REPORT_STATISTICS, &m_tabs);
  m_pageResults.Create(IDD_REPORT_RESULTS, &m_tabs);
  m_pageLog.Create(IDD_REPORT_LOG, &m_tabs);
  m_tabs.AddPage(L"Brief Statistics", 0, &m_pageStatistics, 0);
  m_tabs.AddPage(L"Detailed Results", 0, &m_pageResults, 0);
  m_tabs.AddPage(L"Delivery Logs", 0, &m_pageLog, 0);

  auto* selector = static_cast<CComboBox*>(GetDlgItem(IDC_REPORT_JOB));
  std::vector<torvane::JobRecord> jobs;
  torvane::ListJobs(&jobs);
  for (const torvane::JobRecord& job : jobs) {
    const int index = selector->AddString(torvane::Wide(job.JobName));
    if (index < 0) continue;
    // The job number travels with its entry, so a selection is resolved without relying on the
    // order of the list.
    selector->SetItemData(index, static_cast<DWORD_PTR>(job.JobNo));
  }
  for (int i = 0; i < selector->GetCount(); ++i) {
    if (static_cast<int>(selector->GetItemData(i)) == m_nJobNo) selector->SetCurSel(i);
  }

  ShowJob(m_nJobNo);
  m_anchoring.Start(m_hWnd);
  torvane::Anchor(m_anchoring, *this, IDC_TOOL_TABS, AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  m_tabs.ActivatePage(m_nFirstTab);
  // Set last: until then ShowJob goes by m_nFirstTab, because no page has been activated for
  // GetCurSel to report.
  initialized_ = true;
  return TRUE;
}

void CDlgReport::ShowJob(int job_no) {
  m_nJobNo = job_no;
  torvane::JobRecord job;
  torvane::LoadJob(job_no, &job);
  m_strRecipientsList = torvane::Wide(torvane::DescribeRecipientsList(job.RcptlistNo));
  // Read back before UpdateData(FALSE), which writes m_nJobIndex into the selector. On opening,
  // OnInitDialog may have selected entry 3 while the member still holds 0, and the exchange would
  // move the selector back to 0.
  m_nJobIndex = static_cast<CComboBox*>(GetDlgItem(IDC_REPORT_JOB))->GetCurSel();
  UpdateData(FALSE);
  // The tab in view first. The detailed list handles messages while it fills: when it is not in view, the other
  // tabs are already right by then.
  const int shown = initialized_ ? m_tabs.GetCurSel() : m_nFirstTab;
  if (shown == kDetailedResults) m_pageResults.FillDetailedResults(job_no);
  m_pageLog.ShowLog(job_no);
  m_pageStatistics.m_strPagePath = torvane::Wide(torvane::BuildReportPage(job_no));
  if (!m_pageStatistics.m_strPagePath.IsEmpty() && m_pageStatistics.m_browser.m_hWnd) {
    m_pageStatistics.m_browser.Navigate(m_pageStatistics.m_strPagePath);
  }
  if (shown != kDetailedResults) m_pageResults.FillDetailedResults(job_no);
}

void CDlgReport::OnSelectJob() {
  auto* selector = static_cast<CComboBox*>(GetDlgItem(IDC_REPORT_JOB));
  m_nJobIndex = selector->GetCurSel();
  // The index is -1 when no entry is selected, and then there is no job number to fetch.
  if (m_nJobIndex < 0) return;
  ShowJob(static_cast<int>(selector->GetItemData(m_nJobIndex)));
}

void CDlgReport::OnRefresh() { ShowJob(m_nJobNo); }

void CDlgReport::OnCancel() {
  // Set before the base class ends the dialog, so that a fill interrupted by this very message
  // finds it when it goes on.
  closing_ = true;
  CDialog::OnCancel();
}

void CDlgReport::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // WM_SIZE can arrive while the window is still being created, before OnInitDialog has started
  // the anchoring.
  if (m_anchoring.dialog) m_anchoring.Reposition();
}
