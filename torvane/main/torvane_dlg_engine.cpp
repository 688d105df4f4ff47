// What reaches the main window from outside its menus: the engine's progress, the splitters, the tray icon and the
// HTML links; its timers; the accelerators; hiding to the tray and the exit prompt.
#include "torvane/main/torvane_dlg.h"

#include "platform/ui/win_app.h"
#include "platform/win32/posted_folding.h"
#include "torvane/core/engine/send_engine.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/program/product.h"
#include "torvane/core/program/settings.h"
#include "torvane/main/dlg_close.h"
#include "torvane/translation/window_text.h"
#include "torvane/resource/resource.h"

#include <algorithm>
#include <shellapi.h>

namespace {

constexpr UINT WM_HTML_LINK = 0x8063;

void OpenFolder(const std::string& folder) {
  ::ShellExecuteW(nullptr, L"open", CString::FromUtf8(folder), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

LRESULT CTorvaneDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  const int job_no = static_cast<int>(wparam);
  switch (message) {
    case WM_SPLITTER_MOVED:
      m_chrome.m_anchoring.CaptureRects();
      if (m_chrome.m_pTaskPane && m_chrome.m_pTaskPane->m_hWnd) {
        m_chrome.m_pTaskPane->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      }
      break;
    case WM_TRAY_NOTIFY:
      ShowTrayMenu();
      break;
    // Progress: each worker reports every message, its posts folded until the refresh looked at the job; the row
    // follows at the refresh pace, not at the engine's.
    case torvane::WM_JOB_REPORT_BUILT:
    case torvane::WM_JOB_WORKER_DONE:
    case torvane::WM_JOB_MESSAGE_SENT:
      MarkJobDirty(job_no);
      break;
    case torvane::WM_JOB_STARTED:
      if (static_cast<int>(lparam) == kRemoveRow) {
        std::erase(m_dirtyJobs, job_no);
        TakeJobProgress(job_no);
      }
      RefreshJobRow(job_no, static_cast<int>(lparam), FALSE);
      break;
    case WM_HTML_LINK:
      OnHtmlLink(reinterpret_cast<const WCHAR*>(wparam));
      break;
    default:
      break;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

void CTorvaneDlg::MarkJobDirty(int job_no) {
  if (std::find(m_dirtyJobs.begin(), m_dirtyJobs.end(), job_no) == m_dirtyJobs.end()) m_dirtyJobs.push_back(job_no);
  if (!m_refreshTimerRunning) m_refreshTimerRunning = SetTimer(IDT_ENGINE_REFRESH, kEngineRefreshMs) != 0;
  // Without a tick to look at the job, its next progress must come through.
  if (!m_refreshTimerRunning) TakeJobProgress(job_no);
}

// The job's progress posts are folded from its first one until the window looks at the job (platform/win32/
// posted_folding.h): looking after this reads everything stored before a post that was folded.
void CTorvaneDlg::TakeJobProgress(int job_no) {
  platform::win32::PostedMessageTaken(m_hWnd, torvane::WM_JOB_MESSAGE_SENT, static_cast<WPARAM>(job_no), 0);
}

// The rows of the jobs heard from are filled from the totals the engine keeps; the panes, the job buttons and the
// status bar follow only when the job is the selected one, so another sending job does not pull them away.
void CTorvaneDlg::RefreshDirtyJobs() {
  std::vector<int> jobs;
  jobs.swap(m_dirtyJobs);
  const int selected = SelectedJob();
  for (int job_no : jobs) {
    TakeJobProgress(job_no);
    if (job_no == selected || job_no == m_shownJob) {
      RefreshShownJobOnTick(job_no);
      continue;
    }
    // Only the row: RefreshJobRow would show this job in the panes.
    const int row = m_listJobs.FindItemByData(static_cast<std::uint32_t>(job_no));
    torvane::JobRecord job;
    if (row >= 0 && torvane::LoadJob(job_no, &job)) FillJobRow(row, job);
  }
}

void CTorvaneDlg::OnTimer(UINT_PTR id) {
  switch (id) {
    case IDT_ENGINE_REFRESH:
      RefreshDirtyJobs();
      if (m_dirtyJobs.empty()) {
        KillTimer(IDT_ENGINE_REFRESH);
        m_refreshTimerRunning = false;
      }
      break;
    case IDT_LOG_RELAY:
      // Only into a shown pane: a 16 KB text laid out again three times a second for no one held the window up.
      if (m_pLogPane && m_pLogPane->m_hWnd && (m_pLogPane->GetStyle() & WS_VISIBLE)) {
        m_logRelay.CopyInto(LogEditWindow());
      }
      break;
    case IDT_JOBLIST_KEYNAV:
      RefreshJobRow(SelectedJob(), kFillRow, TRUE);
      m_keyNavPending = 0;
      KillTimer(IDT_JOBLIST_KEYNAV);
      break;
    case IDT_FIRST_RUN:
      if (torvane::ReadSetting(torvane::kSettingSetup) == 0) {
        PostMessage(WM_COMMAND, ID_JOB_NEW);
        torvane::WriteSetting(torvane::kSettingSetup, 1);
        KillTimer(IDT_FIRST_RUN);
      }
      break;
    default:
      break;
  }
  Default();
}

BOOL CTorvaneDlg::PreTranslateMessage(MSG* msg) {
  if (m_hAccel && ::TranslateAcceleratorW(m_hWnd, m_hAccel, msg)) return TRUE;
  CExtStatusControlBar& status = m_chrome.m_wndStatusBar;
  if (msg->message == WM_LBUTTONDBLCLK && status.m_hWnd && msg->hwnd == status.m_hWnd) {
    CRect clock;
    status.GetItemRect(CTorvaneStatusBar::kClockPane, &clock);
    const POINT at{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
    if (clock.PtInRect(at)) {
      const bool data_folder = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
      OpenFolder(data_folder ? torvane::DataPath("") : torvane::ProgramPath(""));
    }
  }
  return CDialog::PreTranslateMessage(msg);
}

void CTorvaneDlg::OnMainHide() {
  SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
  m_chrome.m_wndTray.ShowBalloon(CString::FromUtf8(torvane::ExpandPlaceholders("(%Software%)")));
  ShowWindow(SW_HIDE);
}

void CTorvaneDlg::OnTrayShowHide() {
  if (IsWindowVisible()) {
    ShowWindow(SW_HIDE);
    return;
  }
  if (IsIconic()) ::ShowWindowAsync(m_hWnd, SW_RESTORE);
  CWinApp* app = AfxGetApp();
  CWnd* main = app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd ? app->m_pMainWnd : this;
  if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);
  ::SetForegroundWindow(m_hWnd);
}

void CTorvaneDlg::OnMainExit() {
  CDlgClose prompt(this);
  if (prompt.DoModal() != IDOK) return;
  if (prompt.m_nChoice == CDlgClose::kExit) {
    torvane::StopEngine();
    EndDialog(IDOK);
  }
  OnMainHide();
}

void CTorvaneDlg::ShowTrayMenu() {
  HMENU menu = ::LoadMenuW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_TRAY_MENU));
  if (!menu) return;
  torvane::TranslateMenu(menu, "TorvaneMenu");
  HMENU popup = ::GetSubMenu(menu, 0);
  // The product's name in the items.
  for (int position = 0; position < ::GetMenuItemCount(popup); ++position) {
    WCHAR text[256] = {};
    if (::GetMenuStringW(popup, position, text, 256, MF_BYPOSITION) <= 0) continue;
    const CString expanded = CString::FromUtf8(torvane::ExpandPlaceholders(CString(text).ToUtf8()));
    ::ModifyMenuW(popup, position, MF_BYPOSITION | MF_STRING, ::GetMenuItemID(popup, position), expanded);
  }
  POINT at{};
  ::GetCursorPos(&at);
  ::SetForegroundWindow(m_hWnd);
  ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
  ::DestroyMenu(menu);
}

void CTorvaneDlg::OnHtmlLink(const WCHAR* text) {
  if (!text || !*text) return;
  const CString verb = text;
  struct Command {
    const WCHAR* verb;
    UINT command;
  };
  static const Command kCommands[] = {{L"NewJob", ID_JOB_NEW},
                                      {L"NewAccount", ID_ACCOUNT_NEW},
                                      {L"NewList", ID_LIST_NEW},
                                      {L"MergeFields", ID_TOOLS_MERGEFIELDS},
                                      {L"Settings", ID_TOOLS_SETTINGS}};
  for (const Command& command : kCommands) {
    if (verb.CompareNoCase(command.verb) == 0) {
      SendMessage(WM_COMMAND, command.command);
      return;
    }
  }
  struct Page {
    const WCHAR* verb;
    const char* page;
  };
  static const Page kPages[] = {
      {L"website", "Home"}, {L"support", "support"}, {L"mailto", "mailto"}, {L"quickstart", "quickstart"}};
  for (const Page& page : kPages) {
    if (verb.CompareNoCase(page.verb) == 0) {
      torvane::OpenProductPage(page.page);
      return;
    }
  }
  if (verb.CompareNoCase(L"NextTips") == 0) {
    ShowNextTip();
  } else if (verb.CompareNoCase(L"NewPop3") == 0) {
    OnNewPop3Mailbox();
  } else if (verb.CompareNoCase(L"TextFileExample") == 0) {
    OpenFolder(torvane::ProgramPath("example.txt", "resource"));
  }
}
