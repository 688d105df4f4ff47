// The program's main window: a dialog on template 102 whose modal loop is the program's main loop.
#pragma once

#include "platform/ui/dialog.h"

class CTorvaneDlg : public CDialog {
 public:
  explicit CTorvaneDlg(CWnd* parent = nullptr);

  // The title: the product name and its version.
  void UpdateWindowTitle();

 protected:
  BOOL OnInitDialog() override;
  // Enter and Escape do not end the program; Exit does.
  void OnOK() override {}
  void OnCancel() override {}
  void OnMainExit();
  void OnClose() { OnMainExit(); }
  HCURSOR OnQueryDragIcon() { return icon_; }

  DECLARE_MESSAGE_MAP()

 private:
  HICON icon_;
};
