/*
 * Gives pop-up menu windows a flat frame and a shadow by replacing their window procedure. A hook
 * on the thread notices a menu window, makes a record for it and stores the old procedure in a
 * window property; from then on the new procedure enlarges the window for the shadow, captures the
 * screen beneath it and paints the frame. The record ends when the window is hidden or destroyed,
 * or when the last install is undone. Hook, count and records are kept per thread, so installs and
 * uninstalls must be paired on the same thread.
 */
#include "torvane/controls/menus/menu_hook.h"

#include "torvane/controls/menus/menu_colors.h"
#include "torvane/controls/menus/menu_drawing.h"
#include "torvane/controls/menus/menu_items.h"

#include <memory>
#include <unordered_map>

namespace torvane {
namespace {

constexpr int kShadow = 4;
constexpr UINT kMenuSizeWindow = 0x01E2;

// One subclassed menu window.
struct CWndMenuXP {
  HWND window = nullptr;
  // The size last painted, moved to 0,0; it starts empty so that the first paint goes through.
  CRect last_frame;
  // The window's screen position, far off the screen until a move or a paint sets it.
  int x = -65535, y = -65535;
  // The screen pixels beneath the window, taken before it shows; the shadow is darkened from
  // these.
  CBitmap background;
};

// The user-interface thread's hook, how often it was installed, and its menu windows.
thread_local HHOOK menu_hook = nullptr;
thread_local int install_count = 0;

std::unordered_map<HWND, std::unique_ptr<CWndMenuXP>>& MenuWindowMap() {
  thread_local std::unordered_map<HWND, std::unique_ptr<CWndMenuXP>> map;
  return map;
}

CWndMenuXP* FindRecord(HWND window) {
  auto found = MenuWindowMap().find(window);
  return found == MenuWindowMap().end() ? nullptr : found->second.get();
}

// Menus draw their own shadow everywhere but on XP, whose menus have the system's.
bool OwnShadow() { return GetWindowsVersionCode() < 8; }

// Puts the old procedure back before the record goes. Pointers to the record are invalid
// afterwards, and MenuWndProc does not touch its own again after calling this.
void FreeRecord(HWND window) {
  if (HANDLE old_proc = GetPropW(window, kMenuOldProcProperty)) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old_proc));
    RemovePropW(window, kMenuOldProcProperty);
  }
  MenuWindowMap().erase(window);
}

// The shadow strips of a window of size width x height, on the background the window covers (when captured).
void DrawShadowOnBackground(CDC* target, CWndMenuXP& record, int width, int height) {
  // Without a capture the window's own pixels are darkened in place.
  if (!record.background.m_hObject) {
    DrawSoftShadow(target, target, CRect(0, 0, width, height));
    return;
  }
  CMemDC memory(*target, record.background);
  // The shadow leaves the rounded ends undrawn, so the plain background is put there first. For a
  // window of 100 by 50 these are the areas 8 by 4 at 0,46, then 4 by 4 at 96,46 and 4 by 8 at
  // 96,0.
  target->BitBlt(0, height - kShadow, 2 * kShadow, kShadow, &memory, 0, height - kShadow, SRCCOPY);
  target->BitBlt(width - kShadow, height - kShadow, kShadow, kShadow, &memory, width - kShadow, height - kShadow,
                 SRCCOPY);
  target->BitBlt(width - kShadow, 0, kShadow, 2 * kShadow, &memory, width - kShadow, 0, SRCCOPY);
  DrawSoftShadow(&memory, target, CRect(0, 0, width, height));
}

void PaintFrame(CWndMenuXP& record) {
  CRect rect;
  ::GetWindowRect(record.window, &rect);
  record.x = rect.left;
  record.y = rect.top;
  rect.OffsetRect(-rect.left, -rect.top);
  // Both rectangles start at 0,0, so this compares sizes only. Painting the same size again could
  // darken pixels that are already darkened when there is no captured background.
  if (rect == record.last_frame) return;
  record.last_frame = rect;
  CWindowDC dc(record.window);
  const bool own_shadow = OwnShadow();
  DrawMenuWindowFrame(&dc, rect, CPoint(record.x, record.y), own_shadow, true);
  if (own_shadow) DrawShadowOnBackground(&dc, record, rect.Width(), rect.Height());
}

