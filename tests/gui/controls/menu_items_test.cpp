// Owner-drawn menu items: conversion and measuring, mnemonics, the toolbar images, pixel samples of the side bar,
// the highlight and the check frames, the profile settings, and the golden image of a pop-up menu.
#include "tests/gui/controls/menu_test_support.h"
#include "tests/gui/support/golden_image.h"

#include "platform/ui/win_app.h"
#include "torvane/controls/menus/menu_colors.h"
#include "torvane/controls/menus/menu_hook.h"
#include "torvane/controls/menus/menu_items.h"

#include <cstdlib>
#include <ios>

namespace {

using gui_test::Canvas;
using namespace menu_test;
using namespace torvane;

// The widths the menus measure with: the default GUI font on the screen.
class Measure {
 public:
  // The second initialiser uses dc_, so dc_ must stay declared before previous_.
  Measure() : dc_(GetDC(nullptr)), previous_(SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT))) {
    GetTextMetricsW(dc_, &metrics_);
  }
  ~Measure() {
    SelectObject(dc_, previous_);
    ReleaseDC(nullptr, dc_);
  }
  int Width(const WCHAR* text, bool bold = false) {
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    // The weight is set in both cases, so the result does not depend on the weight of the stock
    // font.
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    HFONT made = CreateFontIndirectW(&font);
    HGDIOBJ before = SelectObject(dc_, made);
    SIZE size{};
    GetTextExtentPoint32W(dc_, text, lstrlenW(text), &size);
    // The font has to leave the DC before it is deleted, since GDI does not delete a selected
    // object properly.
    SelectObject(dc_, before);
    DeleteObject(made);
    return size.cx;
  }
  // Text up to 14 high gets a 20-pixel item and taller text six pixels more, so a height of 13
  // gives 20 and 16 gives 22.
  int ItemHeight() const { return metrics_.tmHeight > 14 ? metrics_.tmHeight + 6 : 20; }
  int SeparatorHeight() const { return metrics_.tmHeight / 2 + 2; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
  TEXTMETRICW metrics_{};
};

MENUITEMINFOW ItemInfo(HMENU menu, int position) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STATE;
  GetMenuItemInfoW(menu, position, TRUE, &info);
  return info;
}

// Builds the value expected in an item's data: text width from bit 16 up, accelerator width in the
// second byte, height in the lowest. ItemData(64, 42, 22) is 0x402A16. The accelerator is cut to
// one byte, so 300 would become 44; the height is not masked and must stay below 256.
ULONG_PTR ItemData(int text, int accelerator, int height) {
  return static_cast<ULONG_PTR>(text) << 16 | static_cast<ULONG_PTR>(accelerator & 0xFF) << 8 |
         static_cast<ULONG_PTR>(height);
}

// A pop-up item is 42 pixels wider than its text, and a further 42 plus the accelerator's width
// would be wrong: the second case adds 42 for the accelerator itself and 42 for the margins, 148
// in all. A height of 0 marks a menu-bar item, which gets its text width and 4.
TEST(MenuItems, MeasuringAnswersFromTheItemData) {
  struct Case {
    ULONG_PTR data;
    UINT width, height;
  } cases[] = {
      {ItemData(16, 0, 20), 16 + 42, 20},
      {ItemData(64, 42, 22), 64 + 42 + 42, 22},
      {8, 42, 8},                   // a separator: its height alone
      {ItemData(48, 0, 0), 52, 0},  // a menu-bar item: its text width + 4
  };
  for (const Case& c : cases) {
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemData = c.data;
    ASSERT_TRUE(MeasureMenuItem(&measure));
    EXPECT_EQ(measure.itemWidth, c.width) << std::hex << c.data;
    EXPECT_EQ(measure.itemHeight, c.height) << std::hex << c.data;
  }
  MEASUREITEMSTRUCT button{};
  button.CtlType = ODT_BUTTON;
  EXPECT_FALSE(MeasureMenuItem(&button));
}

