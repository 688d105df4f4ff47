// The Outlook-style pane: layout in its modes, hit testing, selection by click (one switch command per change), the
// grip's drag and double-click, disabled items, and its golden image.
#include "tests/gui/support/canvas.h"
#include "tests/gui/support/golden_image.h"
#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/square_images.h"

#include "torvane/controls/bars/outlook_tab_ctrl.h"
#include "torvane/resource/resource.h"

namespace {

// A top-level window that counts the pane's switch commands.
class PaneHost : public CWnd {
 public:
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    // The command id sits in the low word; the high word is ignored. The message still goes on to
    // the base class, so counting does not change how it is handled.
    if (LOWORD(wparam) == ID_PANE_SWITCH) ++switches;
    return CWnd::OnCommand(wparam, lparam);
  }
  int switches = 0;
};

// Adds the tools of every tooltip control of this thread to *count.
BOOL CALLBACK CountTools(HWND window, LPARAM count) {
  WCHAR name[32];
  // A tooltip control is a top-level pop-up, which is why EnumThreadWindows reaches it although
  // the pane is a child window.
  if (GetClassNameW(window, name, 32) && lstrcmpiW(name, TOOLTIPS_CLASSW) == 0) {
    *reinterpret_cast<int*>(count) += static_cast<int>(SendMessageW(window, TTM_GETTOOLCOUNT, 0, 0));
  }
  // TRUE keeps the enumeration going; FALSE would end it at this window and leave later tooltip
  // controls out of the sum.
  return TRUE;
}

// Four large buttons in a pane inside the counting host. A test sets fields of the items or the
// pane directly and then calls RecalcLayout, so that rectangles, current item and visible page
// follow.
class PaneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"pane host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 500), nullptr, 0));
    // 202 x 402 less a one-pixel border on each side leaves a client area of 200 x 400, the
    // numbers the layout tests calculate with.
    ASSERT_TRUE(pane.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, &host, CRect(0, 0, 202, 402), 3000));
    CImageList large, small_list;
    large.Attach(gui_test::MakeSquareImages(24, 4));
    small_list.Attach(gui_test::MakeSquareImages(16, 4));
    pane.SetImageLists(&large, &small_list, nullptr, nullptr);
    const WCHAR* captions[] = {L"Mailing Jobs", L"Lists", L"Accounts", L"Mailboxes"};
    for (int i = 0; i < 4; ++i) {
      // The 10 x 10 size is only a start: the layout gives the current page the window area and
      // hides the others, though all are created visible.
      pages[i].CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &pane, 100 + i);
      OutlookItem* item = pane.InsertItem(pages[i], i);
      item->caption = captions[i];
      item->large_image = item->small_image = i;
    }
    // Captions and images are filled in after InsertItem, so the layout is done once more with
    // them. Item 0 is current afterwards, without a click.
    pane.RecalcLayout();
  }
  void TearDown() override {
    // The pane and its pages go with the host as its child windows, while the CWnd objects
    // wrapping them still exist.
    host.DestroyWindow();
    DeleteTempObjects();
  }
  OutlookItem* Item(int index) { return pane.Items()[index].get(); }
  void Click(CPoint at) {
    pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    pane.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  // Starts a grip drag at the grip's centre (screen coordinates, as the non-client message carries them).
  CPoint StartGripDrag() {
    CPoint at = pane.GripRect().CenterPoint();
    CPoint screen = at;
    pane.ClientToScreen(&screen);
    // The pane reports the grip as a non-client area, so a real press arrives as WM_NCLBUTTONDOWN
    // with this code in wparam. A sent message skips the hit test, so it is checked separately
    // here.
    EXPECT_EQ(pane.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), OutlookTabCtrlBase::kGripHitCode);
    pane.SendMessage(WM_NCLBUTTONDOWN, OutlookTabCtrlBase::kGripHitCode, MAKELPARAM(screen.x, screen.y));
    // The client point is returned, not the screen one, because the WM_MOUSEMOVE sent by DragTo
    // carries client coordinates.
    return at;
  }
  // A y above the pane is negative, such as 335 - 620 = -285. MAKELPARAM keeps its low 16 bits, so
  // the pane has to read them as signed; otherwise a drag far up would look like one far down.
  void DragTo(int y) { pane.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, y)); }

  PaneHost host;
  OutlookTabCtrl pane;
  CWnd pages[4];
};

