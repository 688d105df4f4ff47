/*
 * Runs the main window from set-up to tear-down and connects the panes, the job list, the
 * owner-drawn menus and the sending engine. OnInitDialog binds the controls first, then builds the
 * panes and the list, and starts the engine last, when there is a window and a log target to hand
 * over. The engine keeps raw window handles in a shared table, so OnDestroy and the destructor
 * clear them. Timers and the font thread started here are likewise ended before the window is
 * gone.
 */
#include "torvane/main/torvane_dlg.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/menu.h"
#include "platform/ui/win_app.h"
#include "platform/win32/posted_folding.h"
#include "torvane/controls/custom_tab_ctrl.h"
#include "torvane/controls/menu_items.h"
#include "torvane/core/engine/send_engine.h"
#include "torvane/core/program/product.h"
#include "torvane/core/program/settings.h"
#include "torvane/main/panes/torvane_dlg_job.h"
#include "torvane/main/panes/torvane_dlg_log.h"
#include "torvane/main/panes/torvane_dlg_rpt.h"
#include "torvane/main/window_text.h"
#include "torvane/resource/resource.h"

namespace {

// The smallest client area the window can be sized to.
constexpr int kMinClientWidth = 690;
// Client sizes without frame, caption or menu; OnGetMinMaxInfo adds those.
constexpr int kMinClientHeight = 500;

}  // namespace

BEGIN_MESSAGE_MAP(CTorvaneDlg, CDialog)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_PAINT()
  ON_WM_SYSCOMMAND()
  ON_WM_QUERYDRAGICON()
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
  ON_WM_TIMER()
  ON_WM_INITMENUPOPUP()
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
  ON_WM_MENUCHAR()
  ON_WM_HELPINFO()
  ON_COMMAND(ID_MAIN_EXIT, OnMainExit)
  ON_COMMAND(ID_MAIN_HIDE, OnMainHide)
  ON_COMMAND(ID_TRAY_SHOWHIDE, OnTrayShowHide)
  ON_COMMAND(ID_JOB_DELETE, OnJobDelete)
  ON_COMMAND(ID_JOB_SEND, OnJobSend)
  ON_COMMAND(ID_JOB_PAUSE, OnJobPause)
  ON_COMMAND(ID_JOB_RESET, OnJobReset)
  ON_COMMAND(ID_JOB_CLONE, OnJobClone)
  ON_COMMAND(ID_JOB_RESEND, OnJobResend)
  ON_COMMAND(ID_HELP_TOPICS, OnHelpTopics)
  ON_COMMAND(ID_HELP_QUICKSTART, OnHelpQuickStart)
  ON_COMMAND(ID_PANE_SWITCH, OnPaneSwitch)
  ON_UPDATE_COMMAND_UI(ID_JOB_COMPOSE, OnUpdateJobCommand)
  ON_UPDATE_COMMAND_UI(ID_JOB_PREVIEW, OnUpdateJobCommand)
  ON_UPDATE_COMMAND_UI(ID_JOB_CLONE, OnUpdateJobCommand)
  ON_UPDATE_COMMAND_UI(ID_JOB_DELETE, OnUpdateJobCommand)
  ON_UPDATE_COMMAND_UI(ID_JOB_SEND, OnUpdateJobCommand)
  ON_UPDATE_COMMAND_UI(ID_JOB_RESEND, OnUpdateJobCommand)
  ON_UPDATE_COMMAND_UI(ID_JOB_PAUSE, OnUpdateJobCommand)
  ON_UPDATE_COMMAND_UI(ID_JOB_RESET, OnUpdateJobCommand)
  ON_NOTIFY(NM_DBLCLK, IDC_JOB_LIST, OnJobListDblClk)
  ON_NOTIFY(NM_CLICK, IDC_JOB_LIST, OnJobListClick)
  ON_NOTIFY(NM_RCLICK, IDC_JOB_LIST, OnJobListRClick)
  ON_NOTIFY(LVN_KEYDOWN, IDC_JOB_LIST, OnJobListKeyDown)
  ON_NOTIFY(TabNotifySelChanged, IDC_PANE_TABS, OnPaneTabChanged)
  // The commands that open a window.
  ON_COMMAND(ID_JOB_NEW, OnJobNew)
  ON_COMMAND(ID_JOB_COMPOSE, OnJobCompose)
  ON_COMMAND(ID_JOB_PREVIEW, OnJobPreview)
  ON_COMMAND(ID_JOB_REPORT, OnJobReport)
  ON_COMMAND(ID_TOOLS_ACCOUNTS, OnToolsAccounts)
  ON_COMMAND(ID_TOOLS_RECIPIENTS, OnToolsRecipients)
  ON_COMMAND(ID_TOOLS_EXCLUSION, OnToolsExclusion)
  ON_COMMAND(ID_TOOLS_MERGEFIELDS, OnToolsMergeFields)
  ON_COMMAND(ID_TOOLS_POP3, OnToolsPop3)
  ON_COMMAND(ID_ACCOUNT_NEW, OnAccountNew)
  ON_COMMAND(ID_LIST_NEW, OnListNew)
  ON_COMMAND(ID_TOOLS_SETTINGS, OnToolsSettings)
  ON_COMMAND(ID_HELP_ABOUT, OnHelpAbout)
