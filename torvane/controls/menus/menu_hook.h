// The per-thread hook that gives the program's pop-up menu windows ("#32768") a flat three-line border, a line-less
// join under the opened menu-bar item and, where the system draws no menu shadow of its own, a soft shadow. Menu
// windows created while a window marked with kMenuXPProperty (menu_items.h) is in the foreground are subclassed; each
// gets its own procedure back when it is hidden or destroyed, or when the hook goes. Installs are counted; the hook
// goes when the count falls back to zero.
#pragma once

#include "platform/ui/gdi.h"

namespace torvane {

void InstallMenuHook();
void UninstallMenuHook();
// True while the hook is installed on this thread.
bool MenuHookInstalled();
// How many menu windows are subclassed now.
int SubclassedMenuWindowCount();

// The property on a subclassed menu window that holds its previous window procedure.
inline constexpr WCHAR kMenuOldProcProperty[] = L"XPWndProp_OldProc";

// The frame of a menu window whose rectangle (at the origin) is rect and whose screen position is position: a dark
// outer line and two light ones inside it; with own_shadow the frame leaves the 4-pixel shadow strips free. The line
// along the top is cut under the opened menu-bar item when that item lies right above (and joining is true).
void DrawMenuWindowFrame(CDC* dc, CRect rect, POINT position, bool own_shadow, bool joining);

}  // namespace torvane
