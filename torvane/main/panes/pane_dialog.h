// CPaneDialog: what the main window's panes have in common: a child dialog on its template that Enter and Escape
// leave alone and whose anchored controls follow its size.
#pragma once

#include "platform/ui/dialog.h"
#include "torvane/controls/control_anchoring.h"

class CPaneDialog : public CDialog {
 public:
  explicit CPaneDialog(UINT template_id, CWnd* parent = nullptr) : CDialog(template_id, parent) {}

  // The pane as a child of parent, hidden until the main window shows it.
  BOOL Create(CWnd* parent) { return CDialog::Create(m_nIDTemplate, parent); }

 protected:
  void OnOK() override {}
  void OnCancel() override {}
  // The control keeps its distances to the pane's edges in flags (AnchorFlags) as the pane is resized.
  void Anchor(HWND control, DWORD flags);
  void Anchor(int control_id, DWORD flags) { Anchor(::GetDlgItem(m_hWnd, control_id), flags); }
  void OnSize(UINT type, int cx, int cy);

  DECLARE_MESSAGE_MAP()

 private:
  ControlAnchoring m_anchoring;
};
