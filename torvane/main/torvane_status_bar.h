// CTorvaneStatusBar: the main window's status bar: an LED, the status text and a clock that ticks every second.
#pragma once

#include "torvane/controls/small/led.h"
#include "torvane/controls/bars/status_control_bar.h"

class CTorvaneStatusBar : public CExtStatusControlBar {
 public:
  // The panes, by position and indicator id.
  static constexpr int kLedPane = 0;
  static constexpr int kTextPane = 1;
  static constexpr int kClockPane = 2;
  static constexpr UINT kLedPaneId = 1111;
  static constexpr UINT kTextPaneId = 1000;
  static constexpr UINT kClockPaneId = 1001;
  static constexpr UINT_PTR kClockTimer = 9999;

  // The bar at the bottom of the owner with its three panes; the clock ticks from now on.
  BOOL CreateBar(CWnd* owner);
  CExtLed& Led() { return m_led; }

  // The clock's text for now: " %Y-%m-%d %H:%M:%S".
  static CString ClockText();

 protected:
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  CExtLed m_led;
};