TEST_F(PaneTest, ModeZeroStacksWindowGripButtonsAndRowFromTheTop) {
  // Images of 24 make the row 30 high, and a large button takes 31 in the stack. In 400 pixels
  // that puts the row at 370 to 400, the stack at 246 to 370 and the grip at 239 to 246; the
  // window area gets what is left below the caption.
  const int button = 24 + 6, row = 24 + 6, caption = pane.GetCaptionHeight();
  CRect client;
  pane.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 200) << "a one-pixel border on every side";
  EXPECT_EQ(pane.CaptionRect(), CRect(0, 0, 200, caption));
  EXPECT_EQ(pane.RowRect(), CRect(0, 400 - row, 200 - 22, 400));
  EXPECT_EQ(pane.MenuButtonRect(), CRect(178, 400 - row, 200, 400));
  EXPECT_EQ(pane.LargeAreaRect(), CRect(0, 400 - row - 4 * (button + 1), 200, 400 - row));
  EXPECT_EQ(pane.GripRect().Height(), 7);
  EXPECT_EQ(pane.GripRect().bottom, pane.LargeAreaRect().top);
  EXPECT_EQ(pane.WindowAreaRect(), CRect(0, caption, 200, pane.GripRect().top));
  for (int k = 0; k < 4; ++k) {
    const int top = pane.LargeAreaRect().top + k * (button + 1);
    EXPECT_EQ(Item(k)->rect, CRect(0, top, 200, top + button + 1)) << k;
  }
  EXPECT_EQ(pane.CurrentItem(), Item(0));
  CRect page;
  pages[0].GetWindowRect(&page);
  // GetWindowRect answers in screen coordinates, so the page's rectangle is converted before it is
  // compared with the pane's own.
  pane.ScreenToClient(&page);
  EXPECT_EQ(page, pane.WindowAreaRect());
  EXPECT_TRUE(pages[0].GetStyle() & WS_VISIBLE);
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(pages[i].GetStyle() & WS_VISIBLE) << i;
}

TEST_F(PaneTest, EveryModePlacesTheAreasInItsOrder) {
  struct Case {
    int mode;
    bool window_first;  // window area above the grip
    bool row_below_large;
  } cases[] = {{0, true, true}, {1, true, false}, {2, false, false}, {3, false, true}};
  // The flag on item 2 takes item 3 along, because the row runs on from the marked item. Two
  // buttons stay in the stack, 62 pixels in every mode.
  Item(2)->in_row = 1;  // items 2 and 3 into the row
  for (const Case& c : cases) {
    pane.layout_mode = c.mode;
    pane.RecalcLayout();
    EXPECT_EQ(pane.WindowAreaRect().top < pane.GripRect().top, c.window_first) << c.mode;
    EXPECT_EQ(pane.RowRect().top > pane.LargeAreaRect().top, c.row_below_large) << c.mode;
    EXPECT_EQ(pane.LargeAreaRect().Height(), 2 * 31) << c.mode;
    EXPECT_TRUE(CRect().IntersectRect(pane.WindowAreaRect(), pane.LargeAreaRect()) == false) << c.mode;
    EXPECT_EQ(Item(3)->rect.top, pane.RowRect().top) << c.mode;
  }
}

TEST_F(PaneTest, HitTestFindsItemsGripAndMenuButtonButNoDisabledItem) {
  EXPECT_EQ(pane.HitTest(Item(1)->rect.CenterPoint()), (OutlookTarget{OutlookTarget::kItem, Item(1)}));
  EXPECT_EQ(pane.HitTest(pane.GripRect().CenterPoint()).area, OutlookTarget::kGrip);
  EXPECT_EQ(pane.HitTest(pane.MenuButtonRect().CenterPoint()).area, OutlookTarget::kMenuButton);
  EXPECT_EQ(pane.HitTest(pane.WindowAreaRect().CenterPoint()).area, OutlookTarget::kNone);
  // No RecalcLayout follows: the flag has to work at once, for the hit test as well as for
  // hovering and pressing below.
  Item(1)->disabled = 1;
  EXPECT_EQ(pane.HitTest(Item(1)->rect.CenterPoint()).area, OutlookTarget::kNone);
  const CPoint at = Item(1)->rect.CenterPoint();
  pane.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(pane.HoverTarget().area, OutlookTarget::kNone);
  pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(pane.PressedTarget().area, OutlookTarget::kNone);
}