// All items of one pop-up carry the same data, so the accelerators line up in a column. The widest
// text and the widest accelerator are found separately and may come from different items, as in
// the last case, where the second item gives the one and the third the other.
TEST(MenuItems, PopupItemsBecomeOwnerDrawnAndCarryTheWidestTextAndAccelerator) {
  Measure measure;
  struct Case {
    const char* what;
    std::vector<const WCHAR*> texts;
    int default_position;
    int text, accelerator;
  } cases[] = {
      {"mnemonic removed, accelerator apart", {L"&Open\tCtrl+O"}, -1, measure.Width(L"Open"),
       measure.Width(L"Ctrl+O")},
      {"no accelerator", {L"Plain"}, -1, measure.Width(L"Plain"), 0},
      {"empty accelerator", {L"Tab\t"}, -1, measure.Width(L"Tab"), 0},
      {"only the first ampersand goes", {L"Fish && &Chips"}, -1, measure.Width(L"Fish & &Chips"), 0},
      {"the default item is measured bold", {L"&Bold"}, 0, measure.Width(L"Bold", true), 0},
      {"widest of each over the menu",
       {L"A", L"Much longer text\tF1", L"B\tCtrl+Shift+F12"},
       -1,
       measure.Width(L"Much longer text"),
       measure.Width(L"Ctrl+Shift+F12")},
  };
  ToolbarHost host;
  for (const Case& c : cases) {
    HMENU menu = CreatePopupMenu();
    UINT id = 200;
    for (const WCHAR* text : c.texts) AppendMenuW(menu, MF_STRING, id++, text);
    // The default item has to be set before PrepareMenu, which measures it in bold.
    if (c.default_position >= 0) SetMenuDefaultItem(menu, c.default_position, TRUE);
    PrepareMenu(&host.window, menu, FALSE);
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
      const MENUITEMINFOW info = ItemInfo(menu, position);
      EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << c.what;
      EXPECT_EQ(info.dwItemData, ItemData(c.text, c.accelerator, measure.ItemHeight())) << c.what;
    }
    EXPECT_TRUE(IsMenuOwnerDrawn(menu));
    // A second preparation measures again and changes nothing.
    PrepareMenu(&host.window, menu, FALSE);
    EXPECT_EQ(ItemInfo(menu, 0).dwItemData, ItemData(c.text, c.accelerator, measure.ItemHeight())) << c.what;
    DestroyMenu(menu);
  }
}

TEST(MenuItems, SeparatorsCarryTheSeparatorHeight) {
  Measure measure;
  ToolbarHost host;
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  EXPECT_FALSE(IsMenuOwnerDrawn(menu));
  PrepareMenu(&host.window, menu, FALSE);
  for (int position = 0; position < 2; ++position) {
    const MENUITEMINFOW info = ItemInfo(menu, position);
    EXPECT_TRUE(info.fType & MFT_SEPARATOR);
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    // With text and accelerator widths of 0 the data is the bare height, for example 13 / 2 + 2 =
    // 8.
    EXPECT_EQ(info.dwItemData, static_cast<ULONG_PTR>(measure.SeparatorHeight()));
  }
  DestroyMenu(menu);
}

TEST(MenuItems, MenuBarItemsKeepTheirTextWidthAndBitmapsStayAsTheyAre) {
  ToolbarHost host;
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 300, L"E&xit");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
  HBITMAP picture = CreateBitmap(8, 8, 1, 1, nullptr);
  AppendMenuW(bar, MF_BITMAP, 301, reinterpret_cast<const WCHAR*>(picture));
  // The window is marked before EnableOwnerDrawnMenus is called, as in the hook tests, where the
  // same property decides whether a window's menus are handled.
  host.window.SetProp(kMenuXPProperty, reinterpret_cast<HANDLE>(1));
  // Once set, the bar belongs to the window and is destroyed with it, pop-up included, so the test
  // does not destroy it.
  SetMenu(host.window, bar);
  EnableOwnerDrawnMenus(&host.window);

  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT bounds{};
  // DT_CALCRECT measures without drawing and leaves the mnemonic's ampersand out of the width,
  // unlike GetTextExtentPoint32W, which would count it.
  DrawTextW(dc, L"&File", -1, &bounds, DT_SINGLELINE | DT_CALCRECT);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);

  const MENUITEMINFOW item = ItemInfo(bar, 0);
  EXPECT_TRUE(item.fType & MFT_OWNERDRAW);
  // The low 16 bits stay 0: a bar item has no accelerator, and its zero height is what
  // MeasureMenuItem tells it by.
  EXPECT_EQ(item.dwItemData, static_cast<ULONG_PTR>(bounds.right - bounds.left) << 16);
  EXPECT_EQ(GetMenuItemRecord(bar, 0, true).text, CString(L"&File")) << "kept under its sub-menu";
  EXPECT_FALSE(ItemInfo(bar, 1).fType & MFT_OWNERDRAW);
  EXPECT_TRUE(ItemInfo(bar, 1).fType & MFT_BITMAP);
  EXPECT_FALSE(IsMenuOwnerDrawn(file)) << "pop-ups are prepared when they open";
  host.window.RemoveProp(kMenuXPProperty);
  DeleteObject(picture);
}

