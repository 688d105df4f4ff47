// Flat owner-drawn menus: the items of a window's menu bar and of every pop-up menu opened from it become
// owner-drawn; their texts and toolbar images are remembered, measured, drawn with a gradient side bar and a framed
// highlight, and their mnemonics answered. A window that wants this calls EnableOwnerDrawnMenus once, then
// PrepareMenu on WM_INITMENUPOPUP, MeasureMenuItem on WM_MEASUREITEM, DrawMenuItem on WM_DRAWITEM and, for an
// owner-drawn menu, HandleMenuChar on WM_MENUCHAR.
#pragma once

#include "platform/ui/cstring.h"
#include "platform/ui/geometry.h"

#include <windows.h>
#include <commctrl.h>

class CWnd;

namespace torvane {

// The window property that marks a window whose menus are owner-drawn (its pop-up windows get the menu hook's frame).
inline constexpr WCHAR kMenuXPProperty[] = L"XPWndProp_MenuXP";

// A toolbar image shown beside a menu command.
struct CImgDesc {
  HIMAGELIST image_list = nullptr;
  int index = -1;
};

// One item as the drawing sees it: its menu information, the text it had before it became owner-drawn and its image.
struct MenuItemRecord {
  MENUITEMINFOW info{};
  CString text;
  CImgDesc image;
};

// Profile settings of the menus (application profile, read once).
struct MenuSettings {
  int show_gradient = 1;
  int show_gradient_selection = 1;
  COLORREF gradient_start = RGB(180, 196, 228);
  COLORREF gradient_end = RGB(255, 255, 255);
  int gradient_width = 30;
};
const MenuSettings& GetMenuSettings();
// Forgets the settings read, so that the next drawing reads the profile again (after the profile changed).
void ReloadMenuSettings();

// Sets kMenuXPProperty on window and prepares its menu bar.
void EnableOwnerDrawnMenus(CWnd* window);
void PrepareMenu(CWnd* window, HMENU menu, BOOL menu_bar);
// WM_MEASUREITEM of a menu item from its item data; FALSE for any other item.
BOOL MeasureMenuItem(MEASUREITEMSTRUCT* measure);
BOOL DrawMenuItem(DRAWITEMSTRUCT* draw, CWnd* window);
BOOL IsMenuOwnerDrawn(HMENU menu);
LRESULT HandleMenuChar(HMENU menu, UINT character, UINT flags);

// The text every owner-drawn menu item of command id shows from now on (its own string stays as it was set).
void SetMenuCommandText(UINT command, const CString& text);
// The text the owner-drawn item that opens sub_menu shows from now on.
void SetMenuSubmenuText(HMENU sub_menu, const CString& text);
// Shows image beside every menu item of command id (index -1 removes it).
void SetMenuCommandImage(UINT command, CImgDesc image);

// The record of the item at position (by_position) or with command or sub-menu id in menu.
MenuItemRecord GetMenuItemRecord(HMENU menu, UINT item, bool by_position);

// The screen rectangle of the menu-bar item whose pop-up is open (empty when none), and a counter of drawn items
// (wraps at 256); both read by the menu hook.
CRect& MenuDropRect();
BYTE MenuDrawCounter();

}  // namespace torvane
