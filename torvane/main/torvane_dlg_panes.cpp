// The seam between the main window and its panes: the one file that knows which windows the task pane and the
// preview, report and log panes are. Until the pane classes are placed here, each pane is a plain child window,
// so the layout, the splitters, the anchoring and the pane switching work and are tested already.
#include "torvane/main/torvane_dlg.h"

#include "torvane/resource/resource.h"

namespace {

constexpr UINT kPreviewPaneId = 3021, kReportPaneId = 3022, kLogPaneId = 3023;

std::unique_ptr<CWnd> MakePlainPane(CWnd* parent, const CRect& rect, UINT id, bool visible) {
  auto pane = std::make_unique<CWnd>();
  const DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
  if (!pane->CreateEx(WS_EX_CLIENTEDGE, L"STATIC", L"", style, rect, parent, id)) return nullptr;
  return pane;
}

}  // namespace

std::unique_ptr<CWnd> CTorvaneDlg::MakeTaskPane(CWnd* bar, UINT id) {
  auto pane = std::make_unique<CWnd>();
  if (!pane->CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), bar, id)) return nullptr;
  return pane;
}

int CTorvaneDlg::CreatePanes(const CRect& rect) {
  m_pPreviewPane = MakePlainPane(this, rect, kPreviewPaneId, true);
  if (!m_pPreviewPane) return -1;
  m_pReportPane = MakePlainPane(this, rect, kReportPaneId, false);
  if (!m_pReportPane) return -1;
  m_pLogPane = MakePlainPane(this, rect, kLogPaneId, false);
  if (!m_pLogPane) return -1;
  return 0;
}

void CTorvaneDlg::ShowJobInPanes(int /*job_no*/) {}

HWND CTorvaneDlg::LogEditWindow() const { return nullptr; }
