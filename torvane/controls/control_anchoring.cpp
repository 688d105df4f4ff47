#include "torvane/controls/control_anchoring.h"

namespace {

// One axis: near and far edges of a control for the change of the dialog's far edge and of its size.
void Follow(LONG* near_edge, LONG* far_edge, bool anchor_near, bool anchor_far, LONG far_change, LONG new_size,
            LONG old_size) {
  if (anchor_near && anchor_far) {
    *far_edge += far_change;
  } else if (anchor_far) {
    *near_edge += far_change;
    *far_edge += far_change;
  } else if (!anchor_near) {
    const LONG centre_change = new_size / 2 - old_size / 2;  // each half truncated on its own
    *near_edge += centre_change;
    *far_edge += centre_change;
  }
}

}  // namespace

bool ControlAnchoring::ReadRect(HWND control, RECT* rect) const {
  RECT window{};
  if (!::GetWindowRect(control, &window)) return false;
  POINT corners[2] = {{window.left, window.top}, {window.right, window.bottom}};
  ::ScreenToClient(dialog, &corners[0]);
  ::ScreenToClient(dialog, &corners[1]);
  *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return true;
}

void ControlAnchoring::Start(HWND dialog_window) {
  dialog = dialog_window;
  last_client = RECT{};
  if (dialog) ::GetClientRect(dialog, &last_client);
}

BOOL ControlAnchoring::AddControl(HWND control, DWORD flags) {
  AnchoredControl node{control, flags, {}};
  if (!ReadRect(control, &node.rect)) return FALSE;
  controls_.push_back(node);
  return TRUE;
}

void ControlAnchoring::CaptureRects() {
  for (AnchoredControl& node : controls_) ReadRect(node.control, &node.rect);
}

BOOL ControlAnchoring::Reposition() {
  RECT client{};
  if (!::GetClientRect(dialog, &client)) return FALSE;
  const RECT& previous = last_client;
  for (AnchoredControl& node : controls_) {
    RECT& r = node.rect;
    Follow(&r.left, &r.right, node.flags & AnchorLeft, node.flags & AnchorRight, client.right - previous.right,
           client.right - client.left, previous.right - previous.left);
    Follow(&r.top, &r.bottom, node.flags & AnchorTop, node.flags & AnchorBottom, client.bottom - previous.bottom,
           client.bottom - client.top, previous.bottom - previous.top);
    if (node.flags & PinTop) r.top = client.top;
    if (node.flags & PinLeft) r.left = client.left;
    if (node.flags & PinRight) r.right = client.right;
    if (node.flags & PinBottom) r.bottom = client.bottom;
    // Not the control's old pixels carried along: where the dialog grew (maximised), what they were copied from may
    // be the dialog's own background, which would then stand for the control until something repaints it.
    ::SetWindowPos(node.control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  }
  last_client = client;
  return TRUE;
}
