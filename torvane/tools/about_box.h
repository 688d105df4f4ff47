// The About box: the header bar and the animated credits, whose lines come from the language file.
#pragma once

#include "platform/ui/dialog.h"
#include "torvane/controls/small/matrix_ctrl.h"
#include "torvane/controls/bars/vista_bar.h"

class CDlgAbout : public CDialog {
 public:
  explicit CDlgAbout(CWnd* parent = nullptr);

  JMatrixCtrl m_credits;
  CVistaBar m_header;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // A click anywhere on the box closes it as OK does.
  void OnLButtonUp(UINT flags, CPoint point);

  DECLARE_MESSAGE_MAP()
};

// Runs the About box modally.
void ShowAboutBox(CWnd* parent = nullptr);