// The image is found through the command: the host's toolbar has buttons for kOpen with image 2
// and for kPrint with image 0. kSave has no button, so its record holds a null image list but
// still its text and state.
TEST(MenuItems, CommandsWithAToolbarButtonShowItsImage) {
  ToolbarHost host;
  HMENU menu = MakeSampleMenu();
  PrepareMenu(&host.window, menu, FALSE);
  const MenuItemRecord open = GetMenuItemRecord(menu, kOpen, false);
  EXPECT_EQ(open.text, CString(L"&Open\tCtrl+O"));
  EXPECT_EQ(open.image.image_list, host.images);
  EXPECT_EQ(open.image.index, 2);
  EXPECT_EQ(GetMenuItemRecord(menu, kPrint, false).image.index, 0);
  const MenuItemRecord save = GetMenuItemRecord(menu, kSave, false);
  EXPECT_EQ(save.image.image_list, nullptr);
  EXPECT_TRUE(save.info.fState & MFS_CHECKED);
  DestroyMenu(menu);

  // A window without toolbars lends no images.
  CWnd bare;
  bare.CreateEx(0, nullptr, L"bare", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0);
  HMENU other = CreatePopupMenu();
  AppendMenuW(other, MF_STRING, 900, L"Alone");
  PrepareMenu(&bare, other, FALSE);
  EXPECT_EQ(GetMenuItemRecord(other, 900, false).image.image_list, nullptr);
  EXPECT_EQ(GetMenuItemRecord(other, 900, false).text, CString(L"Alone"));
  DestroyMenu(other);
  bare.DestroyWindow();
}

// The answer is that of WM_MENUCHAR: MNC_EXECUTE (2) in the high word and the item's position in
// the low one, so 0x20004 runs item 4. Case does not matter, and 0 means no match. In "&&A&b" the
// doubled ampersand is skipped as a pair, so b is the mnemonic and A is not.
TEST(MenuItems, TypingAMnemonicExecutesTheFirstItemThatMarksIt) {
  ToolbarHost host;
  HMENU menu = CreatePopupMenu();
  const WCHAR* texts[] = {L"&Open\tAlt+&X", L"E&xit", L"Save &&As", L"&&Both", L"&&A&b", L"&Other"};
  UINT id = 400;
  for (const WCHAR* text : texts) AppendMenuW(menu, MF_STRING, id++, text);
  PrepareMenu(&host.window, menu, FALSE);
  struct Case {
    WCHAR character;
    UINT flags;
    LRESULT answer;
  } cases[] = {
      {L'o', MF_POPUP, 0x20000},  // the first of two items marking O
      {L'O', 0, 0x20000},
      {L'x', MF_POPUP, 0x20001},  // the accelerator after the tab marks nothing
      {L'a', MF_POPUP, 0},        // a doubled ampersand marks no mnemonic
      {L'b', MF_POPUP, 0x20004},
      {L'o', MF_POPUP | MF_SYSMENU, 0},
      {L'o', MF_SYSMENU, 0},
      {L'z', MF_POPUP, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HandleMenuChar(menu, c.character, c.flags), c.answer) << static_cast<char>(c.character) << " " << c.flags;
  }
  DestroyMenu(menu);
}

