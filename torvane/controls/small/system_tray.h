// CExtSystemTray: the program's icon in the notification area, with a hidden window for the icon's mouse messages.
// A left click hides or brings back the main window; a right click brings it back and asks it for its tray menu
// (WM_TRAY_NOTIFY). It shows the "minimised here" balloon and puts the icon back when the taskbar is re-created.
#pragma once

#include "platform/ui/wnd.h"

#include <shellapi.h>

#include <vector>

inline constexpr UINT WM_TRAY_NOTIFY = 0x8000;

class CExtSystemTray : public CWnd {
 public:
  CExtSystemTray();
  ~CExtSystemTray() override;

  BOOL Create(const WCHAR* tip, HICON icon);
  BOOL RemoveIcon();
  BOOL ShowBalloon(const WCHAR* title);
  void StepAnimation();
  void StopAnimation();
  virtual LRESULT OnTrayNotification(WPARAM wparam, LPARAM lparam);
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // The animation's icons (owned by the caller), its duration in seconds (0: endless) and the icon put back at the
  // end; StartAnimation steps every interval milliseconds.
  void StartAnimation(const std::vector<HICON>& icons, UINT interval, int seconds, HICON final_icon);

  const NOTIFYICONDATAW& IconData() const { return m_tnd; }
  BOOL IsEnabled() const { return m_bEnabled; }
  BOOL IsHidden() const { return m_bHidden; }
  BOOL IsRemoved() const { return m_bRemoved; }

  // The record's size: the form that ends with the item's GUID, for this build's pointer size (it keeps balloons).
  static constexpr DWORD kRecordSize = NOTIFYICONDATAW_V3_SIZE;
  static constexpr UINT kIconId = 1;
  static constexpr UINT_PTR kAnimationTimer = 0x7A1;

 protected:
  // Hands the record to the shell; tests replace it to see what the shell would get.
  virtual BOOL NotifyShell(DWORD message);
  // The window the icon stands for: the application's main window.
  virtual CWnd* MainWindow() const;

 private:
  void AddAgain();

  NOTIFYICONDATAW m_tnd{};
  BOOL m_bEnabled = FALSE;
  BOOL m_bHidden = TRUE;
  BOOL m_bRemoved = TRUE;
  BOOL m_bShowBalloons = FALSE;
  std::vector<HICON> m_icons;
  size_t m_nIconIndex = 0;
  UINT_PTR m_nTimer = 0;
  ULONGLONG m_startTicks = 0;
  int m_nDuration = 0;
  HICON m_hFinalIcon = nullptr;
  UINT m_nSavedFlags = 0;
};
