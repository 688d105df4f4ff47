/*
 * Turns ordinary menu items into owner-drawn ones and answers the messages that follow from that.
 * PrepareMenu copies each converted item's string and toolbar image into process-wide maps and
 * packs its measurements into the item data; MeasureMenuItem reads only that data, while
 * DrawMenuItem and HandleMenuChar look the text up again through GetMenuItemRecord. PrepareMenu
 * must therefore run before a pop-up is measured or drawn. Drawing an opened menu-bar item also
 * records its screen rectangle, and a counter moves with each menu item drawn. The shared state
 * has no lock, so the calls belong on one thread.
 */
#include "torvane/controls/menus/menu_items.h"

#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"
#include "torvane/controls/menus/menu_colors.h"
#include "torvane/controls/menus/menu_drawing.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace torvane {
namespace {

// What the menus remember of the items they made owner-drawn, for the life of the process (entries keyed by
// sub-menu handles go when their menu does).
struct MenuMaps {
  std::unordered_map<UINT, CString> MenuTextById;
  // An item that opens a sub-menu is keyed by that menu's handle and any other item by its command
  // id. Writers and GetMenuItemRecord must choose the key the same way, or the item is drawn
  // without text.
  std::unordered_map<HMENU, CString> MenuTextBySubmenu;
  std::unordered_map<UINT, CImgDesc> MenuImageById;
  std::unordered_map<HMENU, CImgDesc> MenuImageBySubmenu;
};

// The function-local static is built on first use, so the maps exist however early a caller asks
// for them.
MenuMaps& Maps() {
  static MenuMaps maps;
  return maps;
}

std::optional<MenuSettings>& CachedSettings() {
  static std::optional<MenuSettings> settings;
  return settings;
}

BYTE& DrawCounter() {
  static BYTE counter = 0;
  return counter;
}

// Width of the side bar when the gradient is switched off or the display has 8 bits per pixel or
// fewer.
constexpr int kSideBarPlain = 22;
// Where pop-up text and separator lines begin, measured from the item's left edge; images and
// check marks stay to the left of it.
constexpr int kTextIndent = 30;
// Strip at the right of a menu-bar item, kept out of its frame and its centred text; an opened
// item shows its shadow there.
constexpr int kRightStrip = 4;
// The system's check-mark bitmap (OBM_CHECK).
constexpr UINT kCheckBitmap = 32760;

// The text before the first tab and the accelerator after it.
struct SplitText {
  CString text;
  CString accelerator;
};

// Only the first tab separates: "Open\tCtrl+O" gives "Open" and "Ctrl+O", and a second tab would
// stay in the accelerator. Without a tab the accelerator is empty.
SplitText Split(const CString& text) {
  const int tab = text.Find(L'\t');
  if (tab < 0) return {text, CString()};
  return {text.Left(tab), text.Mid(tab + 1)};
}

bool IsDisabled(const MenuItemRecord& record) {
  return (record.info.fState & (MFS_GRAYED | MFS_DISABLED)) != 0;
}

// Item height and separator height from the menu font of the main window.
struct MenuMetrics {
  int item_height;
  int separator_height;
};

// Measures with the font DrawMenuItem selects, so that measured widths match the drawn text. The
// member order matters: font_ is constructed from dc_ and is destroyed before it.
class MeasuringDC {
 public:
  MeasuringDC() : dc_(MainWindow()), font_(dc_, GetStockObject(DEFAULT_GUI_FONT)) {}
  CDC* operator->() { return &dc_; }
  CDC* get() { return &dc_; }

 private:
  static HWND MainWindow() {
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
  }
  CClientDC dc_;
  ScopedSelection font_;
};

MenuMetrics Metrics(CDC* dc) {
  TEXTMETRICW metrics{};
  dc->GetTextMetrics(&metrics);
  // A font 13 pixels high gives items of 20 and separators of 8 pixels; one 16 high gives 22 and
  // 10. The minimum of 20 leaves room for a 16-pixel image.
  return {metrics.tmHeight > 14 ? metrics.tmHeight + 6 : 20, metrics.tmHeight / 2 + 2};
}

// The toolbars whose buttons lend their images to the window's menu commands: the window's own, else those of the
// window it sits in.
std::vector<HWND> ToolbarSource(CWnd* window) {
  // Only direct children are examined, in window order, and that order decides which toolbar is
  // asked first for an image.
  std::vector<HWND> toolbars;
  auto collect = [&](HWND parent) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      WCHAR name[32];
      if (GetClassNameW(child, name, 32) && lstrcmpiW(name, TOOLBARCLASSNAMEW) == 0) toolbars.push_back(child);
    }
  };
  if (!window || !window->m_hWnd) return toolbars;
  collect(window->m_hWnd);
  // A child window without toolbars of its own borrows those of its top-level window.
  if (toolbars.empty() && (window->GetStyle() & WS_CHILD)) collect(::GetAncestor(window->m_hWnd, GA_ROOT));
  return toolbars;
}

