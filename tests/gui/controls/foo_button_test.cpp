// The flat owner-drawn button: subclassing, toggles and groups, the split drop-down part, and each look in its states.
#include "tests/gui/support/gtest_winelib.h"

#include "tests/gui/support/canvas.h"
#include "tests/gui/support/golden_image.h"
#include "torvane/controls/small/foo_button.h"

#include <iterator>
#include <memory>
#include <vector>

namespace {

// Subclasses real BUTTON controls on a popup parent, sends them mouse messages directly, and reads
// the resulting state from the button's public fields. Each test gets its own parent and places
// the buttons it needs, while the group registry is shared by all buttons and outlives a test. The
// golden image test skips the mouse: it sets the state fields by hand and calls DrawItem() for
// each cell of a grid.
class FooButton : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"dialog", WS_POPUP, CRect(0, 0, 400, 200), nullptr, 0));
  }
  // The button objects go first, while the parent of their controls still exists; destroying the
  // parent then takes any child window that is left.
  void TearDown() override {
    buttons.clear();
    parent.DestroyWindow();
    DeleteTempObjects();
  }
  // Creates a plain control and then subclasses it, so the button must take over an existing
  // window with its style, text and font. The returned reference stays valid when later calls grow
  // the vector, because the vector holds pointers. Buttons overlap at the same position, which is
  // harmless as messages go straight to a window.
  CExtFooButton& Place(const WCHAR* text, DWORD style = BS_PUSHBUTTON, int width = 90) {
    const UINT id = 1400 + static_cast<UINT>(buttons.size());
    HWND control = ::CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, 24,
                                     parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                                     nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    buttons.push_back(std::make_unique<CExtFooButton>());
    EXPECT_TRUE(buttons.back()->SubclassWindow(control));
    return *buttons.back();
  }
  // The default x of 5 keeps the click near the left edge, away from a split button's drop-down
  // part.
  static void Click(CExtFooButton& button, int x = 5) {
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
  }

  CWnd parent;
  std::vector<std::unique_ptr<CExtFooButton>> buttons;
};

TEST_F(FooButton, SubclassingMakesItOwnerDrawnAndRemembersADefaultButton) {
  CExtFooButton& plain = Place(L"Close");
  CExtFooButton& defaulted = Place(L"OK", BS_DEFPUSHBUTTON);
  // The low four bits of the style hold the button type. Owner drawing replaces BS_DEFPUSHBUTTON
  // there, so m_bIsDefault is what still tells a default button apart.
  EXPECT_EQ(plain.GetStyle() & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
  EXPECT_EQ(defaulted.GetStyle() & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
  EXPECT_EQ(plain.m_bIsDefault, 0);
  EXPECT_EQ(defaulted.m_bIsDefault, 1);
  EXPECT_EQ(plain.m_nKind, 2);
  EXPECT_EQ(plain.m_bFlat, 1);
}

TEST_F(FooButton, TogglesAndRadios) {
  CExtFooButton& toggle = Place(L"Toggle");
  // Kind 7 flips with each click, 0 to 1 to 0, while kind 10 below stays at 1 on the second click.
  toggle.SetKind(7);
  Click(toggle);
  EXPECT_EQ(toggle.m_bCheckState, 1);
  Click(toggle);
  EXPECT_EQ(toggle.m_bCheckState, 0);
  CExtFooButton& radio = Place(L"Radio");
  radio.SetKind(10);
  Click(radio);
  Click(radio);
  EXPECT_EQ(radio.m_bCheckState, 1) << "a radio stays on";
  CExtFooButton& push = Place(L"Push");
  // The button still has its initial kind 2, for which SetCheckState() leaves the state at 0.
  push.SetCheckState(1);
  EXPECT_EQ(push.m_bCheckState, 0) << "a push button has no check state";
}

TEST_F(FooButton, TurningOneButtonOfAGroupOnTurnsTheOthersOff) {
  CExtFooButton& first = Place(L"One");
  CExtFooButton& second = Place(L"Two");
  // A group needs both the name on each button and its window handle in the registry under that
  // name, which the test enters by hand.
  for (CExtFooButton* b : {&first, &second}) {
    b->SetKind(8);
    b->m_strGroupName = L"pages";
    CExtFooButton::GroupRegistry()[L"pages"].push_back(b->m_hWnd);
  }
  Click(first);
  EXPECT_EQ(first.m_bCheckState, 1);
  Click(second);
  EXPECT_EQ(second.m_bCheckState, 1);
  EXPECT_EQ(first.m_bCheckState, 0);
  Click(second);
  EXPECT_EQ(second.m_bCheckState, 1) << "a grouped button stays on";
  // The registry is static, so handles left in it would outlive their windows and be found by a
  // later test that uses the same group name.
  CExtFooButton::GroupRegistry().clear();
}

TEST_F(FooButton, OnlyTheRightmostPixelsPressTheDropDownPart) {
  CExtFooButton& split = Place(L"Send", BS_PUSHBUTTON, 90);
  split.SetKind(5);
  // On a button 90 pixels wide, x 80 falls in the drop-down part and x 60 does not. The flag is
  // checked between press and release, because the release clears it.
  split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 5));
  EXPECT_EQ(split.m_bDropPressed, 1);
  split.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(80, 5));
  EXPECT_EQ(split.m_bDropPressed, 0);
  split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 5));
  EXPECT_EQ(split.m_bDropPressed, 0);
  split.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 5));
}

