// The status bar with hosted controls and the LED: inserting panes keeps what the others had, hosted windows follow
// their panes, the LED's cell and place, its blinking, and how the bar looks with a LED and a clock.
#include "tests/gui/support/gtest_winelib.h"

#include "tests/gui/support/canvas.h"
#include "tests/gui/support/golden_image.h"
#include "torvane/controls/small/led.h"
#include "torvane/controls/bars/status_control_bar.h"

namespace {

// Checks the status bar and its LED in two fixtures. StatusBar builds a bar with a stretching text
// pane and a 120 wide clock pane, then inserts panes, hosts plain windows in them and resizes the
// bar, reading back pane data and window positions. Led puts the LED on a bare parent, draws it
// into an off-screen canvas and reads single pixels. Pane calls take a position while hosting
// takes a pane id, so an inserted pane shifts the positions but not the ids.
constexpr UINT kLedPane = 1111, kTextPane = 1000, kClockPane = 1001;

class StatusBar : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"main", WS_POPUP, CRect(0, 0, 400, 60), nullptr, 0));
    ASSERT_TRUE(bar.Create(&host));
    bar.SendMessage(SB_SETMINHEIGHT, 24);
    const UINT ids[] = {kTextPane, kClockPane};
    // The ids come first: the calls below address panes 0 and 1, which exist once the indicators
    // are set.
    bar.SetIndicators(ids, 2);
    bar.SetPaneInfo(0, kTextPane, SBPS_STRETCH, 100);
    bar.SetPaneInfo(1, kClockPane, SBPS_NORMAL, 120);
    bar.SetPaneText(0, L"Ready.");
    bar.SetPaneText(1, L" 2026-12-13 01:30:00");
    Lay();
  }
  void TearDown() override {
    bar.DestroyWindow();
    host.DestroyWindow();
    DeleteTempObjects();
  }
  // Puts the bar at the foot of the host: 36 + 24 is the host's height of 60. Another width makes
  // the bar lay out its panes again.
  void Lay(int width = 400) { bar.MoveWindow(0, 36, width, 24); }
  HWND Hosted(UINT pane) {
    // Created at 5 x 5 in the corner, so a later position in a pane shows that the bar placed it.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"x", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, bar.m_hWnd, nullptr,
                                    nullptr, nullptr);
    EXPECT_TRUE(bar.AddPaneControl(window, pane, TRUE));
    return window;
  }
  RECT PlaceOf(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(nullptr, bar.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  CWnd host;
  CExtStatusControlBar bar;
};

TEST_F(StatusBar, InsertingAPaneKeepsTheOthers) {
  // Hosted before the insertion: the clock pane then goes from position 1 to 2, and its window has
  // to follow it.
  HWND clock_window = Hosted(kClockPane);
  ASSERT_TRUE(bar.AddIndicator(kLedPane, 0));
  ASSERT_EQ(bar.GetCount(), 3);
  _STATUSBAR_PANE_ pane;
  ASSERT_TRUE(bar.GetPaneInfoEx(1, &pane));
  EXPECT_EQ(pane.nID, kTextPane);
  EXPECT_EQ(pane.nStyle & SBPS_STRETCH, static_cast<UINT>(SBPS_STRETCH));
  EXPECT_EQ(pane.strText, CString(L"Ready."));
  ASSERT_TRUE(bar.GetPaneInfoEx(2, &pane));
  EXPECT_EQ(pane.nID, kClockPane);
  EXPECT_EQ(pane.cxText, 120);
  EXPECT_EQ(pane.strText, CString(L" 2026-12-13 01:30:00"));
  RECT item{};
  bar.GetItemRect(2, &item);
  // At or right of the pane's left edge is enough; the inset inside the pane is left open.
  EXPECT_GE(PlaceOf(clock_window).left, item.left) << "the hosted window moved with its pane";

  EXPECT_TRUE(bar.AddIndicator(2000, 3)) << "at the count: appended";
  // The bar has four panes by now, so 4 would be the last position accepted and 5 is refused.
  EXPECT_FALSE(bar.AddIndicator(2001, 5)) << "past the count";
  EXPECT_FALSE(bar.AddIndicator(2002, -1));
  EXPECT_FALSE(bar.AddIndicator(kTextPane, 0)) << "an id already there";
  EXPECT_EQ(bar.GetCount(), 4);
  EXPECT_FALSE(bar.AddPaneControl(clock_window, 4242, TRUE)) << "no pane of that id";
  EXPECT_FALSE(bar.GetPaneInfoEx(4, &pane));
}

TEST_F(StatusBar, ALastStretchingPaneHostsItsWindowToTheRightEdge) {
  bar.SetPaneInfo(1, kClockPane, SBPS_STRETCH, 120);
  HWND window = Hosted(kClockPane);
  CRect client;
  bar.GetClientRect(&client);
  const int edge = ::GetSystemMetrics(SM_CXEDGE);
  // With a size grip, the window has to end before the grip, taken as one edge plus a small icon's
  // width; without one, just the edge is left free.
  const int grip = (bar.GetStyle() & SBARS_SIZEGRIP) ? edge + ::GetSystemMetrics(SM_CXSMICON) : 0;
  EXPECT_EQ(PlaceOf(window).right, client.right - grip - edge);
  Lay(300);
  // Read again, because the client area shrank with the bar from 400 to 300.
  bar.GetClientRect(&client);
  EXPECT_EQ(PlaceOf(window).right, client.right - grip - edge) << "resizing the bar moves it";
}

TEST_F(StatusBar, PanesEnableAndDisableTheirWindowsAndDestroyedOnesAreSkipped) {
  HWND first = Hosted(kTextPane);
  // A second window in the same pane: disabling the pane must reach both.
  HWND second = Hosted(kTextPane);
  _STATUSBAR_PANE_ pane;
  bar.GetPaneInfoEx(0, &pane);
  // The flag is added to the style just read, so the pane's other settings go back unchanged.
  pane.nStyle |= SBPS_DISABLED;
  bar.SetPaneInfoEx(0, &pane);
  EXPECT_FALSE(::IsWindowEnabled(first));
  EXPECT_FALSE(::IsWindowEnabled(second));
  pane.nStyle &= ~SBPS_DISABLED;
  bar.SetPaneInfoEx(0, &pane);
  EXPECT_TRUE(::IsWindowEnabled(first));
  ::DestroyWindow(first);
  // The first window is gone, but the bar was not told through a call of its own; laying out again
  // must cope with the dead handle.
  Lay(350);
  bar.SetPaneWidth(1, 150);
  UINT id = 0, style = 0;
  int width = 0;
  bar.GetPaneInfo(1, id, style, width);
  EXPECT_EQ(width, 150);
  EXPECT_EQ(bar.GetPaneText(1), CString(L" 2026-12-13 01:30:00")) << "the width alone changed";
}

TEST_F(StatusBar, WithItsLedAndClockLooksAsItsGoldenImage) {
  ASSERT_TRUE(bar.AddIndicator(kLedPane, 0));
  bar.SetPaneInfo(0, kLedPane, SBPS_NORMAL, 20);
  CExtLed led;
  // The LED is a child of the bar and must have its window before its handle can be hosted.
  ASSERT_TRUE(led.CreateLed(&bar));
  EXPECT_EQ(led.m_nBitmapId, CExtLed::kBitmapId);
  ASSERT_TRUE(bar.AddPaneControl(led.m_hWnd, kLedPane, FALSE));
  led.SetLed(CExtLed::kGreen, CExtLed::kLit, 0);
  // Shown without being activated.
  host.ShowWindow(SW_SHOWNA);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(bar.m_hWnd), "status_bar_led_clock",
                                           gui_test::kDialogTolerance));
}