// The first toolbar that has a button for the command and an image for it wins. The image list
// handle is passed on without a copy and later kept in the maps, so the toolbar's list must
// outlive those entries.
std::optional<CImgDesc> ToolbarImage(const std::vector<HWND>& toolbars, UINT command) {
  for (HWND toolbar : toolbars) {
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_IMAGE | TBIF_COMMAND;
    if (SendMessageW(toolbar, TB_GETBUTTONINFOW, command, reinterpret_cast<LPARAM>(&info)) < 0) continue;
    if (static_cast<UINT>(info.idCommand) == command && info.iImage != -1) {
      return CImgDesc{reinterpret_cast<HIMAGELIST>(SendMessageW(toolbar, TB_GETIMAGELIST, 0, 0)), info.iImage};
    }
  }
  return std::nullopt;
}

int TextWidth(CDC* dc, const CString& text) {
  if (text.IsEmpty()) return 0;
  SIZE size{};
  GetTextExtentPoint32W(*dc, text, text.GetLength(), &size);
  return size.cx;
}

// The widths of an item's text (its first "&" removed) and accelerator, in its font (bold for the default item).
std::pair<int, int> MeasureItem(CDC* dc, const MenuItemRecord& record) {
  if (record.info.fType & MFT_SEPARATOR) return {0, 0};
  CFont weighted;
  // The weighted font is declared before the selection, so the selection is destroyed first; a GDI
  // font must not be deleted while it is selected.
  ScopedSelection font(*dc, WeightedFont(dc, (record.info.fState & MFS_DEFAULT) != 0, &weighted));
  SplitText split = Split(record.text);
  // The marker "&" takes no width when drawn, so it is removed before measuring: "&Open" is
  // measured as "Open".
  const int ampersand = split.text.Find(L'&');
  if (ampersand >= 0) split.text.Delete(ampersand);
  return {TextWidth(dc, split.text), TextWidth(dc, split.accelerator)};
}

// Windows can reuse a menu handle, so entries of destroyed menus are dropped before PrepareMenu
// adds new ones. Command entries have no such owner and stay.
void ForgetDeadSubmenus() {
  MenuMaps& maps = Maps();
  std::erase_if(maps.MenuTextBySubmenu, [](const auto& entry) { return !IsMenu(entry.first); });
  std::erase_if(maps.MenuImageBySubmenu, [](const auto& entry) { return !IsMenu(entry.first); });
}

void FillSolid(CDC* dc, const CRect& rect, COLORREF color) { dc->FillSolidRect(&rect, color); }

// With CLR_INVALID as fill only the frame is drawn and the inside keeps what was painted before.
// Pen and brush are declared before their selections so that they outlive them.
void FramedRectangle(CDC* dc, const CRect& rect, COLORREF pen, COLORREF fill) {
  CPen frame(PS_SOLID, 1, pen);
  CBrush inside;
  if (fill != CLR_INVALID) inside.CreateSolidBrush(fill);
  ScopedSelection selected_pen(*dc, frame);
  ScopedSelection brush(*dc, fill != CLR_INVALID ? inside.m_hObject : GetStockObject(NULL_BRUSH));
  dc->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
}

// The drawing flags that DrawMenuItem takes from DRAWITEMSTRUCT; menu_bar comes from the item
// data, the others from the item state.
struct ItemState {
  bool selected, menu_bar, hot, inactive, no_cues;
};

