#include "torvane/main/torvane_dlg.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/win_app.h"
#include "torvane/core/engine/send_engine.h"
#include "torvane/core/program/product.h"
#include "torvane/main/window_text.h"
#include "torvane/resource/resource.h"

namespace {

// The smallest client area the window can be sized to.
constexpr int kMinClientWidth = 690;
constexpr int kMinClientHeight = 500;

}  // namespace

BEGIN_MESSAGE_MAP(CTorvaneDlg, CDialog)
  ON_WM_CLOSE()
  ON_WM_QUERYDRAGICON()
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
  ON_COMMAND(ID_MAIN_EXIT, OnMainExit)
END_MESSAGE_MAP()

CTorvaneDlg::CTorvaneDlg(CWnd* parent)
    : CDialog(IDD_TORVANE_DIALOG, parent),
      m_hIcon(::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME))) {}

void CTorvaneDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PANE_PLACE, m_staticPanes);
  DDX_Control(dx, IDC_PANE_TABS, m_tabPanes);
  DDX_Control(dx, IDC_JOB_LIST, m_listJobs);
}

BOOL CTorvaneDlg::OnInitDialog() {
  torvane::TranslateDialog(m_hWnd, {}, "TorvaneDlg");
  CDialog::OnInitDialog();
  m_hAccel = ::LoadAcceleratorsW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAIN_ACCELERATOR));
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  if (HMENU menu = ::GetMenu(m_hWnd)) {
    torvane::TranslateMenu(menu, "TorvaneMenu", {});
    DrawMenuBar();
  }
  LayOutJobList();
  SetUpPaneTabs();
  SetUpJobList();
  ListStoredJobs();
  torvane::StartEngine(reinterpret_cast<platform::WindowHandle>(m_hWnd), 0);
  UpdateWindowTitle();
  return TRUE;
}

// The job list ends just above the splitter; the panes take the rest below it.
void CTorvaneDlg::LayOutJobList() {
  CWnd* splitter = GetDlgItem(IDC_SPLITTER_PANES);
  if (!splitter || !m_listJobs.m_hWnd) return;
  CRect list_rect;
  CRect splitter_rect;
  m_listJobs.GetWindowRect(&list_rect);
  ScreenToClient(&list_rect);
  splitter->GetWindowRect(&splitter_rect);
  ScreenToClient(&splitter_rect);
  list_rect.bottom = splitter_rect.top - 1;
  m_listJobs.MoveWindow(&list_rect);

  m_anchoring.dialog = m_hWnd;
  GetClientRect(&m_anchoring.last_client);
  m_anchoring.AddControl(m_listJobs.m_hWnd, AnchorTop | AnchorLeft | AnchorRight);
  m_anchoring.AddControl(m_tabPanes.m_hWnd, AnchorLeft | AnchorRight | AnchorBottom);
  m_anchoring.AddControl(splitter->m_hWnd, AnchorTop | AnchorLeft | AnchorRight);
  m_anchoring.AddControl(m_staticPanes.m_hWnd, AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  if (CWnd* task_place = GetDlgItem(IDC_TASK_BAR_PLACE)) {
    m_anchoring.AddControl(task_place->m_hWnd, AnchorTop | AnchorLeft | AnchorBottom);
  }
  if (CWnd* task_splitter = GetDlgItem(IDC_SPLITTER_TASKS)) {
    m_anchoring.AddControl(task_splitter->m_hWnd, AnchorTop | AnchorLeft | AnchorBottom);
  }
}

void CTorvaneDlg::SetUpPaneTabs() {
  m_tabPanes.ModifyStyle(0, TabButtonsWhenNeeded);
  m_tabPanes.RecalcLayout(custom_tab::TabLayoutFit, m_tabPanes.GetCurSel());
  m_tabPanes.Invalidate();
  m_tabPanes.ModifyStyle(0, TabEqualWidths);
  m_tabPanes.RecalcLayout(custom_tab::TabLayoutFit, m_tabPanes.GetCurSel());
  m_tabPanes.Invalidate();
  m_tabPanes.InsertItem(0, L"Message Preview", 0);
  m_tabPanes.InsertItem(1, L"Mailing Report", 1);
  m_tabPanes.InsertItem(2, L"System Logs", 2);
  m_tabPanes.SetCurSel(0);
}

void CTorvaneDlg::UpdateWindowTitle() {
  SetWindowText(CString::FromUtf8(torvane::GetProductString(torvane::kProductNameAndVersion)));
}

void CTorvaneDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (type != SIZE_MINIMIZED && m_anchoring.dialog) m_anchoring.Reposition();
}

void CTorvaneDlg::OnGetMinMaxInfo(MINMAXINFO* info) {
  CRect frame(0, 0, kMinClientWidth, kMinClientHeight);
  ::AdjustWindowRectEx(&frame, GetStyle(), ::GetMenu(m_hWnd) != nullptr, GetExStyle());
  info->ptMinTrackSize.x = frame.Width();
  info->ptMinTrackSize.y = frame.Height();
}

void CTorvaneDlg::OnMainExit() {
  torvane::StopEngine();
  EndDialog(IDOK);
}
