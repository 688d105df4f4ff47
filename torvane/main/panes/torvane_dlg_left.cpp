/*
 * Sets up a pane of two HTML texts, tasks and tips, each loaded from its own section of the
 * language file. LinkToMainWindow gives each text the window that receives its WM_HTML_LINK
 * messages before the text is first loaded. After that, LoadTaskText swaps the task text and
 * ShowTips shows or hides the tips box, neither touching the link target.
 */
#include "torvane/main/panes/torvane_dlg_left.h"

#include "platform/ui/data_exchange.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/settings.h"
#include "torvane/main/panes/pane_support.h"
#include "torvane/resource/resource.h"

namespace {

// Names both the dialog's language section and the text first loaded into the task box;
// LoadTaskText later replaces only the latter.
constexpr char kFirstSection[] = "TorvaneDlgLeft1";
constexpr WCHAR kTipsSection[] = L"TorvaneDlgTips";

constexpr int kSolidFill = 0;
constexpr int kVerticalGradient = 2;
// Used for the task page's gradient and for the dialog's background brush; the two must stay
// equal, or a visible edge appears between them.
constexpr COLORREF kPaneColour = RGB(221, 231, 248);
constexpr COLORREF kNoteColour = RGB(255, 255, 225);

CString LanguageFile() { return CString::FromUtf8(torvane::LanguageFilePath()); }

}  // namespace

BEGIN_MESSAGE_MAP(CTorvaneDlgLeft, CPaneDialog)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CTorvaneDlgLeft::CTorvaneDlgLeft(CWnd* parent) : CPaneDialog(IDD_TORVANE_LEFT, parent) {
  SetLanguageSection(kFirstSection);
}

void CTorvaneDlgLeft::DoDataExchange(CDataExchange* dx) {
  CPaneDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PANE_TASKS, m_htmlTasks);
  DDX_Control(dx, IDC_PANE_TIPS, m_htmlTips);
}

BOOL CTorvaneDlgLeft::OnInitDialog() {
  CPaneDialog::OnInitDialog();

  // A light page under the tasks, the tips on a note of their own.
  m_htmlTasks.SetMargins(5, 8);
  m_htmlTasks.SetBackground(2, kVerticalGradient, RGB(255, 255, 255), RGB(255, 255, 255), kPaneColour);
  m_htmlTips.SetMargins(6, 6);
  m_htmlTips.SetBackground(2, kSolidFill, kNoteColour, kNoteColour, kNoteColour);
  m_htmlTips.SetFrame(RGB(190, 180, 140), 1, 1);

  LinkToMainWindow(m_htmlTasks);
  m_htmlTasks.LoadIniText(CString::FromUtf8(kFirstSection), LanguageFile(), TRUE);
  LinkToMainWindow(m_htmlTips);
  m_htmlTips.LoadIniText(kTipsSection, LanguageFile(), TRUE);
  // The pane reads the setting only here, so a later change reaches it through ShowTips.
  ShowTips(torvane::ReadSetting(torvane::kSettingTipsOfTheDay) != 0);

  Anchor(m_htmlTasks.m_hWnd, AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  // Without AnchorTop the tips box keeps its height and moves with the bottom edge, while the task
  // page takes up the change in height.
  Anchor(m_htmlTips.m_hWnd, AnchorLeft | AnchorRight | AnchorBottom);
  return TRUE;
}

// The links' verbs are the main window's; a pane shown on its own keeps them to itself.
void CTorvaneDlgLeft::LinkToMainWindow(CPPHtmlStatic& text) {
  // The target is chosen once, while the pane is initialised, so the application's main window
  // must be set by then for the links to reach it.
  HWND main = torvane::ApplicationMainWindow();
  HWND target = main ? main : m_hWnd;
  text.Drawer().link_window = {reinterpret_cast<std::uintptr_t>(target), WM_HTML_LINK, 0};
}

void CTorvaneDlgLeft::LoadTaskText(const CString& section) { m_htmlTasks.LoadIniText(section, LanguageFile(), TRUE); }

void CTorvaneDlgLeft::ShowTips(BOOL show) { m_htmlTips.ShowWindow(show ? SW_SHOW : SW_HIDE); }

// Around the tips box the pane goes on in the colour the task page ends in.
HBRUSH CTorvaneDlgLeft::OnCtlColor(CDC* dc, CWnd* window, UINT ctl_color) {
  if (ctl_color != CTLCOLOR_DLG) return CPaneDialog::OnCtlColor(dc, window, ctl_color);
  // Made on first use and kept in a member: Windows paints with the returned brush but does not
  // take ownership, so it has to outlive this call.
  if (!m_brushPane.m_hObject) m_brushPane.CreateSolidBrush(kPaneColour);
  return static_cast<HBRUSH>(m_brushPane.m_hObject);
}
