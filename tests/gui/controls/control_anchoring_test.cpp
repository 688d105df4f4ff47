// Anchored controls follow a dialog's resize as their flags say: a table of flags and the rectangles that result.
#include "tests/gui/support/gtest_winelib.h"

#include "platform/ui/wnd.h"
#include "torvane/controls/control_anchoring.h"

namespace {

// Checks that controls in a dialog move and stretch by their flags when the client area changes
// size. The fixture makes a plain pop-up and starts the anchoring on it; tests add static
// controls, resize the dialog and compare places in client coordinates. Nothing ties the window's
// size change to the anchoring, so Resize calls Reposition itself. Each reposition works from the
// client rectangle recorded last.
class Anchoring : public testing::Test {
 protected:
  void SetUp() override {
    // A popup has no frame: its client area is its window, 301 x 200.
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"anchors", WS_POPUP, CRect(0, 0, 301, 200), nullptr, 0));
    anchoring.Start(dialog.m_hWnd);
  }
  void TearDown() override { dialog.DestroyWindow(); }
  // Each control starts at the same place, and the order of adding gives its index in Controls().
  HWND AddStatic(DWORD flags) {
    HWND control = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 100, 50, 50, 20, dialog.m_hWnd, nullptr,
                                     nullptr, nullptr);
    EXPECT_TRUE(anchoring.AddControl(control, flags));
    return control;
  }
  // A rectangle is two points, so mapping two of them turns screen into client coordinates.
  RECT PlaceOf(HWND control) const {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  void Resize(int width, int height) {
    dialog.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(anchoring.Reposition());
  }

  CWnd dialog;
  ControlAnchoring anchoring;
};

// An anchor moves an edge by the growth, while a pin sets it to the client's edge: pinned left and
// anchored right gives 0 and 150 + 99 = 249. The centre shift is 400 / 2 - 301 / 2 = 50 in whole
// numbers; half the growth, 99 / 2, would give 49.
TEST_F(Anchoring, ControlsFollowTheirEdges) {
  // Control at (100, 50)-(150, 70); the dialog grows from 301 x 200 to 400 x 260: right +99, bottom +60, centres
  // +50 (200 - 150) and +30.
  struct Case {
    const char* name;
    DWORD flags;
    RECT want;
  } cases[] = {
      {"all four stretch", AnchorTop | AnchorLeft | AnchorRight | AnchorBottom, {100, 50, 249, 130}},
      {"top left stays", AnchorTop | AnchorLeft, {100, 50, 150, 70}},
      {"right only moves", AnchorTop | AnchorRight, {199, 50, 249, 70}},
      {"top left right stretches sideways", AnchorTop | AnchorLeft | AnchorRight, {100, 50, 249, 70}},
      {"left bottom moves down", AnchorLeft | AnchorBottom, {100, 110, 150, 130}},
      {"no anchors stays centred", 0, {150, 80, 200, 100}},
      {"pin right overrides", AnchorTop | AnchorLeft | PinRight, {100, 50, 400, 70}},
      {"pins top and bottom", AnchorLeft | PinTop | PinBottom, {100, 0, 150, 260}},
      {"pin left over a right anchor", AnchorTop | AnchorRight | PinLeft, {0, 50, 249, 70}},
  };
  std::vector<HWND> controls;
  for (const Case& c : cases) controls.push_back(AddStatic(c.flags));
  Resize(400, 260);
  for (size_t i = 0; i < controls.size(); ++i) {
    const RECT got = PlaceOf(controls[i]);
    EXPECT_TRUE(EqualRect(&got, &cases[i].want)) << cases[i].name << ": " << got.left << "," << got.top << ","
                                                 << got.right << "," << got.bottom;
    EXPECT_TRUE(EqualRect(&anchoring.Controls()[i].rect, &cases[i].want)) << cases[i].name;
  }
  EXPECT_EQ(anchoring.last_client.right, 400);
  EXPECT_EQ(anchoring.last_client.bottom, 260);
}

TEST_F(Anchoring, ShrinkingBackRestoresAnchoredEdges) {
  HWND stretch = AddStatic(AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  HWND right = AddStatic(AnchorBottom | AnchorRight);
  // Over the three sizes the right edge moves by +199, -180 and -19 and the bottom by +200, -190
  // and -10, so both sums are 0.
  Resize(500, 400);
  Resize(320, 210);
  Resize(301, 200);
  const RECT original{100, 50, 150, 70};
  for (HWND control : {stretch, right}) {
    const RECT got = PlaceOf(control);
    EXPECT_TRUE(EqualRect(&got, &original));
  }
}

TEST_F(Anchoring, CaptureRectsStartsTheNextResizeFromWhereControlsWereMoved) {
  HWND control = AddStatic(AnchorTop | AnchorRight);
  ::MoveWindow(control, 10, 10, 30, 30, TRUE);  // as a splitter moves panes
  anchoring.CaptureRects();
  // The width grows by 10, which takes the moved control from 10-40 to 20-50. Counted from where
  // it was added, it would be 110-160.
  Resize(311, 200);
  const RECT got = PlaceOf(control);
  const RECT want{20, 10, 50, 40};
  EXPECT_TRUE(EqualRect(&got, &want));
}

TEST_F(Anchoring, RefusalsAndAnEmptyList) {
  EXPECT_FALSE(anchoring.AddControl(nullptr, AnchorTop));
  EXPECT_TRUE(anchoring.Controls().empty());
  Resize(350, 250);
  EXPECT_EQ(anchoring.last_client.right, 350) << "an empty list still records the new client rectangle";
  ControlAnchoring orphan;
  orphan.Start(nullptr);
  EXPECT_EQ(orphan.dialog, nullptr);
  // A marker value: a refused Reposition must leave the recorded rectangle as it was.
  orphan.last_client = RECT{0, 0, 7, 7};
  EXPECT_FALSE(orphan.Reposition());
  EXPECT_EQ(orphan.last_client.right, 7);
}

}  // namespace
