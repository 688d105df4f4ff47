// CDlgClose: the question asked when the main window is closed: hide it to the tray, end the program, or neither.
#pragma once

#include "platform/ui/dialog.h"

class CDlgClose : public CDialog {
 public:
  enum Choice : int { kExit = 0, kHide = 1 };

  explicit CDlgClose(CWnd* parent = nullptr);

  int m_nChoice = kExit;

 protected:
  // "&Hide" is the default button (IDOK).
  void OnOK() override;
  void OnExit();
  DECLARE_MESSAGE_MAP()
};
