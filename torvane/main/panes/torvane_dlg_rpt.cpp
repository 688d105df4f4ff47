#include "torvane/main/panes/torvane_dlg_rpt.h"

#include "platform/ui/data_exchange.h"
#include "torvane/core/report/report_page.h"
#include "torvane/main/panes/pane_support.h"
#include "torvane/main/window_text.h"
#include "torvane/resource/resource.h"

BEGIN_MESSAGE_MAP(CTorvaneDlgRpt, CDialog)
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_PANE_REPORT_REFRESH, OnRefresh)
  ON_BN_CLICKED(IDC_PANE_REPORT_DETAILS, OnDetailedReport)
END_MESSAGE_MAP()

CTorvaneDlgRpt::CTorvaneDlgRpt(CWnd* parent) : CDialog(IDD_TORVANE_REPORT, parent) {}

BOOL CTorvaneDlgRpt::Create(CWnd* parent) { return CDialog::Create(IDD_TORVANE_REPORT, parent); }

void CTorvaneDlgRpt::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PANE_BROWSER, m_browser);
  DDX_Control(dx, IDC_PANE_REPORT_REFRESH, m_buttonRefresh);
}

BOOL CTorvaneDlgRpt::OnInitDialog() {
  torvane::TranslateDialog(m_hWnd, {}, "TorvaneDlgRpt");
  CDialog::OnInitDialog();

  m_anchoring.dialog = m_hWnd;
  ::GetClientRect(m_hWnd, &m_anchoring.last_client);
  m_anchoring.AddControl(m_browser.m_hWnd, AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  m_anchoring.AddControl(m_buttonRefresh.m_hWnd, AnchorTop | AnchorRight);
  m_anchoring.AddControl(::GetDlgItem(m_hWnd, IDC_PANE_REPORT_DETAILS), AnchorTop | AnchorRight);

  m_tooltip.Create(this);
  m_tooltip.AddTool(&m_buttonRefresh, L"Refresh Report");
  m_buttonRefresh.SetBitmap(IDB_BUTTON_REFRESH, RGB(255, 0, 255));
  m_buttonRefresh.SetTextLayout(FALSE, TRUE, FALSE);
  m_buttonRefresh.Invalidate();
  return TRUE;
}

BOOL CTorvaneDlgRpt::PreTranslateMessage(MSG* msg) {
  m_tooltip.RelayEvent(msg);
  return CDialog::PreTranslateMessage(msg);
}

void CTorvaneDlgRpt::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (m_anchoring.dialog) m_anchoring.Reposition();
}

void CTorvaneDlgRpt::ShowReport(int job_no) {
  m_nJobNo = job_no;
  const std::string page = torvane::BuildReportPage(job_no);
  m_strPage = page.empty() ? CString(L"about:blank") : CString::FromUtf8(page);
  m_browser.Navigate(m_strPage);
}

void CTorvaneDlgRpt::OnRefresh() { ShowReport(m_nJobNo); }

void CTorvaneDlgRpt::OnDetailedReport() { torvane::SendPaneCommand(m_hWnd, ID_JOB_REPORT); }