// Paints the background; true when it is an opened menu-bar item, whose drop rectangle (client coordinates of the
// drawing) is then in *drop.
bool DrawBackground(CDC* dc, const MenuItemRecord& record, const CRect& rect, const ItemState& state, CRect* drop) {
  const MenuSettings& settings = GetMenuSettings();
  const COLORREF face = GetSysColor(COLOR_BTNFACE), highlight = GetSysColor(COLOR_HIGHLIGHT);
  const bool deep_colour = dc->GetDeviceCaps(BITSPIXEL) > 8;
  // Hot tracking is ignored while the window is inactive, so such a menu-bar item is painted as an
  // ordinary one.
  const bool hot_tracked = state.hot && !state.inactive;
  const bool disabled = IsDisabled(record);
  CRect left_part = rect;
  left_part.right -= kRightStrip;
  const CRect right_strip(left_part.right, rect.top, rect.right, rect.bottom);

  // The cases run from plain to highlighted: a resting pop-up item, a resting bar item, an opened
  // bar item, and last whatever is selected or hot. Each later case relies on the earlier ones
  // having returned.
  if (!state.menu_bar && !state.selected && !hot_tracked) {
    if (settings.show_gradient && deep_colour) {
      const CRect side(rect.left, rect.top, rect.left + settings.gradient_width, rect.bottom);
      FillHorizontalGradient(dc, settings.gradient_start, settings.gradient_end, side);
      FillSolid(dc, CRect(side.right, rect.top, rect.right, rect.bottom), settings.gradient_end);
    } else {
      FillSolid(dc, CRect(rect.left, rect.top, rect.left + kSideBarPlain, rect.bottom), LightenColor(face, 20));
      FillSolid(dc, CRect(rect.left + kSideBarPlain, rect.top, rect.right, rect.bottom), LightenColor(face, 75));
    }
    return false;
  }
  if (state.menu_bar && !state.selected && !hot_tracked) {
    FillSolid(dc, rect, face);
    return false;
  }
  if (state.menu_bar && state.selected) {
    // The strip gets the bar's colour before the shadow band is drawn on it; the other order would
    // wipe the shadow out.
    FillSolid(dc, right_strip, face);
    DrawShadowRightBand(dc, dc, rect.right, rect.top, rect.bottom, false);
    FramedRectangle(dc, left_part, GetSysColor(COLOR_3DDKSHADOW), LightenColor(face, 20));
    *drop = left_part;
    return true;
  }
  const COLORREF fill = disabled ? LightenColor(face, 73) : AdjustColor(highlight, 70, -57);
  if (!state.menu_bar && settings.show_gradient && settings.show_gradient_selection && deep_colour) {
    FillHorizontalGradient(dc, disabled ? fill : settings.gradient_start, settings.gradient_end, rect);
    // The frame is drawn without a fill here, since a fill would cover the gradient just painted.
    FramedRectangle(dc, rect, highlight, CLR_INVALID);
  } else if (state.menu_bar) {
    FramedRectangle(dc, left_part, highlight, fill);
    FillSolid(dc, right_strip, face);
  } else {
    FramedRectangle(dc, rect, highlight, fill);
  }
  return false;
}

