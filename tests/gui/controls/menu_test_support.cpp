/*
 * Builds the fixtures the menu tests share and paints a whole pop-up menu without opening one. The
 * host window owns a toolbar whose buttons tie two of the sample menu's commands to images, which
 * is where a prepared menu finds them. A menu from MakeSampleMenu must go through PrepareMenu
 * before PaintPopupMenu, which measures and draws from the data stored in its items.
 */
#include "tests/gui/controls/menu_test_support.h"

#include "tests/gui/support/square_images.h"

#include "torvane/controls/menus/menu_drawing.h"
#include "torvane/controls/menus/menu_hook.h"
#include "torvane/controls/menus/menu_items.h"

#include <vector>

namespace menu_test {
namespace {

// Three images: a red square, a green disc and a blue frame.
HIMAGELIST MakeShapes() {
  return gui_test::MakeImages(16, 3, [](CDC* dc, int i, CRect cell) {
    cell.DeflateRect(2, 2);
    if (i == 0) {
      dc->FillSolidRect(&cell, RGB(200, 30, 30));
    } else if (i == 1) {
      CBrush green(RGB(40, 160, 40));
      CGdiObject* previous = dc->SelectObject(&green);
      dc->Ellipse(cell.left, cell.top, cell.right, cell.bottom);
      // The brush is destroyed at the end of this branch, so it must be out of the DC by then.
      dc->SelectObject(previous);
    } else {
      dc->FillSolidRect(&cell, RGB(30, 60, 200));
      // The blue square covers pixels 2 to 13, and the second fill covers 5 to 10, which leaves a
      // ring three pixels wide. The drawing tests sample the ring at 2 and 13.
      cell.DeflateRect(3, 3);
      dc->FillSolidRect(&cell, RGB(255, 0, 255));
    }
  });
}

}  // namespace

ToolbarHost::ToolbarHost() {
  window.CreateEx(0, nullptr, L"menu host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0);
  toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", WS_CHILD | TBSTYLE_FLAT, 0, 0, 200, 26, window.m_hWnd,
                            nullptr, nullptr, nullptr);
  images = MakeShapes();
  // The toolbar has to know the structure's size before any button is added.
  SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
  TBBUTTON buttons[2] = {};
  buttons[0] = {2, static_cast<int>(kOpen), TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
  buttons[1] = {0, static_cast<int>(kPrint), TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
  SendMessageW(toolbar, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons));
}

ToolbarHost::~ToolbarHost() {
  // Destroying the window takes the child toolbar with it. The image list goes afterwards, because
  // a toolbar uses its list without owning it.
  window.DestroyWindow();
  ImageList_Destroy(images);
  DeleteTempObjects();
}

// The caller destroys the menu. Tests address the items by position, 0 for &Open to 6 for &Print
// with the separator at 3, so a new item belongs at the end, and even there it changes the golden
// image.
HMENU MakeSampleMenu() {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, kOpen, L"&Open\tCtrl+O");
  AppendMenuW(menu, MF_STRING | MF_CHECKED, kSave, L"&Save");
  AppendMenuW(menu, MF_STRING, kRadio, L"&Radio");
  CheckMenuRadioItem(menu, kRadio, kRadio, kRadio, MF_BYCOMMAND);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | MF_GRAYED | MF_CHECKED, kDisabled, L"&Disabled");
  AppendMenuW(menu, MF_STRING, kDefault, L"D&efault");
  SetMenuDefaultItem(menu, kDefault, FALSE);
  AppendMenuW(menu, MF_STRING, kPrint, L"&Print...\tCtrl+P");
  return menu;
}

gui_test::Image PaintPopupMenu(HMENU menu, int selected) {
  const int count = GetMenuItemCount(menu);
  // The first pass finds the widest item and the total height, since the canvas must be sized
  // before anything is drawn.
  std::vector<MEASUREITEMSTRUCT> sizes(count);
  int width = 0, height = 0;
  for (int position = 0; position < count; ++position) {
    const torvane::MenuItemRecord record = torvane::GetMenuItemRecord(menu, position, true);
    MEASUREITEMSTRUCT& measure = sizes[position];
    measure.CtlType = ODT_MENU;
    measure.itemData = record.info.dwItemData;
    torvane::MeasureMenuItem(&measure);
    width = std::max(width, static_cast<int>(measure.itemWidth));
    height += static_cast<int>(measure.itemHeight);
  }
  // Three frame lines on each side and the shadow's four pixels.
  const CRect window(0, 0, width + 6 + 4, height + 6 + 4);
  gui_test::Canvas canvas(window.Width(), window.Height(), RGB(58, 110, 165));
  // The items start inside the three frame lines, and each takes the full common width.
  int top = 3;
  for (int position = 0; position < count; ++position) {
    const torvane::MenuItemRecord record = torvane::GetMenuItemRecord(menu, position, true);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = record.info.wID;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = (position == selected ? ODS_SELECTED : 0) | (record.info.fState & MFS_GRAYED ? ODS_GRAYED : 0);
    draw.hwndItem = reinterpret_cast<HWND>(menu);
    draw.hDC = canvas.dc;
    draw.rcItem = CRect(3, top, 3 + width, top + static_cast<int>(sizes[position].itemHeight));
    draw.itemData = record.info.dwItemData;
    torvane::DrawMenuItem(&draw, nullptr);
    top += static_cast<int>(sizes[position].itemHeight);
  }
  torvane::DrawMenuWindowFrame(&canvas.dc, window, POINT{0, 0}, true, false);
  // The shadow comes last because it darkens what is already there: the four columns and rows that
  // the frame, told to leave room for a shadow, did not paint.
  torvane::DrawSoftShadow(&canvas.dc, &canvas.dc, window);
  return canvas.ToImage();
}

}  // namespace menu_test
