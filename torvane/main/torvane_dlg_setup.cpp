// The main window's chrome: menu icons, tray icon, status bar, toolbar, task bar, panes, splitters and anchoring.
#include "torvane/main/torvane_dlg.h"

#include "platform/ui/win_app.h"
#include "torvane/controls/menus/menu_items.h"
#include "torvane/controls/program_icons.h"
#include "torvane/core/program/product.h"
#include "torvane/translation/window_text.h"
#include "torvane/resource/resource.h"

namespace {

struct CommandIcon {
  const char* key;  // of the program index file's [Toolbar]
  int command;
};

constexpr CommandIcon kMenuIcons[] = {
    {"Job", ID_JOB_NEW},           {"Send", ID_JOB_SEND},           {"Pause", ID_JOB_PAUSE},
    {"Preview", ID_JOB_PREVIEW},   {"Resend", ID_JOB_RESEND},       {"Accounts", ID_TOOLS_ACCOUNTS},
    {"Recipients", ID_TOOLS_RECIPIENTS}, {"Inbox", ID_TOOLS_POP3},  {"Exclude", ID_TOOLS_EXCLUSION},
    {"Delete", ID_JOB_DELETE},     {"Hide", ID_MAIN_HIDE},          {"Quit", ID_MAIN_EXIT},
    {"Help", ID_HELP_TOPICS},      {"QuickStart", ID_HELP_QUICKSTART},
};

// Only command is read for a separator; its null key and text never reach the icon lookup or the
// UTF-8 conversion, because AddToolbarButtons tests command first.
struct ToolbarEntry {
  int command;  // 0: a separator
  const char* key;
  const char* text;  // English; the toolbar shows it translated
};

// The icon key need not match the menu's for the same command: ID_MAIN_EXIT is "Exit" here and
// "Quit" in kMenuIcons, so the two can show different pictures.
constexpr ToolbarEntry kToolbar[] = {
    {ID_JOB_NEW, "Job", "New"},
    {ID_JOB_SEND, "Send", "Send"},
    {ID_JOB_RESEND, "Resend", "Resend"},
    {ID_JOB_PAUSE, "Pause", "Pause"},
    {ID_JOB_PREVIEW, "Preview", "Preview"},
    {ID_JOB_REPORT, "Report", "Report"},
    {0, nullptr, nullptr},
    {ID_TOOLS_ACCOUNTS, "Accounts", "Accounts"},
    {ID_TOOLS_RECIPIENTS, "Recipients", "Recipients"},
    {0, nullptr, nullptr},
    {ID_TOOLS_POP3, "Inbox", "Inboxes"},
    {ID_TOOLS_EXCLUSION, "Exclude", "Exclude"},
    {0, nullptr, nullptr},
    {ID_MAIN_EXIT, "Exit", "Exit"},
};

constexpr int kToolbarImageSize = 32;

CRect ChildRect(CWnd* parent, UINT id) {
  CRect rect;
  if (HWND child = ::GetDlgItem(parent->m_hWnd, id)) {
    ::GetWindowRect(child, &rect);
    // GetWindowRect answers in screen coordinates, while MoveWindow places a child in its parent's
    // client coordinates.
    parent->ScreenToClient(&rect);
  }
  return rect;
}

}  // namespace

int CTorvaneDlg::SetupMenuIcons() {
  for (const CommandIcon& icon : kMenuIcons) {
    m_menuIcons.Add(CString::FromUtf8(torvane::ProgramIconFile(icon.key)), icon.command);
  }
  for (const CommandIcon& icon : kMenuIcons) {
    torvane::SetMenuCommandImage(icon.command, {m_menuIcons.images.m_hImageList, m_menuIcons.Find(icon.command)});
  }
  SetProp(torvane::kMenuXPProperty, reinterpret_cast<HANDLE>(1));
  HMENU menu = ::GetMenu(m_hWnd);
  // Translation comes before PrepareMenu because owner-drawn items draw the text kept at
  // preparation; the other way round they would go on showing English.
  if (menu) torvane::TranslateMenu(menu, "TorvaneMenu");
  // The property is read back, so if SetProp failed the menu is still translated but not prepared
  // for drawing.
  if (GetProp(torvane::kMenuXPProperty) && menu) {
    torvane::PrepareMenu(this, menu, TRUE);
    DrawMenuBar();
  }
  return 1;
}

// Only queues the records. It has to run before the toolbar's CreateBar, which makes its buttons
// from what is queued by then.
void CTorvaneDlg::AddToolbarButtons() {
  for (const ToolbarEntry& entry : kToolbar) {
    if (entry.command == 0) {
      m_chrome.m_wndToolbar.AddButton(0, nullptr, nullptr);
      continue;
    }
    const CString file = CString::FromUtf8(torvane::ProgramIconFile(entry.key));
    m_chrome.m_wndToolbar.AddButton(entry.command, file, CString::FromUtf8(entry.text));
  }
}