TEST_F(FooButton, HoverComesWithTheMouseAndGoesWithIt) {
  CExtFooButton& button = Place(L"Close");
  button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_NE(button.m_nHover, 0);
  // Sent by hand, so the result does not depend on where the real cursor is.
  button.SendMessage(WM_MOUSELEAVE);
  EXPECT_EQ(button.m_nHover, 0);
}

// Rows: the flat default, a push button of kind 1 with the default frame, the split button of kind 5, a check box
// of kind 9, a link, a flat button with a drop-down arrow beside its label. Columns: normal, hot, pressed, disabled,
// checked.
TEST_F(FooButton, EachLookInEachStateLooksAsItsGoldenImage) {
  constexpr int kWidth = 96, kHeight = 28;
  struct Look {
    const WCHAR* text;
    int kind;
    bool link;
    bool arrow = false;
  } looks[] = {{L"Close", 2, false}, {L"OK", 1, false}, {L"Send", 5, false}, {L"Option", 9, false},
               {L"Web site", 2, true}, {L"Fields", 2, false, true}};
  struct State {
    UINT item_state;
    int hover;
    BYTE checked;
  } states[] = {{0, 0, 0}, {0, 1, 0}, {ODS_SELECTED | ODS_FOCUS, 1, 0}, {ODS_DISABLED, 0, 0}, {ODS_FOCUS, 0, 1}};
  // Five states by six looks of 96 by 28 pixels make a picture of 480 by 168.
  gui_test::Canvas canvas(kWidth * 5, kHeight * static_cast<int>(std::size(looks)), ::GetSysColor(COLOR_BTNFACE));
  int row = 0;
  for (const Look& look : looks) {
    CExtFooButton& button = Place(look.text, look.kind == 1 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, kWidth);
    // Place() makes controls 24 pixels high; this brings the window to the size of the cell it is
    // drawn into.
    button.SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
    button.SetKind(look.kind);
    button.SetFocusStyle(2);
    button.m_bLinkLook = look.link;
    button.m_bArrowMark = look.arrow;
    int column = 0;
    // Moving the viewport origin lets each button draw at 0, 0 and still land in its own cell: row
    // 2, column 3 starts at 288, 56.
    for (const State& state : states) {
      button.m_nHover = state.hover;
      // Set directly, since SetCheckState() would refuse the state for a push button.
      button.m_bCheckState = state.checked;
      if (look.kind == 2 && !look.link && state.checked) button.m_nKind = 7;  // a flat toggle shows its check
      ::SetViewportOrgEx(canvas.dc, column * kWidth, row * kHeight, nullptr);
      DRAWITEMSTRUCT item{ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, state.item_state, button.m_hWnd, canvas.dc,
                          {0, 0, kWidth, kHeight}, 0};
      button.DrawItem(&item);
      // Undoes the switch to kind 7, which applies to the checked cells of "Close" and "Fields".
      button.m_nKind = look.kind;
      ++column;
    }
    ::SetViewportOrgEx(canvas.dc, 0, 0, nullptr);
    ++row;
  }
  EXPECT_TRUE(gui_test::MatchesGoldenImage(canvas.ToImage(), "foo_button_states", gui_test::kDialogTolerance));
}

}  // namespace