void PrintFrame(CWndMenuXP& record, HDC print_dc, bool drawn_meanwhile) {
  CRect rect;
  ::GetWindowRect(record.window, &rect);
  rect.OffsetRect(-rect.left, -rect.top);
  // Marks this size as painted, so a following WM_NCPAINT at the same size draws nothing.
  record.last_frame = rect;
  CDC* dc = CDC::FromHandle(print_dc);
  const bool own_shadow = OwnShadow();
  DrawMenuWindowFrame(dc, rect, CPoint(record.x, record.y), own_shadow, drawn_meanwhile);
  if (own_shadow && record.background.m_hObject) DrawShadowOnBackground(dc, record, rect.Width(), rect.Height());
}

LRESULT CALLBACK MenuWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Read before the message is handled, because FreeRecord removes the property and previous()
  // must still reach the old procedure afterwards.
  const auto old_proc = reinterpret_cast<WNDPROC>(GetPropW(window, kMenuOldProcProperty));
  auto previous = [&] {
    return old_proc ? CallWindowProcW(old_proc, window, message, wparam, lparam)
                    : DefWindowProcW(window, message, wparam, lparam);
  };
  CWndMenuXP* record = FindRecord(window);
  switch (message) {
    case WM_ERASEBKGND:
      // Only while the window is hidden does the screen still show what lies beneath it. The old
      // capture is deleted first so that the bitmap object is free for the new one.
      if (record && !IsWindowVisible(window)) {
        record->background.DeleteObject();
        CRect client;
        ::GetClientRect(window, &client);
        const CRect under(record->x, record->y, record->x + client.Width() + 10, record->y + client.Height() + 10);
        CaptureScreenArea(under, &record->background);
      }
      return previous();
    case WM_SHOWWINDOW:
      // A zero wparam means the window is being hidden.
      if (!wparam && record) FreeRecord(window);
      return previous();
    case WM_WINDOWPOSCHANGING:
      if (record) {
        auto* position = reinterpret_cast<WINDOWPOS*>(lparam);
        // Makes room for the shadow at the right and bottom; WM_NCCALCSIZE takes the same 4 pixels
        // out of the client area again.
        if (OwnShadow()) {
          position->cx += kShadow;
          position->cy += kShadow;
        }
        if (!(position->flags & SWP_NOMOVE)) {
          // Moves the menu up one pixel so that its top line can overlap the item it drops from:
          // asked for at y = 200, it opens at 199, which meets the test drop.bottom == position.y
          // + 1 in DrawMenuWindowFrame.
          position->y -= 1;
          record->x = position->x;
          record->y = position->y;
        }
        // Wine shows its menus without erasing them first while hidden: take the background the shadow darkens
        // just before the window appears.
        if ((position->flags & SWP_SHOWWINDOW) && !IsWindowVisible(window) && !record->background.m_hObject &&
            OwnShadow()) {
          // cx and cy already include the shadow here, so the capture covers its strips.
          CaptureScreenArea(CRect(record->x, record->y, record->x + position->cx, record->y + position->cy),
                            &record->background);
        }
      }
      return previous();
    case WM_NCDESTROY:
      if (record) FreeRecord(window);
      return previous();
    case WM_NCCALCSIZE: {
      const LRESULT result = previous();
      if (OwnShadow()) {
        // The cast holds for both forms of the message, as NCCALCSIZE_PARAMS begins with the
        // rectangle in question. It is cut after the old procedure has worked out the client area.
        auto* rect = reinterpret_cast<RECT*>(lparam);
        rect->right -= kShadow;
        rect->bottom -= kShadow;
      }
      return result;
    }
    case WM_NCPAINT:
      if (!record) return previous();
      PaintFrame(*record);
      return 0;
    case WM_PRINT: {
      // Compared again after the old procedure has run; a changed counter lets the frame draw its
      // joint with the drop rectangle.
      const BYTE counter = MenuDrawCounter();
      const LRESULT result = previous();
      // Looked up again, since the record may have been freed while the old procedure ran.
      if ((record = FindRecord(window))) {
        PrintFrame(*record, reinterpret_cast<HDC>(wparam), counter != MenuDrawCounter());
      }
      return result;
    }
    default:
      return previous();
  }
}