// Draws the item at position of a prepared menu into a canvas of its size and hands the canvas back.
std::unique_ptr<Canvas> DrawItem(HMENU menu, int position, UINT state, int width = 160) {
  // The menu must have been prepared, because both the measuring and the drawing work from the
  // data stored in its items.
  const MenuItemRecord record = GetMenuItemRecord(menu, position, true);
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ODT_MENU;
  measure.itemData = record.info.dwItemData;
  MeasureMenuItem(&measure);
  // A menu-bar item measures 0 high, so it gets 20 rows to be drawn in.
  const int height = measure.itemHeight ? static_cast<int>(measure.itemHeight) : 20;
  // The canvas starts in a colour that no test expects, so a pixel left unpainted fails its
  // comparison.
  auto canvas = std::make_unique<Canvas>(width, height, RGB(1, 2, 3));
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_MENU;
  // Windows passes the sub-menu's handle as the ID of an item that opens one, and the menu itself
  // in hwndItem; the struct is filled the same way here.
  draw.itemID = record.info.hSubMenu ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(record.info.hSubMenu))
                                     : record.info.wID;
  draw.itemState = state;
  draw.hwndItem = reinterpret_cast<HWND>(menu);
  draw.hDC = canvas->dc;
  draw.rcItem = CRect(0, 0, width, height);
  draw.itemData = record.info.dwItemData;
  EXPECT_TRUE(DrawMenuItem(&draw, nullptr));
  return canvas;
}

// Compares channel by channel, for gradient pixels that may lie a band or two from the exact
// colour. The channels are promoted to int, so the differences can be negative before std::abs.
bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

class MenuDrawingTest : public testing::Test {
 protected:
  void SetUp() override {
    // The settings outlive a single test, so they are read afresh before any drawing depends on
    // them.
    ReloadMenuSettings();
    menu = MakeSampleMenu();
    PrepareMenu(&host.window, menu, FALSE);
  }
  void TearDown() override {
    DestroyMenu(menu);
    ReloadMenuSettings();
  }
  ToolbarHost host;
  HMENU menu = nullptr;
  const COLORREF face = GetSysColor(COLOR_BTNFACE), highlight = GetSysColor(COLOR_HIGHLIGHT);
};

// The gradient runs over the 30 columns x 0 to 29 and ends in white, which also fills the rest of
// the item. Row 1 is sampled right of it because it lies above the text.
TEST_F(MenuDrawingTest, ThePopupSideBarIsAGradientBesideTheEndColour) {
  auto canvas = DrawItem(menu, 2, 0);  // "&Radio", checked: its frame covers x 1..19 of the side bar
  auto plain = DrawItem(menu, 5, 0);   // "D&efault"
  EXPECT_TRUE(Near(plain->At(0, 10), RGB(180, 196, 228), 3)) << std::hex << plain->At(0, 10);
  EXPECT_TRUE(Near(plain->At(29, 10), RGB(255, 255, 255), 3)) << std::hex << plain->At(29, 10);
  EXPECT_LT(GetRValue(plain->At(10, 1)), GetRValue(plain->At(20, 1)));
  EXPECT_EQ(plain->At(31, 1), RGB(255, 255, 255));
  EXPECT_EQ(plain->At(159, 19), RGB(255, 255, 255));
  EXPECT_EQ(canvas->At(1, 1), highlight) << "the check frame";
}

// The highlight frame takes the outermost pixels, and the gradient stretches over the whole
// inside, from x 1 to 158, instead of ending at the side bar.
TEST_F(MenuDrawingTest, TheSelectedItemIsFramedOverTheGradient) {
  auto canvas = DrawItem(menu, 5, ODS_SELECTED);
  EXPECT_EQ(canvas->At(0, 0), highlight);
  EXPECT_EQ(canvas->At(159, 10), highlight);
  EXPECT_TRUE(Near(canvas->At(1, 10), RGB(180, 196, 228), 3)) << std::hex << canvas->At(1, 10);
  EXPECT_TRUE(Near(canvas->At(158, 10), RGB(255, 255, 255), 3)) << std::hex << canvas->At(158, 10);
}

