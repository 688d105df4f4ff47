#include "torvane/main/panes/torvane_dlg_rpt.h"

#include "platform/ui/data_exchange.h"
#include "torvane/core/report/report_page.h"
#include "torvane/main/panes/pane_support.h"
#include "torvane/main/window_text.h"
#include "torvane/resource/resource.h"

BEGIN_MESSAGE_MAP(CTorvaneDlgRpt, CPaneDialog)
  ON_BN_CLICKED(IDC_PANE_REPORT_REFRESH, OnRefresh)
  ON_BN_CLICKED(IDC_PANE_REPORT_DETAILS, OnDetailedReport)
END_MESSAGE_MAP()

CTorvaneDlgRpt::CTorvaneDlgRpt(CWnd* parent) : CPaneDialog(IDD_TORVANE_REPORT, parent) {}

void CTorvaneDlgRpt::DoDataExchange(CDataExchange* dx) {
  CPaneDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PANE_BROWSER, m_browser);
  DDX_Control(dx, IDC_PANE_REPORT_REFRESH, m_buttonRefresh);
}

BOOL CTorvaneDlgRpt::OnInitDialog() {
  torvane::TranslateDialog(m_hWnd, {}, "TorvaneDlgRpt");
  CPaneDialog::OnInitDialog();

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

void CTorvaneDlgRpt::ShowReport(int job_no) {
  m_nJobNo = job_no;
  const std::string page = torvane::BuildReportPage(job_no);
  m_strPage = page.empty() ? CString(L"about:blank") : CString::FromUtf8(page);
  m_browser.Navigate(m_strPage);
}

void CTorvaneDlgRpt::OnRefresh() { ShowReport(m_nJobNo); }

void CTorvaneDlgRpt::OnDetailedReport() { torvane::SendPaneCommand(m_hWnd, ID_JOB_REPORT); }
