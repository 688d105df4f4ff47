// CTabPageSSL: a modeless child dialog shown on one tab of a CTabCtrlSSL; it can pass the commands and
// notifications it handled on to its parent as well.
#pragma once

#include "platform/ui/dialog.h"

// A control event in command routing (the framework's CN_EVENT).
inline constexpr int kControlEvent = -2;

class CTabPageSSL : public CDialog {
 public:
  explicit CTabPageSSL(UINT template_id = 0, CWnd* parent = nullptr) : CDialog(template_id, parent) {}

  // Enter and Escape inside a page close nothing.
  void OnOK() override {}
  void OnCancel() override {}
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra) override;

  // Pass what the page handled on to the parent as well.
  BYTE m_bRouteCommand = 0;
  BYTE m_bRouteCmdMsg = 0;
  BYTE m_bRouteNotify = 0;
};