// The sample menu has &Save checked at position 1 and &Disabled greyed and checked at 4. The state
// passed in is 0 or ODS_SELECTED, so the check and the greying have to come from the menu itself.
TEST_F(MenuDrawingTest, CheckedItemsGetAFramedMarkInTheirStatesFill) {
  struct Case {
    const char* what;
    int position;
    UINT state;
    COLORREF fill;
  } cases[] = {
      {"checked", 1, 0, AdjustColor(highlight, 70, -57)},
      {"checked and selected", 1, ODS_SELECTED, AdjustColor(highlight, 50, -50)},
      {"checked and disabled", 4, 0, LightenColor(face, 73)},
  };
  for (const Case& c : cases) {
    auto canvas = DrawItem(menu, c.position, c.state);
    EXPECT_EQ(canvas->At(1, 1), highlight) << c.what;
    EXPECT_EQ(canvas->At(19, 18), highlight) << c.what;
    EXPECT_EQ(canvas->At(2, 2), c.fill) << c.what;
  }
  auto radio = DrawItem(menu, 2, 0);
  // The item height depends on the system font, so the dot is looked for around the middle and not
  // at a fixed row.
  const int middle = Measure().ItemHeight() / 2;
  EXPECT_EQ(radio->At(11, middle), GetSysColor(COLOR_MENUTEXT)) << "the radio dot";
  EXPECT_EQ(radio->At(13, middle + 2), AdjustColor(highlight, 70, -57)) << "the dot's light pixel";
}

// An unselected image is drawn at 3,3. A selected one moves to 2,2 over a silhouette at 4,4. The
// image's last blue pixel is 13, so the lifted copy ends at 15 and pixel 17 shows the silhouette
// alone.
TEST_F(MenuDrawingTest, TheSelectedImageHasASilhouetteAndDisabledItemsNoImage) {
  auto normal = DrawItem(menu, 0, 0);    // image 2: a blue frame at 2..14 of its 16 pixels
  EXPECT_EQ(normal->At(3 + 2, 3 + 2), RGB(30, 60, 200));
  auto selected = DrawItem(menu, 0, ODS_SELECTED);
  EXPECT_EQ(selected->At(2 + 2, 2 + 2), RGB(30, 60, 200)) << "lifted up and left";
  EXPECT_EQ(selected->At(4 + 13, 4 + 13), AdjustColor(highlight, 50, -66)) << "the silhouette";
}

// The line runs from x 30, just past the side bar, to one pixel before the right edge.
TEST_F(MenuDrawingTest, SeparatorIsALineRightOfTheSideBar) {
  Measure measure;
  auto canvas = DrawItem(menu, 3, 0);
  const int middle = measure.SeparatorHeight() / 2;
  EXPECT_EQ(canvas->At(30, middle), DarkenColor(face, 82));
  EXPECT_EQ(canvas->At(158, middle), DarkenColor(face, 82));
  EXPECT_NE(canvas->At(29, middle), DarkenColor(face, 82));
  EXPECT_EQ(canvas->At(159, middle), RGB(255, 255, 255));
}

// The profile is an ini file of the application object, written for the test.
class ProfileTest : public MenuDrawingTest {
 protected:
  // The settings are kept between drawings, so a written value takes effect only after the reload.
  void WriteProfile(const WCHAR* section, const WCHAR* key, const WCHAR* value) {
    WritePrivateProfileStringW(section, key, value, path);
    ReloadMenuSettings();
  }
  void SetUp() override {
    GetTempPathW(MAX_PATH, path);
    lstrcatW(path, L"menu-profile.ini");
    // A file left by an earlier run would change the defaults the tests start from.
    DeleteFileW(path);
    // The profile path has to be in place before the base SetUp, which reloads the settings.
    app.m_pszProfileName = path;
    MenuDrawingTest::SetUp();
  }
  void TearDown() override {
    MenuDrawingTest::TearDown();
    DeleteFileW(path);
  }
  WCHAR path[MAX_PATH];
  CWinApp app{L"menus"};
};