void DrawPopupContent(CDC* dc, const MenuItemRecord& record, const CRect& rect, const ItemState& state, UINT prefix) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE), highlight = GetSysColor(COLOR_HIGHLIGHT);
  const bool disabled = IsDisabled(record), checked = (record.info.fState & MFS_CHECKED) != 0;
  {
    CFont weighted;
    ScopedSelection font(*dc, WeightedFont(dc, (record.info.fState & MFS_DEFAULT) != 0, &weighted));
    const SplitText split = Split(record.text);
    CRect text_rect(rect.left + kTextIndent, rect.top, rect.right, rect.bottom);
    dc->DrawText(split.text, &text_rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | prefix);
    if (!split.accelerator.IsEmpty()) {
      CRect accelerator_rect(rect.left, rect.top, rect.right - 12, rect.bottom);
      dc->DrawText(split.accelerator, &accelerator_rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | prefix);
    }
  }
  const COLORREF frame_fill = disabled         ? LightenColor(face, 73)
                              : state.selected ? AdjustColor(highlight, 50, -50)
                                               : AdjustColor(highlight, 70, -57);
  if (checked) {
    // The frame goes down before the image or mark, which would otherwise be covered by its fill.
    FramedRectangle(dc, CRect(rect.left + 1, rect.top + 1, rect.left + 20, rect.bottom - 1), highlight, frame_fill);
  }

  if (record.image.image_list && record.image.index != -1) {
    // A disabled item shows no image at all; if it is also checked, only the frame remains.
    if (disabled) return;
    // A selected item's image seems to lift: its one-colour silhouette is drawn at offset 4 and
    // the image itself at offset 2, against 3 at rest. A checked item keeps offset 3 because its
    // frame already surrounds the image.
    if (state.selected && !checked) {
      HICON icon = ImageList_GetIcon(record.image.image_list, record.image.index, ILD_NORMAL);
      CBrush shadow(AdjustColor(highlight, 50, -66));
      dc->DrawState(CPoint(rect.left + 4, rect.top + 4), CSize(16, 16), icon, DSS_MONO, shadow);
      // ImageList_GetIcon creates a new icon that the caller owns, so without this each redraw of
      // a selected item would leak one.
      DestroyIcon(icon);
      ImageList_Draw(record.image.image_list, record.image.index, *dc, rect.left + 2, rect.top + 2, ILD_TRANSPARENT);
    } else {
      ImageList_Draw(record.image.image_list, record.image.index, *dc, rect.left + 3, rect.top + 3, ILD_TRANSPARENT);
    }
    return;
  }
  if (!checked) return;
  if (record.info.fType & MFT_RADIOCHECK) {
    // For an item from (0, 0) with height 20 the centre is (12, 10) and the dot lies in the box
    // from (8, 7) to (15, 14), right and bottom excluded.
    const int x = rect.left + 12, y = (rect.top + rect.bottom) / 2;
    const COLORREF dot = disabled ? DarkenColor(face, 73) : GetSysColor(COLOR_MENUTEXT);
    CPen dot_pen(PS_SOLID, 1, dot);
    CBrush dot_brush(dot);
    ScopedSelection pen(*dc, dot_pen), brush(*dc, dot_brush);
    dc->Ellipse(x - 4, y - 3, x + 3, y + 4);
    dc->SetPixel(x + 1, y + 2, frame_fill);
  } else {
    CBitmap check;
    check.Attach(LoadBitmapW(nullptr, MAKEINTRESOURCEW(kCheckBitmap)));
    // A monochrome bitmap takes the DC's text and background colours on a colour display, so the
    // background is set to the frame's fill to make the mark blend in. The text colour is still
    // the one DrawItem chose.
    const COLORREF previous_background = dc->SetBkColor(frame_fill);
    dc->DrawState(CPoint(rect.left + 5, rect.top + 3), CSize(15, rect.Height()), check, DSS_NORMAL);
    dc->SetBkColor(previous_background);
  }
}

// Draws one item; true when it is an opened menu-bar item (its drop rectangle in *drop).
bool DrawItem(CDC* dc, const MenuItemRecord& record, const CRect& rect, const ItemState& state, CRect* drop) {
  const bool opened = DrawBackground(dc, record, rect, state, drop);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  if (record.info.fType & MFT_SEPARATOR) {
    CPen line(PS_SOLID, 1, DarkenColor(face, 82));
    ScopedSelection pen(*dc, line);
    const int middle = (rect.top + rect.bottom) / 2;
    // LineTo leaves out its end point, so an item 180 wide and 8 high gets a line at height 4 from
    // x = 30 to 178.
    dc->MoveTo(rect.left + kTextIndent, middle);
    dc->LineTo(rect.right - 1, middle);
    return opened;
  }
  // An item without remembered text gets its background only; image and check mark are skipped
  // too.
  if (record.text.IsEmpty()) return opened;
  // An inactive window outranks a disabled item in the choice of colour.
  const COLORREF text_colour = state.inactive      ? GetSysColor(COLOR_BTNSHADOW)
                               : IsDisabled(record) ? DarkenColor(face, 82)
                                                    : GetSysColor(COLOR_MENUTEXT);
  const COLORREF previous_colour = dc->SetTextColor(text_colour);
  const int previous_mode = dc->SetBkMode(TRANSPARENT);
  // Starts as TRUE so that mnemonics stay underlined if the system call fails. They are hidden
  // only when the item asks for it and the system setting is off as well; DT_HIDEPREFIX still
  // removes the "&" itself.
  BOOL cues = TRUE;
  SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cues, 0);
  const UINT prefix = state.no_cues && !cues ? DT_HIDEPREFIX : 0;
  if (state.menu_bar) {
    CRect text_rect(rect.left, rect.top, rect.right - kRightStrip, rect.bottom);
    dc->DrawText(record.text, &text_rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | prefix);
  } else {
    DrawPopupContent(dc, record, rect, state, prefix);
  }
  dc->SetBkMode(previous_mode);
  dc->SetTextColor(previous_colour);
  return opened;
}

}  // namespace