END_MESSAGE_MAP()

CTorvaneDlg::CTorvaneDlg(CWnd* parent)
    : CDialog(IDD_TORVANE_DIALOG, parent),
      m_hIcon(::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME))) {}

CTorvaneDlg::~CTorvaneDlg() {
  // The engine must not post to a window that is gone or, worse, a new window that got its handle.
  if (m_engineStarted) {
    // The members, the log relay among them, are destroyed after this body, so the log handle is
    // withdrawn while its target still exists. OnDestroy has normally cleared the main window
    // already; storing 0 twice does no harm.
    torvane::EngineTable().main_window.store(0);
    torvane::EngineTable().log_edit.store(0);
  }
}

void CTorvaneDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PANE_PLACE, m_staticPanes);
  DDX_Control(dx, IDC_PANE_TABS, m_tabPanes);
  DDX_Control(dx, IDC_JOB_LIST, m_listJobs);
}

BOOL CTorvaneDlg::OnInitDialog() {
  torvane::TranslateDialog(m_hWnd, {}, "TorvaneDlg");
  // The base call runs DoDataExchange, which attaches the tab and list members. The set-up steps
  // below use them and must stay after it.
  CDialog::OnInitDialog();
  // Works on a thread of its own from here on; OnDestroy joins it.
  m_fontEnumeration.Start(m_hWnd);
  m_hAccel = ::LoadAcceleratorsW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAIN_ACCELERATOR));
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  SetupMenuIcons();
  SetupToolbarAndPanes();
  LoadTaskPaneText();
  SetUpPaneTabs();
  SetUpJobList();
  ListStoredJobs();
  // Each worker posts a message sent after every message; the window needs only one at a time to look again.
  platform::win32::FoldPostedMessages(m_hWnd, torvane::WM_JOB_MESSAGE_SENT);
  // Comes after the panes, since the log pane's edit is the fallback target, and after the
  // folding, so that the first workers' messages are already folded.
  EnsureEngineStarted();
  UpdateWindowTitle();
  // Timer messages need the message loop, so this work waits until the dialog is up.
  SetTimer(IDT_FIRST_RUN, 1000);
  return TRUE;
}

int CTorvaneDlg::OnCreate(LPCREATESTRUCTW create) {
  if (CDialog::OnCreate(create) == -1) return -1;
  return 0;
}

void CTorvaneDlg::OnDestroy() {
  KillTimer(IDT_ENGINE_REFRESH);
  KillTimer(IDT_LOG_RELAY);
  m_refreshTimerRunning = false;
  // Withdrawn while the handle is still valid, so that workers stop posting before the window is
  // destroyed.
  if (m_engineStarted) torvane::EngineTable().main_window.store(0);
  platform::win32::StopFoldingPostedMessages(m_hWnd);
  // The menus must not draw from the image list that goes with the window.
  for (int command : m_menuIcons.keys) torvane::SetMenuCommandImage(command, {});
  // The thread draws on this window's device context.
  m_fontEnumeration.Join();
  CDialog::OnDestroy();
}

void CTorvaneDlg::SetUpPaneTabs() {
  // Both styles are set while the control has no tabs, so the tabs inserted below get them from
  // the start. The layout is recalculated after each change of style.
  m_tabPanes.ModifyStyle(0, TabButtonsWhenNeeded);
  m_tabPanes.RecalcLayout(custom_tab::TabLayoutFit, m_tabPanes.GetCurSel());
  m_tabPanes.Invalidate();
  m_tabPanes.ModifyStyle(0, TabEqualWidths);
  m_tabPanes.RecalcLayout(custom_tab::TabLayoutFit, m_tabPanes.GetCurSel());
  m_tabPanes.Invalidate();
  m_tabPanes.InsertItem(0, L"Message Preview", kPreviewPane);
  m_tabPanes.InsertItem(1, L"Mailing Report", kReportPane);
  m_tabPanes.InsertItem(2, L"System Logs", kLogPane);
  m_tabPanes.SetCurSel(0);
}