bool IsPopupMenuWindow(HWND window) {
  WCHAR name[10];
  // #32768 is the system's class name for menu windows. A longer name gives a different length and
  // fails at once.
  return GetClassNameW(window, name, 10) == 6 && lstrcmpW(name, L"#32768") == 0;
}

// Sees every message sent to a window of this thread and subclasses the menu windows as they are made.
LRESULT CALLBACK MenuHookProc(int code, WPARAM wparam, LPARAM lparam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION && (call->message == WM_CREATE || call->message == kMenuSizeWindow)) {
    HWND foreground = GetForegroundWindow();
    // The choice depends on the foreground window: only while it carries this property are menus
    // on the thread taken over.
    if (foreground && GetPropW(foreground, kMenuXPProperty) && IsPopupMenuWindow(call->hwnd)) {
      auto& slot = MenuWindowMap()[call->hwnd];
      if (!slot) {
        slot = std::make_unique<CWndMenuXP>();
        slot->window = call->hwnd;
      }
      // Both messages can arrive for one window. Subclassing it twice would store MenuWndProc as
      // its own old procedure, and previous() would call itself without end.
      if (!GetPropW(call->hwnd, kMenuOldProcProperty)) {
        const LONG_PTR old_proc = GetWindowLongPtrW(call->hwnd, GWLP_WNDPROC);
        if (old_proc) {
          SetPropW(call->hwnd, kMenuOldProcProperty, reinterpret_cast<HANDLE>(old_proc));
          if (!SetWindowLongPtrW(call->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MenuWndProc))) {
            // The swap failed, so the property goes and a later message can try again.
            RemovePropW(call->hwnd, kMenuOldProcProperty);
          }
        }
      }
    }
  }
  return CallNextHookEx(menu_hook, code, wparam, lparam);
}

}  // namespace

void DrawMenuWindowFrame(CDC* dc, CRect rect, POINT position, bool own_shadow, bool joining) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Declared before the scoped selections, so the pens are destroyed after them.
  CPen dark(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW)), light(PS_SOLID, 1, LightenColor(face, 75)),
      joint(PS_SOLID, 1, LightenColor(face, 20));
  ScopedSelection brush(*dc, GetStockObject(NULL_BRUSH));
  ScopedSelection pen(*dc, dark);
  if (own_shadow) {
    rect.right -= kShadow;
    rect.bottom -= kShadow;
  }
  dc->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
  SelectObject(*dc, light);
  // Two light rings follow inside the dark outline, each one pixel further in.
  for (int line = 0; line < 2; ++line) {
    rect.DeflateRect(1, 1);
    dc->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
  }
  const CRect& drop = MenuDropRect();
  // Only a menu whose top row overlaps the last row of the drop rectangle is joined to it. With
  // drop from 50 to 110 and the menu at x = 50, the line runs from -3 up to but not including 55.
  if (joining && !drop.IsRectEmpty() && drop.bottom == position.y + 1) {
    SelectObject(*dc, joint);
    dc->MoveTo(drop.left - position.x - 3, 0);
    dc->LineTo(drop.right - position.x - 5, 0);
  }
}

void InstallMenuHook() {
  ++install_count;
  // If setting the hook fails, menu_hook stays null and the next install tries again.
  if (!menu_hook) menu_hook = SetWindowsHookExW(WH_CALLWNDPROC, MenuHookProc, nullptr, GetCurrentThreadId());
}

void UninstallMenuHook() {
  if (install_count == 0) return;
  if (--install_count > 0) return;
  // Every window gets its old procedure back before the hook goes. FreeRecord erases the entry it
  // is given, so the loop takes the first one until none is left.
  auto& map = MenuWindowMap();
  while (!map.empty()) FreeRecord(map.begin()->first);
  if (menu_hook) UnhookWindowsHookEx(menu_hook);
  menu_hook = nullptr;
}

bool MenuHookInstalled() { return menu_hook != nullptr; }

int SubclassedMenuWindowCount() { return static_cast<int>(MenuWindowMap().size()); }

}  // namespace torvane