class Led : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"p", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(led.CreateLed(&parent));
  }
  void TearDown() override {
    led.DestroyWindow();
    parent.DestroyWindow();
  }
  CWnd parent;
  CExtLed led;
};

TEST_F(Led, ItsSquareIsCentredInARoomyControlAndAtTheCornerOfASmallOne) {
  struct Case {
    // Control size, then the expected corner of the 16 x 16 square. For 20 x 24 that is (20 - 16)
    // / 2 = 2 and (24 - 16) / 2 = 4; a 12 x 12 control has no room to centre and gets 0, 0.
    int width, height, x, y;
  } cases[] = {{20, 24, 2, 4}, {12, 12, 0, 0}, {16, 16, 0, 0}};
  for (const Case& c : cases) {
    led.MoveWindow(0, 0, c.width, c.height);
    // The ground has a colour of its own, so a pixel the LED leaves alone can be recognised.
    gui_test::Canvas canvas(40, 40, RGB(10, 20, 30));
    led.DrawLed(canvas.dc, CExtLed::kLit, CExtLed::kGreen, 0);
    if (c.width >= 16) {
      // For the 20 x 24 control this reads pixel 11, 13, inside the lit green area.
      EXPECT_EQ(canvas.At(c.x + 9, c.y + 9), RGB(40, 255, 40)) << c.width << "x" << c.height;
    }
    EXPECT_EQ(canvas.At(c.x, c.y), RGB(10, 20, 30)) << "the magenta corner shows what lies under it";
    EXPECT_NE(canvas.At(c.x + 8, c.y + 4), RGB(10, 20, 30)) << "the LED's rim";
    // The square covers 16 columns from c.x, so column 17 lies outside it.
    EXPECT_EQ(canvas.At(c.x + 17, c.y + 8), RGB(10, 20, 30)) << "nothing right of the square";
  }
}

TEST_F(Led, TheTimerAlternatesTheLitAndDarkCells) {
  led.MoveWindow(0, 0, 16, 16);
  led.SetLed(CExtLed::kGreen, CExtLed::kLit, 0);
  // The tick is sent by hand with the blinking timer's id, so the test waits for no clock.
  led.SendMessage(WM_TIMER, 1);
  EXPECT_EQ(led.m_nState, CExtLed::kDark);
  gui_test::Canvas canvas(16, 16, RGB(0, 0, 0));
  // Drawn from the control's own fields, so the pixel shows what the tick changed.
  led.DrawLed(canvas.dc, led.m_nState, led.m_nRowOffset, led.m_nExtraOffset);
  EXPECT_EQ(canvas.At(9, 9), RGB(0, 100, 0)) << "dark green";
  led.SendMessage(WM_TIMER, 1);
  EXPECT_EQ(led.m_nState, CExtLed::kLit);
  led.SendMessage(WM_TIMER, 7);
  EXPECT_EQ(led.m_nState, CExtLed::kLit) << "other timers leave it";
  // TRUE tells Windows that erasing is dealt with, so it does not fill the background before the
  // LED is painted.
  EXPECT_EQ(led.SendMessage(WM_ERASEBKGND, 0), TRUE);
}

}  // namespace