void CTorvaneDlg::UpdateWindowTitle() {
  SetWindowText(CString::FromUtf8(torvane::GetProductString(torvane::kProductNameAndVersion)));
}

void CTorvaneDlg::EnsureEngineStarted() {
  // Repeated calls do nothing once the engine runs. After a failed start the flag stays false, and
  // the next call tries again.
  if (m_engineStarted) return;
  // The log goes to the relay in memory, which no worker waits for; to the pane's edit when it cannot be made.
  const HWND log = m_logRelay.Start() ? m_logRelay.Edit() : LogEditWindow();
  m_engineStarted = torvane::StartEngine(reinterpret_cast<platform::WindowHandle>(m_hWnd),
                                         reinterpret_cast<platform::WindowHandle>(log)) != 0;
  // The relay's text has to be fetched by timer. An engine that writes straight into the pane's
  // edit needs none.
  if (m_engineStarted && log == m_logRelay.Edit()) SetTimer(IDT_LOG_RELAY, kLogRelayMs);
}

void CTorvaneDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // A minimized window has no useful client area; laying out for it would squeeze the panes.
  if (type == SIZE_MINIMIZED) return;
  // Size messages also arrive during creation, before the anchoring has a dialog to work on.
  if (m_chrome.m_anchoring.dialog) m_chrome.m_anchoring.Reposition();
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
}

void CTorvaneDlg::OnGetMinMaxInfo(MINMAXINFO* info) {
  CRect frame(0, 0, kMinClientWidth, kMinClientHeight);
  ::AdjustWindowRectEx(&frame, GetStyle(), ::GetMenu(m_hWnd) != nullptr, GetExStyle());
  // The adjusted rectangle starts at negative coordinates, so its width counts, not its right
  // edge: with borders of 8 pixels it runs from -8 to 698, 706 wide.
  info->ptMinTrackSize.x = frame.Width();
  info->ptMinTrackSize.y = frame.Height();
}

void CTorvaneDlg::OnPaint() {
  if (m_firstPaint) {
    m_firstPaint = false;
    if (torvane::ReadSetting(torvane::kSettingAutoMinimize) != 0) {
      // Posted, not sent, so that this paint is finished before the window hides. The flag keeps
      // later paints from hiding it again.
      PostMessage(WM_COMMAND, ID_MAIN_HIDE);
    }
  }
  if (!IsIconic()) {
    // The default handling validates the painted area; without it the system would keep sending
    // paint messages.
    Default();
    return;
  }
  CPaintDC dc(this);
  // The icon is drawn by hand on a cleared background, centred: a 36 pixel client with a 32 pixel
  // icon gives an offset of (36 - 32 + 1) / 2 = 2.
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()));
  CRect client;
  GetClientRect(&client);
  const int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
  ::DrawIcon(dc.GetSafeHdc(), (client.Width() - cx + 1) / 2, (client.Height() - cy + 1) / 2, m_hIcon);
}

void CTorvaneDlg::OnSysCommand(UINT id, LPARAM) {
  // The system uses the low four bits of the command itself, so they are masked off before
  // comparing: 0xF063 still means SC_CLOSE (0xF060).
  if ((id & 0xFFF0) == SC_CLOSE) {
    OnMainExit();
    return;
  }
  Default();
}

void CTorvaneDlg::OnInitMenuPopup(CMenu* popup, UINT index, BOOL system_menu) {
  CDialog::OnInitMenuPopup(popup, index, system_menu);
  // Menus are prepared each time they open, and only with the property set on this window; the
  // system menu is left as it is.
  if (!system_menu && popup && GetProp(torvane::kMenuXPProperty)) torvane::PrepareMenu(this, popup->m_hMenu, FALSE);
}

void CTorvaneDlg::OnMeasureItem(int id, MEASUREITEMSTRUCT* measure) {
  // Menu items and owner-drawn controls share this message: what the menu code does not claim goes
  // to the base class. OnDrawItem divides the work the same way.
  if (!torvane::MeasureMenuItem(measure)) CDialog::OnMeasureItem(id, measure);
}

void CTorvaneDlg::OnDrawItem(int id, DRAWITEMSTRUCT* draw) {
  if (!torvane::DrawMenuItem(draw, this)) CDialog::OnDrawItem(id, draw);
}

LRESULT CTorvaneDlg::OnMenuChar(UINT character, UINT flags, CMenu* menu) {
  // The system cannot match a typed letter against owner-drawn items, so the menu code looks for
  // the item itself.
  if (menu && torvane::IsMenuOwnerDrawn(menu->m_hMenu)) return torvane::HandleMenuChar(menu->m_hMenu, character, flags);
  return CDialog::OnMenuChar(character, flags, menu);
}
