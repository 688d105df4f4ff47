/*
 * Starts the anchoring with the first anchored control, so controls should have their initial
 * layout by then; sizes arriving earlier, during creation, move nothing.
 */
#include "torvane/main/panes/pane_dialog.h"

BEGIN_MESSAGE_MAP(CPaneDialog, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

void CPaneDialog::Anchor(HWND control, DWORD flags) {
  if (!m_anchoring.dialog) m_anchoring.Start(m_hWnd);
  m_anchoring.AddControl(control, flags);
}

void CPaneDialog::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (m_anchoring.dialog) m_anchoring.Reposition();
}