const MenuSettings& GetMenuSettings() {
  std::optional<MenuSettings>& cached = CachedSettings();
  if (cached) return *cached;
  MenuSettings settings;
  if (const CWinApp* app = AfxGetApp()) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Each read passes the built-in value as its default, so a missing entry changes nothing.
    settings.show_gradient = app->GetProfileInt(L"MenuXP", L"ShowGradient", 1);
    settings.show_gradient_selection = app->GetProfileInt(L"MenuEx", L"ShowGradientSel", 1);
    const int start = app->GetProfileInt(L"MenuXP", L"GradientStart", static_cast<int>(settings.gradient_start));
    const int end = app->GetProfileInt(L"MenuXP", L"GradientEnd", static_cast<int>(settings.gradient_end));
    // A stored -1 asks for a shade of the current button face instead of a fixed colour. That
    // shade is cached as well, so a changed system colour shows only after ReloadMenuSettings.
    settings.gradient_start = start == -1 ? LightenColor(face, 20) : static_cast<COLORREF>(start);
    settings.gradient_end = end == -1 ? LightenColor(face, 75) : static_cast<COLORREF>(end);
    settings.gradient_width = app->GetProfileInt(L"MenuXP", L"GradientWidth", settings.gradient_width);
  }
  // Without an application object the built-in values are cached, and they stay until
  // ReloadMenuSettings.
  cached = settings;
  return *cached;
}

// References obtained earlier from GetMenuSettings must not be used after this, because the object
// they name is destroyed.
void ReloadMenuSettings() { CachedSettings().reset(); }

MenuItemRecord GetMenuItemRecord(HMENU menu, UINT item, bool by_position) {
  MenuItemRecord record;
  MENUITEMINFOW& info = record.info;
  info.cbSize = sizeof info;
  // The string is not requested, since the text comes from the maps.
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
  bool found = GetMenuItemInfoW(menu, item, by_position, &info);
  if (!found && !by_position) {
    // An item that opens a sub-menu is drawn under its sub-menu's handle.
    for (int position = 0, count = GetMenuItemCount(menu); position < count && !found; ++position) {
      if (GetSubMenu(menu, position) == reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item))) {
        found = GetMenuItemInfoW(menu, position, TRUE, &info);
      }
    }
  }
  // An unknown item yields an empty text and no image, so callers need no separate failure check.
  if (!found) return record;
  const MenuMaps& maps = Maps();
  if (info.hSubMenu) {
    if (auto text = maps.MenuTextBySubmenu.find(info.hSubMenu); text != maps.MenuTextBySubmenu.end()) {
      record.text = text->second;
    }
    if (auto image = maps.MenuImageBySubmenu.find(info.hSubMenu); image != maps.MenuImageBySubmenu.end()) {
      record.image = image->second;
    }
  } else {
    if (auto text = maps.MenuTextById.find(info.wID); text != maps.MenuTextById.end()) record.text = text->second;
    if (auto image = maps.MenuImageById.find(info.wID); image != maps.MenuImageById.end()) {
      record.image = image->second;
    }
  }
  return record;
}

void SetMenuCommandText(UINT command, const CString& text) { Maps().MenuTextById[command] = text; }

void SetMenuSubmenuText(HMENU sub_menu, const CString& text) { Maps().MenuTextBySubmenu[sub_menu] = text; }

void SetMenuCommandImage(UINT command, CImgDesc image) {
  // A null image list removes the entry just as a negative index does. A toolbar image can come
  // back afterwards when PrepareMenu converts another item with this id.
  if (image.image_list && image.index >= 0) {
    Maps().MenuImageById[command] = image;
  } else {
    Maps().MenuImageById.erase(command);
  }
}

void EnableOwnerDrawnMenus(CWnd* window) {
  // The mark is set even when the window has no menu bar.
  window->SetProp(kMenuXPProperty, reinterpret_cast<HANDLE>(1));
  if (HMENU menu = ::GetMenu(window->m_hWnd)) {
    PrepareMenu(window, menu, TRUE);
    window->DrawMenuBar();
  }
}

