// The splitter bar: its direction from its shape, drags that move and size the linked windows within their
// minimum sizes, and the messages after a drag.
#include "tests/gui/support/gtest_winelib.h"

#include "platform/ui/win_app.h"
#include "torvane/controls/bars/splitter_ctrl.h"

namespace {

// Drives a CExtSplitterCtrl laid over STATIC children of a popup and checks where mouse drags
// leave the linked windows. The fixture creates the main window and the parent first; a test then
// makes the bar itself or calls Vertical, which links one window before the bar and two after it.
// Drag sends its mouse messages synchronously, so positions can be read as soon as it returns. Two
// listeners count what follows a drag: SplitterHost as the application's main window, Parent
// through WM_NOTIFY.
class SplitterHost : public CWnd {
 public:
  int moved = 0;
  LRESULT OnMoved(WPARAM, LPARAM) {
    ++moved;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SplitterHost, CWnd)
  ON_MESSAGE(WM_SPLITTER_MOVED, OnMoved)
END_MESSAGE_MAP()

class Parent : public CWnd {
 public:
  int notified_code = 0;
  int notifications = 0;
  BOOL OnNotify(WPARAM, LPARAM lparam, LRESULT* result) override {
    // The drag distance travels in the header's unsigned code; the cast to int brings its sign
    // back, so a drag of 20 to the left reads as -20.
    notified_code = static_cast<int>(reinterpret_cast<NMHDR*>(lparam)->code);
    ++notifications;
    *result = 0;
    return TRUE;
  }
};

class Splitter : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(main.CreateEx(0, nullptr, L"main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // Must be set before a drag: the test counts the bar's moved message at the application's main
    // window.
    AfxGetApp()->m_pMainWnd = &main;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"panes", WS_POPUP, CRect(0, 0, 400, 200), nullptr, 0));
  }
  void TearDown() override {
    // Cleared first, so the application does not point at a window that is being destroyed.
    AfxGetApp()->m_pMainWnd = nullptr;
    bar.DestroyWindow();
    parent.DestroyWindow();
    main.DestroyWindow();
  }
  HWND Child(int x, int y, int w, int h, DWORD style = 0) {
    // The children share the id 1500, so the tests tell them apart by handle.
    return ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent.m_hWnd,
                             reinterpret_cast<HMENU>(1500), nullptr, nullptr);
  }
  RECT PlaceOf(HWND window) {
    // The screen rectangle is mapped as two points, its corners, into the parent's client area, so
    // the result compares directly with the numbers given to Child.
    RECT r{};
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(nullptr, parent.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // A vertical bar at x 100 between a left pane and two right panes.
  void Vertical(DWORD style = 0) {
    left = Child(0, 0, 100, 200);
    right = Child(105, 0, 295, 100);
    lower_right = Child(105, 100, 295, 100);
    // The windows touch without gaps: left ends at 100, the bar covers 100 to 105, and the right
    // panes run from 105 to 400, the parent's width.
    ASSERT_TRUE(bar.SubclassWindow(Child(100, 0, 5, 200, style)));
    bar.AddLinkedWindow(CExtSplitterCtrl::kBefore, left);
    bar.AddLinkedWindow(CExtSplitterCtrl::kAfter, right);
    bar.AddLinkedWindow(CExtSplitterCtrl::kAfter, lower_right);
  }
  void Drag(int from_x, int to_x, int y = 50) {
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from_x, y));
    // A target left of the bar is negative; the cast keeps its low 16 bits, so -300 travels as
    // 65236 and reads back as -300 when taken as a signed short.
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(to_x), y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(to_x), y));
  }

  SplitterHost main;
  Parent parent;
  CExtSplitterCtrl bar;
  HWND left = nullptr, right = nullptr, lower_right = nullptr;
};

TEST_F(Splitter, ItsShapeGivesItsDirection) {
  ASSERT_TRUE(bar.SubclassWindow(Child(0, 0, 5, 200)));
  EXPECT_FALSE(bar.IsHorizontal());
  bar.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(bar.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, reinterpret_cast<const WCHAR*>(IDC_SIZEWE)));
  CExtSplitterCtrl flat;
  ASSERT_TRUE(flat.SubclassWindow(Child(0, 50, 200, 5)));
  EXPECT_TRUE(flat.IsHorizontal());
  // The local bar's window goes while its parent still exists and before the object leaves scope.
  flat.DestroyWindow();
}

TEST_F(Splitter, DraggingMovesTheBorderBetweenTheWindows) {
  Vertical();
  // From 2 to 32 is 30 to the right: the border goes from 100 to 130, and the 5 pixel bar puts the
  // right panes at 135.
  Drag(2, 32);
  const RECT l = PlaceOf(left), r = PlaceOf(right), lr = PlaceOf(lower_right), b = PlaceOf(bar.m_hWnd);
  EXPECT_EQ(l.right, 130) << "the window before grows by 30";
  EXPECT_EQ(r.left, 135) << "the windows after move their near edge by 30";
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(lr.left, 135);
  EXPECT_EQ(b.left, 130);
  EXPECT_EQ(b.right - b.left, 5);
  EXPECT_EQ(main.moved, 1);
  EXPECT_EQ(parent.notifications, 0) << "no SS_NOTIFY in the template";
}

TEST_F(Splitter, EveryWindowKeepsSixPixels) {
  Vertical();
  Drag(2, -300);
  EXPECT_EQ(PlaceOf(left).right - PlaceOf(left).left, 6);
  // The first drag left the bar at 6; this one asks for 998 more, far past the parent's edge, and
  // must stop with 6 pixels left for the right panes.
  Drag(2, 1000);
  EXPECT_EQ(PlaceOf(right).right - PlaceOf(right).left, 6);
}

TEST_F(Splitter, ANotifyingBarTellsItsParentTheDistanceAndAReleaseInPlaceMovesNothing) {
  Vertical(SS_NOTIFY);
  // From 2 to -18 is -20, which takes the left pane's edge from 100 to 80; the release in place
  // afterwards must leave it there.
  Drag(2, -18);
  EXPECT_EQ(parent.notifications, 1);
  EXPECT_EQ(parent.notified_code, -20);
  Drag(2, 2);
  EXPECT_EQ(parent.notifications, 1) << "nothing moved";
  EXPECT_EQ(main.moved, 2) << "the main window hears of every drag";
  EXPECT_EQ(PlaceOf(left).right, 80);
}

}  // namespace
