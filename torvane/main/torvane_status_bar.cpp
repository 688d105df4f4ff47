/*
 * Builds a status bar of three panes, LED, text and clock, and keeps the clock running. CreateBar
 * makes the window first, since the indicators, the LED and the timer need it, then adds the panes
 * in the order of their position constants. From then on OnTimer rewrites the clock pane at each
 * tick.
 */
#include "torvane/main/torvane_status_bar.h"

#include "platform/clock.h"
#include "torvane/main/bar_label.h"

#include <ctime>

BEGIN_MESSAGE_MAP(CTorvaneStatusBar, CExtStatusControlBar)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CString CTorvaneStatusBar::ClockText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  platform::LocalTime(now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, " %Y-%m-%d %H:%M:%S", &local);
  return CString::FromUtf8(text);
}

BOOL CTorvaneStatusBar::CreateBar(CWnd* owner) {
  if (!Create(owner, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)) return FALSE;
  SendMessage(SB_SETMINHEIGHT, 24);

  AddIndicator(kLedPaneId, kLedPane);
  m_led.CreateLed(this);
  m_led.SetLed(CExtLed::kGreen, CExtLed::kDark, 0);
  SetPaneWidth(kLedPane, 20);
  AddPaneControl(m_led.m_hWnd, kLedPaneId, FALSE);

  AddIndicator(kTextPaneId, kTextPane);
  SetPaneText(kTextPane, L" Ready.");
  SetPaneStyle(kTextPane, SBPS_STRETCH);
  EnablePaneControls(kTextPane, TRUE);

  AddIndicator(kClockPaneId, kClockPane);
  const CString clock = ClockText();
  // Measured only once: the format yields 1 + 10 + 1 + 8 = 20 characters at any time.
  SetPaneInfo(kClockPane, kClockPaneId, SBPS_NORMAL, IconTitleTextWidth(owner, clock) + ::GetSystemMetrics(SM_CXBORDER));
  SetPaneText(kClockPane, clock);

  SetTimer(kClockTimer, 1000);
  owner->RepositionBars(AFX_IDW_STATUS_BAR, AFX_IDW_STATUS_BAR, 0);
  return TRUE;
}

void CTorvaneStatusBar::OnTimer(UINT_PTR id) {
  if (id == kClockTimer) {
    SetPaneText(kClockPane, ClockText());
    return;
  }
  Default();
}
