// What the menu tests share: a host window with a toolbar whose buttons lend their images to menu commands, a
// pop-up menu with images, checked, radio, disabled and default items, and a painter that lays out and draws a
// prepared pop-up menu the way the system's menu window would.
#pragma once

#include "tests/gui/support/canvas.h"
#include "tests/gui/support/gtest_winelib.h"

#include "platform/ui/wnd.h"

#include <commctrl.h>

namespace menu_test {

inline constexpr UINT kOpen = 101, kSave = 102, kRadio = 103, kDisabled = 104, kDefault = 105, kPrint = 106;

// A top-level window holding a toolbar: kOpen shows image 2, kPrint image 0 of three 16 x 16 images.
class ToolbarHost {
 public:
  ToolbarHost();
  ~ToolbarHost();
  CWnd window;
  HWND toolbar = nullptr;
  HIMAGELIST images = nullptr;
};

// "&Open\tCtrl+O" (image), "&Save" checked, "&Radio" radio-checked, a separator, "&Disabled" greyed and checked,
// "D&efault" the default item, "&Print...\tCtrl+P" (image). Destroyed by the caller.
HMENU MakeSampleMenu();

// The prepared menu's items drawn one under the other inside a three-line frame with the soft shadow, on a
// background of the desktop's colour; item `selected` (a position, -1 for none) highlighted.
gui_test::Image PaintPopupMenu(HMENU menu, int selected);

}  // namespace menu_test