// Returns 0, or -1 when the task bar or a pane cannot be made. The order carries the layout: bars
// first, then the placeholders are measured, then the panes are made, and only then are window
// handles given to the splitters and the anchoring.
int CTorvaneDlg::SetupToolbarAndPanes() {
  m_chrome.Attach(this);
  m_chrome.m_wndTray.Create(CString::FromUtf8(torvane::ExpandPlaceholders("(%Software%)")), m_hIcon);

  m_chrome.m_wndStatusBar.CreateBar(this);
  CExtLed& led = m_chrome.m_wndStatusBar.Led();
  // The status bar's CreateBar leaves the LED dark; from here it is lit, with its own timer firing
  // every 1.5 seconds.
  led.m_bBlinking = 1;
  led.SetLed(CExtLed::kGreen, CExtLed::kLit, led.m_nExtraOffset);
  led.SetTimer(1, 1500);

  AddToolbarButtons();
  m_chrome.m_wndToolbar.CreateBar(this, kToolbarImageSize, kToolbarImageSize, 1);
  CToolBar& toolbar = m_chrome.m_wndToolbar;
  // The button is hidden by command id, not removed, so the positions and image indexes of the
  // others do not shift.
  toolbar.SendMessage(TB_HIDEBUTTON, ID_JOB_RESEND, TRUE);
  // The bars take their bands before the controls below them are measured.
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);

  const CRect splitter_rect = ChildRect(this, IDC_SPLITTER_PANES);
  CRect list_rect = ChildRect(this, IDC_JOB_LIST);
  // The list ends one pixel above the splitter and the panes start one below it: with a splitter
  // from 300 to 304, the list's bottom is 299 and the panes' top is 305.
  list_rect.bottom = splitter_rect.top - 1;
  m_listJobs.MoveWindow(&list_rect);
  if (m_chrome.CreateTaskBar(ChildRect(this, IDC_TASK_BAR_PLACE), [](CWnd* bar, UINT id) {
        return MakeTaskPane(bar, id);
      }) != 0) {
    return -1;
  }
  m_chrome.m_wndTaskBar.RecalcLayout();
  m_chrome.m_wndTaskBar.Invalidate();
  CRect pane_rect = ChildRect(this, IDC_PANE_PLACE);
  pane_rect.top = splitter_rect.bottom + 1;
  // Past this line all three panes exist, which the handles collected below rely on.
  if (CreatePanes(pane_rect) != 0) return -1;

  m_chrome.CreateSplitters();
  // The panes lie on the same rectangle, so the hidden ones are linked and anchored too; otherwise
  // a pane would appear at an outdated size when its tab is chosen.
  const HWND panes[] = {m_pPreviewPane->m_hWnd, m_pLogPane->m_hWnd, m_pReportPane->m_hWnd};
  CExtSplitterCtrl& across = m_chrome.m_wndSplitterA;
  CExtSplitterCtrl& down = m_chrome.m_wndSplitterB;
  // A splitter that could not be made is skipped here and in the anchoring, and the window works
  // without it.
  if (across.m_hWnd) {
    across.AddLinkedWindow(CExtSplitterCtrl::kBefore, m_listJobs.m_hWnd);
    for (HWND pane : panes) across.AddLinkedWindow(CExtSplitterCtrl::kAfter, pane);
  }
  if (down.m_hWnd) {
    down.AddLinkedWindow(CExtSplitterCtrl::kBefore, m_chrome.m_wndTaskBar.m_hWnd);
    down.AddLinkedWindow(CExtSplitterCtrl::kAfter, m_listJobs.m_hWnd);
    down.AddLinkedWindow(CExtSplitterCtrl::kAfter, m_tabPanes.m_hWnd);
    for (HWND pane : panes) down.AddLinkedWindow(CExtSplitterCtrl::kAfter, pane);
    // The horizontal splitter lies to the right of the vertical one, so it has to move and narrow
    // along with the list and the panes.
    if (across.m_hWnd) down.AddLinkedWindow(CExtSplitterCtrl::kAfter, across.m_hWnd);
  }

  ControlAnchoring& anchoring = m_chrome.m_anchoring;
  anchoring.AddControl(m_chrome.m_wndTaskBar.m_hWnd, AnchorTop | AnchorLeft | AnchorBottom);
  for (HWND pane : panes) anchoring.AddControl(pane, AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  // Without a bottom anchor the list keeps its height when the window grows; the extra height goes
  // to the panes, and the tabs follow the bottom edge.
  anchoring.AddControl(m_listJobs.m_hWnd, AnchorTop | AnchorLeft | AnchorRight);
  anchoring.AddControl(m_tabPanes.m_hWnd, AnchorLeft | AnchorRight | AnchorBottom);
  if (across.m_hWnd) anchoring.AddControl(across.m_hWnd, AnchorTop | AnchorLeft | AnchorRight);
  if (down.m_hWnd) anchoring.AddControl(down.m_hWnd, AnchorTop | AnchorLeft | AnchorBottom);

  RepositionBars(AFX_IDW_TOOLBAR, AFX_IDW_TOOLBAR, 0);
  return 0;
}
