// The main window's panes: the task pane in the task bar, and the preview, report and log panes below the job list.
#include "torvane/main/torvane_dlg.h"

#include "torvane/main/panes/torvane_dlg_job.h"
#include "torvane/main/panes/torvane_dlg_left.h"
#include "torvane/main/panes/torvane_dlg_log.h"
#include "torvane/main/panes/torvane_dlg_rpt.h"
#include "torvane/resource/resource.h"

namespace {

constexpr UINT kPreviewPaneId = 3021, kReportPaneId = 3022, kLogPaneId = 3023;

// Makes the pane as a child of parent on rect with its id; false when it cannot be made.
template <class Pane>
bool PlacePane(Pane& pane, CWnd* parent, const CRect& rect, UINT id, bool shown) {
  if (!pane.Create(parent)) return false;
  pane.SetDlgCtrlID(static_cast<int>(id));
  pane.MoveWindow(&rect);
  pane.ShowWindow(shown ? SW_SHOW : SW_HIDE);
  return true;
}

}  // namespace

std::unique_ptr<CWnd> CTorvaneDlg::MakeTaskPane(CWnd* bar, UINT id) {
  auto pane = std::make_unique<CTorvaneDlgLeft>();
  if (!pane->Create(bar)) return nullptr;
  pane->SetDlgCtrlID(static_cast<int>(id));
  return pane;
}

int CTorvaneDlg::CreatePanes(const CRect& rect) {
  m_pPreviewPane = std::make_unique<CTorvaneDlgJob>();
  if (!PlacePane(*m_pPreviewPane, this, rect, kPreviewPaneId, true)) return -1;
  m_pReportPane = std::make_unique<CTorvaneDlgRpt>();
  if (!PlacePane(*m_pReportPane, this, rect, kReportPaneId, false)) return -1;
  m_pLogPane = std::make_unique<CTorvaneDlgLog>();
  if (!PlacePane(*m_pLogPane, this, rect, kLogPaneId, false)) return -1;
  m_pLogPane->SetOnClear([this] { m_logRelay.Clear(); });
  return 0;
}

void CTorvaneDlg::ShowJobInPanes(int job_no, bool workers_live) {
  if (m_pPreviewPane && m_pPreviewPane->m_hWnd) m_pPreviewPane->ShowJob(job_no, workers_live);
  // A hidden report pane is left alone: choosing its tab builds its page, and while a job sends the page would be built
  // from the whole report at every refresh for no one to see.
  if (m_pReportPane && m_pReportPane->m_hWnd && (m_pReportPane->GetStyle() & WS_VISIBLE)) {
    m_pReportPane->ShowReport(job_no);
  }
  if (m_pLogPane && m_pLogPane->m_hWnd) m_pLogPane->ShowJob(job_no);
}

void CTorvaneDlg::ShowReportInPane(int job_no) {
  if (m_pReportPane && m_pReportPane->m_hWnd) m_pReportPane->ShowReport(job_no);
}

void CTorvaneDlg::LoadTaskPaneText() {
  if (auto* pane = dynamic_cast<CTorvaneDlgLeft*>(m_chrome.m_pTaskPane.get()); pane && pane->m_hWnd) {
    pane->LoadTaskText(L"TorvaneDlgLeft2");
  }
}

HWND CTorvaneDlg::LogEditWindow() const {
  return m_pLogPane && m_pLogPane->m_hWnd ? m_pLogPane->LogEdit().m_hWnd : nullptr;
}