// Works in two passes: the first converts items and finds the widest text and accelerator, the
// second writes those widths to every pop-up item. It can run each time a pop-up opens, because
// items already owner-drawn keep their remembered text and are only measured again.
void PrepareMenu(CWnd* window, HMENU menu, BOOL menu_bar) {
  ForgetDeadSubmenus();
  MeasuringDC dc;
  const MenuMetrics metrics = Metrics(dc.get());
  const std::vector<HWND> toolbars = menu_bar ? std::vector<HWND>() : ToolbarSource(window);
  MenuMaps& maps = Maps();
  int widest_text = 0, widest_accelerator = 0;
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    MENUITEMINFOW info{};
    WCHAR text[256] = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    // Leaves room for the terminating zero; a longer string is cut at 255 characters.
    info.cch = 255;
    if (!GetMenuItemInfoW(menu, position, TRUE, &info)) text[0] = 0;
    const bool owner_drawn = (info.fType & MFT_OWNERDRAW) != 0;
    // Converted items are skipped so that texts set later through SetMenuCommandText or
    // SetMenuSubmenuText survive. Bitmap items in a menu bar, such as those of a maximized MDI
    // child, stay with the system.
    if (!owner_drawn && !(menu_bar && (info.fType & MFT_BITMAP))) {
      MENUITEMINFOW change{};
      change.cbSize = sizeof change;
      change.fMask = MIIM_FTYPE;
      // The other type bits are kept, as separators and radio marks are still recognised by them
      // when drawn.
      change.fType = info.fType | MFT_OWNERDRAW;
      if (menu_bar) {
        CRect bounds;
        dc->DrawText(CString(text), &bounds, DT_SINGLELINE | DT_CALCRECT);
        change.fMask |= MIIM_DATA;
        // The low byte stays zero, which marks a menu-bar item for MeasureMenuItem and
        // DrawMenuItem. A text 40 pixels wide gives 0x280000.
        change.dwItemData = static_cast<ULONG_PTR>(bounds.Width()) << 16;
      }
      SetMenuItemInfoW(menu, position, TRUE, &change);
      if (!(info.fType & MFT_SEPARATOR)) {
        if (info.hSubMenu) {
          maps.MenuTextBySubmenu[info.hSubMenu] = CString(text);
        } else {
          // Items with the same command share one entry, so the text of the one converted last is
          // shown for all.
          maps.MenuTextById[info.wID] = CString(text);
        }
        if (auto image = ToolbarImage(toolbars, info.wID)) {
          if (info.hSubMenu) {
            maps.MenuImageBySubmenu[info.hSubMenu] = *image;
          } else {
            maps.MenuImageById.try_emplace(info.wID, *image);  // an image given for the command stays
          }
        }
      }
    }
    if (!menu_bar) {
      // Has to follow the conversion, because the record's text comes from the map entry just
      // written.
      const auto [text_width, accelerator_width] = MeasureItem(dc.get(), GetMenuItemRecord(menu, position, true));
      widest_text = std::max(widest_text, text_width);
      widest_accelerator = std::max(widest_accelerator, accelerator_width);
    }
  }
  if (menu_bar) return;
  for (int position = 0; position < count; ++position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    GetMenuItemInfoW(menu, position, TRUE, &info);
    // The mask is switched so that the write below changes the item data alone.
    info.fMask = MIIM_DATA;
    if (info.fType & MFT_SEPARATOR) {
      info.dwItemData = static_cast<ULONG_PTR>(metrics.separator_height);
    } else {
      // Height 20, accelerator width 40 and text width 100 pack to 0x00642814. The fields hold at
      // most 255, 255 and 65535.
      info.dwItemData = static_cast<ULONG_PTR>(metrics.item_height & 0xFF) |
                        static_cast<ULONG_PTR>(widest_accelerator & 0xFF) << 8 |
                        static_cast<ULONG_PTR>(widest_text & 0xFFFF) << 16;
    }
    SetMenuItemInfoW(menu, position, TRUE, &info);
  }
}