TEST_F(PaneTest, SelectingAnotherItemSendsExactlyOneSwitchCommand) {
  Click(Item(2)->rect.CenterPoint());
  EXPECT_EQ(host.switches, 1);
  EXPECT_EQ(pane.CurrentItem(), Item(2));
  EXPECT_TRUE(pages[2].GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(pages[0].GetStyle() & WS_VISIBLE);
  EXPECT_EQ(pane.PressedTarget().area, OutlookTarget::kNone);
  Click(Item(2)->rect.CenterPoint());  // the current item: nothing but a repaint
  EXPECT_EQ(host.switches, 1);
  Click(pane.MenuButtonRect().CenterPoint());
  EXPECT_EQ(host.switches, 1);
  // Pressed on one item, released over another: nothing.
  const CPoint from = Item(0)->rect.CenterPoint(), to = Item(1)->rect.CenterPoint();
  pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  pane.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  EXPECT_EQ(host.switches, 1);
  EXPECT_EQ(pane.CurrentItem(), Item(2));
  // The press broken off above must leave nothing behind: this full click switches as usual and
  // brings the count to 2.
  Click(Item(0)->rect.CenterPoint());
  EXPECT_EQ(host.switches, 2);
}

TEST_F(PaneTest, DraggingTheGripMovesButtonsBetweenStackAndRowWithinTheItemCount) {
  Item(1)->in_row = 1;  // one large button, three small
  pane.RecalcLayout();
  ASSERT_EQ(pane.LargeCount(), 1);
  const CPoint start = StartGripDrag();
  // Two steps of 31 turn one large button into three. Each move is measured from the press, not
  // from the move before, so the far drags below do not add up.
  DragTo(start.y - 2 * 31);  // up by two button heights
  EXPECT_EQ(pane.LargeCount(), 3);
  EXPECT_EQ(pane.RowCount(), 1);
  DragTo(start.y - 20 * 31);
  EXPECT_EQ(pane.LargeCount(), 4) << "never above the visible items";
  DragTo(start.y + 20 * 31);
  EXPECT_EQ(pane.LargeCount(), 0) << "never below 0";
  // Steps are rounded: less than half a button changes nothing, more makes one step.
  DragTo(start.y + 15);
  // 15 / 31 = 0.48 rounds to no step and gives the starting count of 1 again, although the last
  // move had reached 0. 16 / 31 = 0.52 rounds to one step: 0 downwards, 2 upwards.
  EXPECT_EQ(pane.LargeCount(), 1);
  DragTo(start.y + 16);
  EXPECT_EQ(pane.LargeCount(), 0);
  DragTo(start.y - 16);
  EXPECT_EQ(pane.LargeCount(), 2);
  pane.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, start.y - 16));
  EXPECT_EQ(pane.PressedTarget().area, OutlookTarget::kNone);
  EXPECT_EQ(host.switches, 0);
}

