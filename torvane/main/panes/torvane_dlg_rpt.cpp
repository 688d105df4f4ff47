/*
 * Turns a job's figures into a page and sends the web view there. Figures arrive by two ways:
 * ShowReport counts them on a worker, RefreshFigures reads the stored totals, and both end in
 * ShowPage. The job number, the figures and the page address are kept together, so a later refresh
 * can tell whether anything changed.
 */
#include "torvane/main/panes/torvane_dlg_rpt.h"

#include "platform/ui/data_exchange.h"
#include "torvane/core/report/job_report.h"
#include "torvane/main/panes/pane_support.h"
#include "torvane/resource/resource.h"

BEGIN_MESSAGE_MAP(CTorvaneDlgRpt, CPaneDialog)
  ON_BN_CLICKED(IDC_PANE_REPORT_REFRESH, OnRefresh)
  ON_BN_CLICKED(IDC_PANE_REPORT_DETAILS, OnDetailedReport)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CTorvaneDlgRpt::CTorvaneDlgRpt(CWnd* parent) : CPaneDialog(IDD_TORVANE_REPORT, parent) {
  SetLanguageSection("TorvaneDlgRpt");
}

void CTorvaneDlgRpt::DoDataExchange(CDataExchange* dx) {
  CPaneDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PANE_BROWSER, m_browser);
  DDX_Control(dx, IDC_PANE_REPORT_REFRESH, m_buttonRefresh);
}

BOOL CTorvaneDlgRpt::OnInitDialog() {
  CPaneDialog::OnInitDialog();
  m_browser.SetUnavailableText(
      L"The job's report cannot be shown here: no web engine could be started on this system.");

  Anchor(m_browser.m_hWnd, AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  Anchor(m_buttonRefresh.m_hWnd, AnchorTop | AnchorRight);
  Anchor(IDC_PANE_REPORT_DETAILS, AnchorTop | AnchorRight);

  m_tooltip.Create(this);
  m_tooltip.AddTool(&m_buttonRefresh, L"Refresh Report");
  m_buttonRefresh.SetBitmap(IDB_BUTTON_REFRESH, torvane::kButtonPictureMask);
  m_buttonRefresh.SetTextLayout(FALSE, TRUE, FALSE);
  m_buttonRefresh.Invalidate();
  return TRUE;
}

BOOL CTorvaneDlgRpt::PreTranslateMessage(MSG* msg) {
  m_tooltip.RelayEvent(msg);
  return CPaneDialog::PreTranslateMessage(msg);
}

void CTorvaneDlgRpt::OnDestroy() {
  // The callback of a running count uses this pane, so the count is cancelled before the window
  // goes.
  m_count.Cancel();
  CPaneDialog::OnDestroy();
}

void CTorvaneDlgRpt::ShowReport(int job_no) {
  // Compared before the number is overwritten; afterwards the two would be equal.
  const bool another_job = job_no != m_nJobNo;
  m_nJobNo = job_no;
  // Only the last request's count is shown.
  if (!m_count.Start([job_no] { return torvane::CountReportFigures(job_no); },
                     [this](const torvane::ReportFigures& figures) { ShowPage(figures); }, m_hWnd)) {
    // Without a worker the count runs right here: the window waits for it, but the page is
    // complete on return.
    ShowPage(torvane::CountReportFigures(job_no));
    return;
  }
  // Another job's figures must not stand under this one's name while its count runs.
  if (another_job) {
    m_figures = torvane::ReportFigures{};
    m_strPage = L"about:blank";
    m_browser.Navigate(m_strPage);
  }
}

bool CTorvaneDlgRpt::RefreshFigures() {
  torvane::ResultSummaryRecord summary;
  // A running count replaces the page when it arrives: the totals read now would only stand in its way.
  if (m_nJobNo == 0 || m_count.IsRunning()) return true;
  const int read = torvane::TryLoadResultSummary(m_nJobNo, &summary);
  // Nothing read (0) counts as done, a negative result as a report in use, which returns false so
  // that the caller asks again.
  if (read <= 0) return read == 0;
  const torvane::ReportFigures figures{summary.TotalValid, summary.TotalSkipped, summary.Succeeded, summary.Failed};
  // With {120, 3, 50, 1} on show, a summary with 51 succeeded differs and rebuilds the page; equal
  // totals leave the view and its scroll position alone.
  if (figures != m_figures) ShowPage(figures);
  return true;
}

void CTorvaneDlgRpt::ShowPage(const torvane::ReportFigures& figures) {
  m_figures = figures;
  const std::string page = torvane::BuildReportPage(m_nJobNo, figures);
  // An empty address means that no page was built; the view is blanked so that it does not keep
  // the previous one.
  m_strPage = page.empty() ? CString(L"about:blank") : CString::FromUtf8(page);
  m_browser.Navigate(m_strPage);
}

void CTorvaneDlgRpt::OnRefresh() { ShowReport(m_nJobNo); }

void CTorvaneDlgRpt::OnDetailedReport() { torvane::SendPaneCommand(m_hWnd, ID_JOB_REPORT); }