BOOL MeasureMenuItem(MEASUREITEMSTRUCT* measure) {
  if (measure->CtlType != ODT_MENU) return FALSE;
  const ULONG_PTR data = measure->itemData;
  const UINT height = data & 0xFF, accelerator = (data >> 8) & 0xFF, text = (data >> 16) & 0xFFFF;
  measure->itemHeight = height;
  // The 42 pixels are the text indent of 30 plus the margin of 12 right of the accelerator, so the
  // example data 0x00642814 gives 100 + 40 + 42 = 182. A menu-bar item adds just its 4-pixel right
  // strip.
  measure->itemWidth = height != 0 ? text + accelerator + 42 : text + 4;
  return TRUE;
}

BOOL DrawMenuItem(DRAWITEMSTRUCT* draw, CWnd* window) {
  if (draw->CtlType != ODT_MENU) return FALSE;
  // For menu items Windows passes the menu handle in hwndItem.
  HMENU menu = reinterpret_cast<HMENU>(draw->hwndItem);
  const CRect rect(draw->rcItem);
  CRect drop;
  bool opened = false;
  {
    CMemDC dc(CDC::FromHandle(draw->hDC), rect);
    ScopedSelection font(dc, GetStockObject(DEFAULT_GUI_FONT));
    // The item is looked up by identifier, because DRAWITEMSTRUCT carries a command id or sub-menu
    // handle and no position.
    const MenuItemRecord record = GetMenuItemRecord(menu, draw->itemID, false);
    const ItemState state{(draw->itemState & ODS_SELECTED) != 0, (draw->itemData & 0xFF) == 0,
                          (draw->itemState & ODS_HOTLIGHT) != 0, (draw->itemState & ODS_INACTIVE) != 0,
                          (draw->itemState & ODS_NOACCEL) != 0};
    opened = DrawItem(&dc, record, rect, state, &drop);
  }
  if (opened && window && window->m_hWnd) {
    window->ClientToScreen(&drop);
    CRect first_item;
    // GetMenuItemRect already answers in screen coordinates, so its top and bottom replace the
    // converted ones, while left and right stay those of the drawn item. If it fails, the
    // converted values are kept.
    if (GetMenuItemRect(window->m_hWnd, menu, 0, &first_item)) {
      drop.top = first_item.top;
      drop.bottom = first_item.bottom;
    }
    // "#32770" is the window class of dialogs; their rectangle is moved one pixel to the right.
    WCHAR name[16];
    if (GetClassNameW(window->m_hWnd, name, 16) && lstrcmpW(name, L"#32770") == 0) drop.OffsetRect(1, 0);
    MenuDropRect() = drop;
  }
  ++DrawCounter();
  return TRUE;
}

// Looks at the first item only, and an empty menu gives FALSE because the query fails.
BOOL IsMenuOwnerDrawn(HMENU menu) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  return GetMenuItemInfoW(menu, 0, TRUE, &info) && (info.fType & MFT_OWNERDRAW) != 0;
}

LRESULT HandleMenuChar(HMENU menu, UINT character, UINT flags) {
  // Only an ordinary menu (flags 0) or a pop-up other than the system menu is answered; 0 leaves
  // the key to the default handling.
  if (flags != 0 && !((flags & MF_POPUP) && !(flags & MF_SYSMENU))) return 0;
  // CharUpperW treats its argument as a single character when the high part is zero, which the
  // casts ensure.
  const WCHAR key = static_cast<WCHAR>(reinterpret_cast<UINT_PTR>(CharUpperW(
      reinterpret_cast<WCHAR*>(static_cast<UINT_PTR>(static_cast<WCHAR>(character))))));
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    CString text = Split(GetMenuItemRecord(menu, position, true).text).text;
    text.MakeUpper();
    for (int i = text.GetLength() - 2; i >= 0; --i) {
      // An "&" preceded by another one is a literal ampersand and marks no mnemonic: in "A&&B" the
      // key B finds nothing, while in "&Open" the key O matches. The accelerator was split off
      // before, and the first matching item from the top wins.
      if (text[i] == L'&' && text[i + 1] == key && (i == 0 || text[i - 1] != L'&')) {
        return MAKELRESULT(position, MNC_EXECUTE);
      }
    }
  }
  return 0;
}

// Returned by reference so that it can be written as well as read; drawing an item that is not
// opened leaves it unchanged.
CRect& MenuDropRect() {
  static CRect drop;
  return drop;
}

// After 255 comes 0, so two readings can be compared for being different but not for order.
BYTE MenuDrawCounter() { return DrawCounter(); }

}  // namespace torvane
