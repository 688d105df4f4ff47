/*
 * Keeps one notification icon alive through a hidden window that receives its callbacks, the
 * taskbar broadcast and the animation timer. All changes go through one shared record: a method
 * sets the flags for the fields it means to change, then NotifyShell passes the record on. The
 * hidden flag holds back icon updates and adding again, and the removed flag makes RemoveIcon
 * harmless to repeat. Create has to run first, since it fills the record and saves the full set of
 * flags.
 */
#include "torvane/controls/small/system_tray.h"

#include "platform/ui/win_app.h"


namespace {

// Explorer broadcasts this message when it creates the taskbar, for instance after a restart, when
// the earlier icons are gone.
const UINT WM_TASKBARCREATED = ::RegisterWindowMessageW(L"TaskbarCreated");

// Copies at most capacity - 1 characters and terminates.
template <size_t N>
void CopyCut(WCHAR (&to)[N], const WCHAR* from) {
  size_t i = 0;
  // A null source gives an empty string.
  for (; from && from[i] && i + 1 < N; ++i) to[i] = from[i];
  to[i] = 0;
}

OSVERSIONINFOW SystemVersion() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  ::GetVersionExW(&version);
#pragma GCC diagnostic pop
  return version;
}

}  // namespace

CExtSystemTray::CExtSystemTray() {
  const OSVERSIONINFOW version = SystemVersion();
  m_bShowBalloons = version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion > 4;
}

CExtSystemTray::~CExtSystemTray() {
  // Must come before the window is destroyed, because the shell finds the icon by window handle
  // and id.
  RemoveIcon();
  m_icons.clear();
  if (m_hWnd) DestroyWindow();
}

BOOL CExtSystemTray::Create(const WCHAR* tip, HICON icon) {
  m_bEnabled = SystemVersion().dwMajorVersion >= 4;
  if (!m_bEnabled) return FALSE;
  // A top-level popup with no parent, because broadcasts do not reach child or message-only
  // windows.
  if (!CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0)) return FALSE;
  m_tnd = NOTIFYICONDATAW{};
  m_tnd.cbSize = kRecordSize;
  m_tnd.hWnd = m_hWnd;
  m_tnd.uID = kIconId;
  m_tnd.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_tnd.uCallbackMessage = WM_TRAY_NOTIFY;
  m_tnd.hIcon = icon;
  CopyCut(m_tnd.szTip, tip);
  m_bHidden = FALSE;
  m_nSavedFlags = m_tnd.uFlags;
  const BOOL added = NotifyShell(NIM_ADD);
  // A failed add counts as already removed, so RemoveIcon then has nothing to do.
  m_bHidden = m_bRemoved = !added;
  return added;
}

BOOL CExtSystemTray::RemoveIcon() {
  if (!m_bEnabled || m_bRemoved) return TRUE;
  m_tnd.uFlags = 0;
  if (NotifyShell(NIM_DELETE)) m_bHidden = m_bRemoved = TRUE;
  return m_bRemoved;
}

BOOL CExtSystemTray::ShowBalloon(const WCHAR* title) {
  if (!m_bShowBalloons) return FALSE;
  // The shell reads just the fields named by the flags, so icon and tip stay as they are.
  m_tnd.uFlags = NIF_INFO;
  CopyCut(m_tnd.szInfo, L"Minimized here, click here to restore!");
  CopyCut(m_tnd.szInfoTitle, title ? title : L"");
  m_tnd.dwInfoFlags = NIIF_NONE;
  m_tnd.uTimeout = 10000;
  const BOOL shown = NotifyShell(NIM_MODIFY);
  m_tnd.szInfo[0] = 0;  // later changes must not show the balloon again
  return shown;
}

BOOL CExtSystemTray::NotifyShell(DWORD message) { return ::Shell_NotifyIconW(message, &m_tnd); }