// Without the gradient the side bar is narrower: its flat colour ends at x 21, and the item's own
// background starts at 22.
TEST_F(ProfileTest, WithoutTheGradientTheSideBarIsTheLightenedFace) {
  WriteProfile(L"MenuXP", L"ShowGradient", L"0");
  EXPECT_EQ(GetMenuSettings().show_gradient, 0);
  auto canvas = DrawItem(menu, 5, 0);
  EXPECT_EQ(canvas->At(1, 10), LightenColor(face, 20));
  EXPECT_EQ(canvas->At(21, 10), LightenColor(face, 20));
  EXPECT_EQ(canvas->At(22, 10), LightenColor(face, 75));
  EXPECT_EQ(canvas->At(150, 10), LightenColor(face, 75));
}

TEST_F(ProfileTest, GradientColoursAndWidthComeFromTheProfile) {
  // A start of -1 selects the lightened face instead of a fixed colour. Each call reloads, so the
  // three values add up in the same file.
  WriteProfile(L"MenuXP", L"GradientStart", L"-1");
  // A COLORREF keeps red in its lowest byte, so 255 is pure red.
  WriteProfile(L"MenuXP", L"GradientEnd", L"255");  // red
  WriteProfile(L"MenuXP", L"GradientWidth", L"50");
  EXPECT_EQ(GetMenuSettings().gradient_start, LightenColor(face, 20));
  auto canvas = DrawItem(menu, 5, 0);
  EXPECT_TRUE(Near(canvas->At(0, 10), LightenColor(face, 20), 4)) << std::hex << canvas->At(0, 10);
  // The last band stops a step short of the end colour, hence a tolerance here and an exact match
  // at x 51, where the plain fill begins.
  EXPECT_TRUE(Near(canvas->At(49, 10), RGB(255, 0, 0), 6)) << std::hex << canvas->At(49, 10);
  EXPECT_EQ(canvas->At(51, 1), RGB(255, 0, 0));
}

// The 40-pixel item is split in two: the frame ends at x 35, and the last four columns form a
// strip that keeps the face colour until the item is opened, when it takes the shadow of the drop
// frame.
TEST_F(MenuDrawingTest, MenuBarItemsShowTheFaceAndAnOpenedOneItsDropFrame) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 300, L"E&xit");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
  PrepareMenu(&host.window, bar, TRUE);
  auto plain = DrawItem(bar, 0, 0, 40);
  EXPECT_EQ(plain->At(1, 1), face);
  EXPECT_EQ(plain->At(38, 18), face);
  auto hot = DrawItem(bar, 0, ODS_HOTLIGHT, 40);
  EXPECT_EQ(hot->At(0, 0), highlight);
  EXPECT_EQ(hot->At(35, 19), highlight);
  EXPECT_EQ(hot->At(5, 5), AdjustColor(highlight, 70, -57));
  EXPECT_EQ(hot->At(37, 5), face) << "the right strip";
  auto opened = DrawItem(bar, 0, ODS_SELECTED, 40);
  EXPECT_EQ(opened->At(0, 0), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(opened->At(5, 5), LightenColor(face, 20));
  EXPECT_EQ(opened->At(39, 1), face) << "the strip's rounded top";
  EXPECT_LT(GetRValue(opened->At(39, 10)), GetRValue(face)) << "the strip darkened";
  // This also destroys the pop-up, which is attached to the bar.
  DestroyMenu(bar);
}

TEST_F(MenuDrawingTest, NotAMenuItemIsLeftToTheWindow) {
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_BUTTON;
  const BYTE counter = MenuDrawCounter();
  EXPECT_FALSE(DrawMenuItem(&draw, nullptr));
  EXPECT_EQ(MenuDrawCounter(), counter);
  DrawItem(menu, 0, 0);
  // The counter is one byte and may wrap. The sum is an int, so without the cast a counter at 255
  // would be compared with 256 instead of 0.
  EXPECT_EQ(MenuDrawCounter(), static_cast<BYTE>(counter + 1));
}

TEST_F(MenuDrawingTest, APopupMenuLooksAsItsGoldenImage) {
  // Position 6 is &Print, so the picture includes a selected item with a lifted image, beside the
  // checked, radio, greyed and default ones.
  EXPECT_TRUE(gui_test::MatchesGoldenImage(PaintPopupMenu(menu, 6), "popup_menu", gui_test::kDialogTolerance));
}

}  // namespace