TEST_F(PaneTest, DoubleClickingTheGripMovesAllIntoTheRowAndBack) {
  CPoint screen = pane.GripRect().CenterPoint();
  pane.ClientToScreen(&screen);
  pane.SendMessage(WM_NCLBUTTONDBLCLK, OutlookTabCtrlBase::kGripHitCode, MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ(pane.RowCount(), 4);
  EXPECT_EQ(pane.LargeCount(), 0);
  // The old screen point serves again although the grip has moved down meanwhile: the code in
  // wparam names the grip, not the point.
  pane.SendMessage(WM_NCLBUTTONDBLCLK, OutlookTabCtrlBase::kGripHitCode, MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ(pane.LargeCount(), 4);
}

TEST_F(PaneTest, SmallButtonsAreFlushRightWhileTheyFit) {
  Item(1)->in_row = 1;
  pane.RecalcLayout();
  const CRect row = pane.RowRect();
  // Three buttons of 22 end at the row's right edge, 178, so item 1 spans 112 to 134.
  EXPECT_EQ(Item(1)->rect, CRect(row.right - 3 * 22, row.top, row.right - 2 * 22, row.bottom));
  pane.row_alignment = 1;
  pane.RecalcLayout();
  EXPECT_EQ(Item(1)->rect.left, row.left);
  pane.row_alignment = 0;
  // The size change alone has to renew the layout. The row is now 38 wide and the buttons need 66;
  // flush right they would start at -28, so they start at 0 instead.
  pane.MoveWindow(0, 0, 2 + 60, 402);  // three buttons of 22 no longer fit in 60 - 22
  EXPECT_EQ(Item(1)->rect.left, 0);
}

TEST_F(PaneTest, WithoutMenuButtonAndSmallButtonsTheRowTakesNoHeight) {
  pane.show_menu_button = 0;
  pane.hide_empty_row = 1;
  pane.RecalcLayout();
  EXPECT_EQ(pane.RowRect().Height(), 0);
  // With no row after it the stack also gives up one pixel: 4 * 31 - 1 = 123, from 277 to 400.
  EXPECT_EQ(pane.LargeAreaRect().Height(), 4 * 31 - 1);
  EXPECT_EQ(pane.LargeAreaRect().bottom, 400);
  EXPECT_EQ(Item(3)->rect.bottom, 400);
  // Modes 1 and 2: the first button is one pixel shorter, the others follow it.
  pane.layout_mode = 2;
  pane.RecalcLayout();
  EXPECT_EQ(Item(0)->rect.Height(), 30);
  EXPECT_EQ(Item(1)->rect.top, Item(0)->rect.bottom);
  EXPECT_EQ(Item(1)->rect.Height(), 31);
}

TEST_F(PaneTest, DisabledAndHiddenItemsAreSkippedWhenACurrentItemIsChosen) {
  Item(0)->visible = 0;
  Item(1)->disabled = 1;
  pane.RecalcLayout();
  // Item 0 was current until it was hidden, and item 1 is disabled, so the choice falls on item 2
  // and its page replaces the first one.
  EXPECT_EQ(pane.CurrentItem(), Item(2));
  EXPECT_TRUE(Item(0)->rect.IsRectEmpty());
  EXPECT_TRUE(pages[2].GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(pages[0].GetStyle() & WS_VISIBLE);
}

TEST_F(PaneTest, TheSmallButtonsCarryTheirCaptionsAsTooltips) {
  Item(2)->in_row = 1;
  pane.RecalcLayout();
  int ours = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountTools, reinterpret_cast<LPARAM>(&ours));
  EXPECT_EQ(ours, 2);
}

TEST_F(PaneTest, ThePaneLooksAsItsGoldenImage) {
  Item(2)->in_row = 1;
  Item(1)->disabled = 1;
  pane.RecalcLayout();
  const CPoint over = Item(0)->rect.CenterPoint();
  pane.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
  Click(Item(3)->rect.CenterPoint());  // current: a small button
  // The click left the pointer over item 3. Moving it back gets item 0 hovered, item 1 disabled
  // and item 3 current into one image.
  pane.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
  gui_test::Canvas canvas(200, 400, RGB(255, 255, 255));
  pane.PaintContent(&canvas.dc);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(canvas.ToImage(), "outlook_pane", gui_test::kDialogTolerance));
}

TEST(PaneDrawing, GripDotsAreSevenTwoPixelSquaresFourApart) {
  OutlookTabCtrl pane;
  gui_test::Canvas canvas(100, 7, RGB(0, 0, 255));
  pane.DrawGripDots(&canvas.dc, CRect(0, 0, 100, 7), 7, RGB(10, 10, 10), RGB(230, 230, 230));
  // step 4, size 2, first x = 50 - 14 = 36
  for (int dot = 0; dot < 7; ++dot) {
    // The dark square covers x to x + 1 and wins at (x + 1, 3); the light colour shows one pixel
    // further right and down, at (x + 2, 4). Column x + 3 is the gap before the next dot.
    const int x = 36 + 4 * dot;
    EXPECT_EQ(canvas.At(x, 2), RGB(10, 10, 10)) << dot;
    EXPECT_EQ(canvas.At(x + 1, 3), RGB(10, 10, 10)) << dot;
    EXPECT_EQ(canvas.At(x + 2, 4), RGB(230, 230, 230)) << dot;
    EXPECT_EQ(canvas.At(x + 3, 3), RGB(0, 0, 255)) << dot;
  }
  EXPECT_EQ(canvas.At(35, 3), RGB(0, 0, 255));
}

}  // namespace