CWnd* CExtSystemTray::MainWindow() const {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

LRESULT CExtSystemTray::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == m_tnd.uCallbackMessage && m_tnd.uCallbackMessage != 0) return OnTrayNotification(wparam, lparam);
  if (message == WM_TASKBARCREATED) {
    AddAgain();
    return 0;
  }
  if (message == WM_TIMER && wparam == m_nTimer && m_nTimer != 0) {
    // Rounds to whole seconds: with a duration of 3, 3499 ms counts as 3 and goes on, while 3500
    // ms counts as 4 and stops. A duration of 0 or less runs until StopAnimation is called.
    const auto elapsed = static_cast<int>((::GetTickCount64() - m_startTicks + 500) / 1000);
    if (m_nDuration > 0 && elapsed > m_nDuration) {
      StopAnimation();
    } else {
      StepAnimation();
    }
    return 0;
  }
  const LRESULT result = CWnd::WindowProc(message, wparam, lparam);
  if (message == WM_SETTINGCHANGE && wparam == SPI_SETWORKAREA) AddAgain();
  return result;
}

void CExtSystemTray::AddAgain() {
  if (m_bHidden) return;
  // Animation and balloon leave partial flags in the record; an icon added with those would lack
  // its callback or tip.
  m_tnd.uFlags = m_nSavedFlags;
  if (!NotifyShell(NIM_ADD)) m_bHidden = TRUE;
}

LRESULT CExtSystemTray::OnTrayNotification(WPARAM wparam, LPARAM lparam) {
  if (wparam != kIconId) return 0;
  CWnd* main = MainWindow();
  if (!main || !main->m_hWnd) return 0;
  switch (LOWORD(lparam)) {
    case WM_LBUTTONUP:
      // A left click toggles: a visible main window is hidden, otherwise it is restored if
      // minimised, shown and brought to the front.
      if (main->IsWindowVisible()) {
        main->ShowWindow(SW_HIDE);
        return 0;
      }
      if (main->GetStyle() & WS_MINIMIZE) ::ShowWindowAsync(main->m_hWnd, SW_RESTORE);
      if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);
      main->SetForegroundWindow();
      return 0;
    case WM_RBUTTONUP:
      if (main->GetStyle() & WS_MINIMIZE) ::ShowWindowAsync(main->m_hWnd, SW_RESTORE);
      main->SetForegroundWindow();
      // Sent rather than posted, so the main window has handled it before this returns.
      main->SendMessage(WM_TRAY_NOTIFY, 0, 0);
      return 0;
    default:
      return 1;
  }
}

void CExtSystemTray::StartAnimation(const std::vector<HICON>& icons, UINT interval, int seconds, HICON final_icon) {
  // Ends a running animation while its own final icon is still stored. The new icons are kept as
  // handles and are not destroyed here, so the caller must keep them valid while they are in use.
  StopAnimation();
  m_icons = icons;
  m_nIconIndex = 0;
  m_nDuration = seconds;
  m_hFinalIcon = final_icon;
  m_startTicks = ::GetTickCount64();
  if (m_hWnd && !m_icons.empty()) m_nTimer = SetTimer(kAnimationTimer, interval);
}

void CExtSystemTray::StepAnimation() {
  if (m_icons.empty()) return;
  // Advances before showing, so three icons appear in the order 1, 2, 0.
  m_nIconIndex = (m_nIconIndex + 1) % m_icons.size();
  if (!m_bEnabled) return;
  m_tnd.uFlags = NIF_ICON;
  m_tnd.hIcon = m_icons[m_nIconIndex];
  if (!m_bHidden) NotifyShell(NIM_MODIFY);
}

void CExtSystemTray::StopAnimation() {
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  if (m_hFinalIcon && m_bEnabled) {
    m_tnd.uFlags = NIF_ICON;
    m_tnd.hIcon = m_hFinalIcon;
    if (!m_bHidden) NotifyShell(NIM_MODIFY);
  }
  // Cleared so that a second stop does not set the icon again. Without a final icon the last frame
  // shown remains.
  m_hFinalIcon = nullptr;
}
