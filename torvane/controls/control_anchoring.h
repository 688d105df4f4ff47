// ControlAnchoring: keeps a resizable dialog's controls at their distances from the edges they are anchored to.
// The dialog starts it on its window, adds its controls with anchor flags, and calls Reposition from WM_SIZE (and
// CaptureRects when something else has moved the controls).
#pragma once

#include <windows.h>

#include <vector>

enum AnchorFlags : DWORD {
  AnchorTop = 0x0001,
  AnchorLeft = 0x0002,
  AnchorRight = 0x0004,
  AnchorBottom = 0x0008,
  PinTop = 0x0100,
  PinLeft = 0x0200,
  PinRight = 0x0400,
  PinBottom = 0x0800,
};

struct AnchoredControl {
  HWND control = nullptr;
  DWORD flags = 0;
  RECT rect{};  // in the dialog's client coordinates
};

class ControlAnchoring {
 public:
  HWND dialog = nullptr;
  RECT last_client{};  // the client rectangle of the previous Reposition

  // Follows the dialog from its current client rectangle; a null dialog leaves the record not started.
  void Start(HWND dialog_window);
  // Follows the control from its current place; FALSE when its rectangle cannot be read.
  BOOL AddControl(HWND control, DWORD flags);
  // Re-reads every control's rectangle (a control that cannot be read keeps its old one).
  void CaptureRects();
  // Moves every control for the dialog's new client rectangle; FALSE (nothing moved) when it cannot be read.
  BOOL Reposition();

  const std::vector<AnchoredControl>& Controls() const { return controls_; }

 private:
  bool ReadRect(HWND control, RECT* rect) const;

  std::vector<AnchoredControl> controls_;
};
