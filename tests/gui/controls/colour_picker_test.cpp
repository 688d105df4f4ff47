// The colour picker and its pop-up on real windows: sizing, opening, hovering, keys, choosing and cancelling with
// the messages that reach the button's parent and grandparent, the pop-up's place on screen, and their pictures.
#include "torvane/controls/small/colour_picker.h"
#include "torvane/controls/small/colour_popup.h"

#include <utility>
#include <vector>

#include "tests/gui/support/canvas.h"
#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/loop_script.h"
#include "torvane/controls/logic/colour_palette.h"

#include <colordlg.h>

namespace {

// Drives a colour button and its pop-up on real windows by sending them messages, then compares
// what two ancestor windows received. The fixture nests the picker in a parent inside a
// grandparent; opening goes through the parent's command message, and the pop-up is then found by
// its window class. Hovering, keys and clicks are sent straight to the pop-up, so each has been
// handled when the call returns. The ancestors append colour messages to lists, which tests clear
// just before the step they judge.
constexpr UINT kPickerId = 2003;

struct Received {
  UINT message;
  COLORREF colour;
  bool operator==(const Received&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Received& r) {
  return out << std::hex << "{0x" << r.message << ", 0x" << r.colour << "}";
}

// Records the colour messages that reach it.
class Recorder : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // The range test relies on the colour messages being numbered in one run, with the selection
    // change lowest and the cancel highest.
    if (message >= ColourMsgSelChange && message <= ColourMsgSelEndCancel) {
      received.push_back({message, static_cast<COLORREF>(wparam)});
      // The sender's control id comes in lparam. Other pickers made by the tests have other ids,
      // so a colour message from one of them would fail here.
      EXPECT_EQ(lparam, static_cast<LPARAM>(kPickerId));
      return 1;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }
  std::vector<Received> received;
};

class ColourPicker : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(CreateAt(20, 20)); }
  // Takes a screen position so that a test can put the button near an edge. The picker is 50 x 22
  // at (10, 10) inside both ancestors: a grandparent at (20, 20) puts it at (30, 30) on screen.
  void CreateAt(int x, int y) {
    ASSERT_TRUE(grandparent.CreateEx(0, nullptr, L"grandparent", WS_POPUP | WS_VISIBLE, CRect(x, y, x + 300, y + 60),
                                     nullptr, 0));
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 60), &grandparent, 5));
    ASSERT_TRUE(picker.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 32), &parent, kPickerId));
  }
  // The pop-up goes first, as a test that stopped early can leave it open. Destroying the
  // grandparent takes its child windows with it. The screen-edge test also calls this itself, so
  // it has to work twice for one fixture.
  void TearDown() override {
    if (CColourPopup* open = Popup()) open->DestroyWindow();
    grandparent.DestroyWindow();
    DeleteTempObjects();
  }
  // Only the permanent handle map is searched, so no temporary wrapper is made, and a window that
  // belongs to no CColourPopup object gives null, the same as no window.
  static CColourPopup* Popup() {
    const HWND window = ::FindWindowW(L"TorvaneColourPopup", nullptr);
    return window ? dynamic_cast<CColourPopup*>(CWnd::FromHandlePermanent(window)) : nullptr;
  }
  // Sends the parent the command that a clicked button would send. The pop-up is returned still
  // open, so opening does not wait for a choice; null means that none appeared.
  CColourPopup* Open() {
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kPickerId, BN_CLICKED), reinterpret_cast<LPARAM>(picker.m_hWnd));
    return Popup();
  }
  static void Hover(CColourPopup* popup, int index) {
    const CRect box = popup->BoxRect(index);
    // The pop-up looks a margin further in than the point (its boxes are placed a margin in as well).
    const int m = ::GetSystemMetrics(SM_CXEDGE);
    popup->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(box.CenterPoint().x + m, box.CenterPoint().y + m));
  }
  static void Key(CColourPopup* popup, UINT key) { popup->SendMessage(WM_KEYDOWN, key, 0); }

  Recorder grandparent;
  Recorder parent;
  CColourPicker picker;
};

// With an edge of 2 pixels the minimum is 2 * 2 + 20 = 24 wide and 2 * 2 + 10 = 14 high, so the 10
// x 5 asked for grows both ways.
TEST_F(ColourPicker, ATinyButtonGrowsToItsMinimumSize) {
  CColourPicker tiny;
  ASSERT_TRUE(tiny.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 5), &parent, 77));
  CRect rect;
  tiny.GetWindowRect(&rect);
  EXPECT_EQ(rect.Width(), 2 * ::GetSystemMetrics(SM_CXEDGE) + 20);
  EXPECT_EQ(rect.Height(), 2 * ::GetSystemMetrics(SM_CYEDGE) + 10);
  EXPECT_EQ(tiny.GetStyle() & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));

  // Subclassed from an existing plain button.
  const HWND handle = ::CreateWindowW(L"BUTTON", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 5, parent, nullptr,
                                      ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(handle, nullptr);
  CColourPicker subclassed;
  // This button was made small and without owner drawing, so size and type must also be set when
  // an object is attached to an existing window.
  ASSERT_TRUE(subclassed.SubclassWindow(handle));
  subclassed.GetWindowRect(&rect);
  EXPECT_EQ(rect.Width(), 2 * ::GetSystemMetrics(SM_CXEDGE) + 20);
  EXPECT_EQ(subclassed.GetStyle() & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
}

// A palette colour marks its own box, here red at 16, and a colour outside the palette marks the
// custom box. CLR_DEFAULT marks the default box, or the custom box when the default text is empty.
TEST_F(ColourPicker, OpeningMarksTheChosenBox) {
  const struct {
    COLORREF colour;
    const WCHAR* default_text;
    int chosen;
  } cases[] = {{RGB(255, 0, 0), L"Automatic", 16},
               {RGB(1, 2, 3), L"Automatic", colour_palette::kBoxCustom},
               {CLR_DEFAULT, L"Automatic", colour_palette::kBoxDefault},
               {CLR_DEFAULT, L"", colour_palette::kBoxCustom}};
  for (const auto& c : cases) {
    picker.SetDefaultText(c.default_text);
    picker.SetColour(c.colour);
    parent.received.clear();
    CColourPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(picker.IsPopupShown());
    EXPECT_EQ(popup->ChosenIndex(), c.chosen) << std::hex << c.colour;
    // The capture brings the pop-up the clicks made outside it, which is how such a click can
    // close it.
    EXPECT_EQ(::GetCapture(), popup->m_hWnd);
    EXPECT_EQ(parent.received, (std::vector<Received>{{ColourMsgDropDown, c.colour}}));
    Key(popup, VK_ESCAPE);
    EXPECT_EQ(Popup(), nullptr);
  }
}

TEST_F(ColourPicker, HoveringSendsOneChangePerBoxAndTracksOnlyWhenAsked) {
  picker.SetColour(RGB(255, 255, 255));
  CColourPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  parent.received.clear();
  // Box 16 twice gives one message, as the second move does not change the hover. The custom box
  // reports the picker's own colour, white here.
  Hover(popup, 16);
  Hover(popup, 16);
  Hover(popup, 13);
  Hover(popup, colour_palette::kBoxDefault);
  Hover(popup, colour_palette::kBoxCustom);
  EXPECT_EQ(parent.received, (std::vector<Received>{{ColourMsgSelChange, RGB(255, 0, 0)},
                                                    {ColourMsgSelChange, RGB(0, 0, 255)},
                                                    {ColourMsgSelChange, CLR_DEFAULT},
                                                    {ColourMsgSelChange, RGB(255, 255, 255)}}));
  EXPECT_EQ(picker.GetColour(), RGB(255, 255, 255)) << "no tracking";
  Key(popup, VK_ESCAPE);

  picker.m_bTrackSelection = TRUE;
  popup = Open();
  Hover(popup, 26);
  EXPECT_EQ(picker.GetColour(), RGB(255, 255, 0));
  Key(popup, VK_ESCAPE);
  EXPECT_EQ(picker.GetColour(), RGB(255, 255, 255)) << "cancel restores the colour it started with";
}

// Boxes are numbered along rows of eight: Down from 1 gives 1 + 8 = 9, and Left from 8 runs on to
// 7 in the row above. Up and Down go round a ring: Up from 7 gives the default box, then the
// custom box, then 39 at the end of the grid.
TEST_F(ColourPicker, KeysMoveTheHoverAndReportEachColour) {
  picker.SetColour(RGB(0, 0, 0));
  CColourPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  const struct {
    UINT key;
    int hover;
    COLORREF reported;
  } steps[] = {
      {VK_RIGHT, 0, RGB(0, 0, 0)},
      {VK_RIGHT, 1, RGB(165, 42, 0)},
      {VK_DOWN, 9, RGB(255, 104, 32)},
      {VK_LEFT, 8, RGB(139, 0, 0)},
      {VK_LEFT, 7, RGB(40, 40, 40)},
      {VK_UP, colour_palette::kBoxDefault, CLR_DEFAULT},
      {VK_UP, colour_palette::kBoxCustom, RGB(0, 0, 0)},
      {VK_UP, 39, RGB(255, 255, 255)},
      {VK_DOWN, colour_palette::kBoxCustom, RGB(0, 0, 0)},
      {VK_DOWN, colour_palette::kBoxDefault, CLR_DEFAULT},
  };
  // Each step starts from the box the one before reached, so the rows cannot be reordered. The
  // first Right gives 0 although that box is already the chosen one: the hover does not start on
  // the choice.
  for (const auto& step : steps) {
    parent.received.clear();
    Key(popup, step.key);
    EXPECT_EQ(popup->HoverIndex(), step.hover) << "key " << step.key;
    EXPECT_EQ(parent.received, (std::vector<Received>{{ColourMsgSelChange, step.reported}})) << "key " << step.key;
  }
  parent.received.clear();
  Key(popup, 'A');
  EXPECT_TRUE(parent.received.empty()) << "other keys do nothing";
  Key(popup, VK_ESCAPE);
}

// A choice reports the close-up, then the accepted colour, then the change, in this order; the
// grandparent gets the accepted colour alone.
TEST_F(ColourPicker, ChoosingTellsParentAndGrandparent) {
  picker.SetColour(RGB(0, 0, 0));
  CColourPopup* popup = Open();
  Hover(popup, 13);
  parent.received.clear();
  Key(popup, VK_RETURN);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_FALSE(picker.IsPopupShown());
  EXPECT_EQ(picker.GetColour(), RGB(0, 0, 255));
  EXPECT_EQ(parent.received, (std::vector<Received>{{ColourMsgCloseUp, RGB(0, 0, 255)},
                                                    {ColourMsgSelEndOk, RGB(0, 0, 255)},
                                                    {ColourMsgSelChange, RGB(0, 0, 255)}}));
  EXPECT_EQ(grandparent.received, (std::vector<Received>{{ColourMsgSelEndOk, RGB(0, 0, 255)}}));

  // The same colour again: no change reported; chosen by a click inside.
  popup = Open();
  Hover(popup, 13);
  parent.received.clear();
  const CPoint inside = popup->BoxRect(13).CenterPoint();
  popup->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(inside.x, inside.y));
  EXPECT_EQ(parent.received,
            (std::vector<Received>{{ColourMsgCloseUp, RGB(0, 0, 255)}, {ColourMsgSelEndOk, RGB(0, 0, 255)}}));
}

TEST_F(ColourPicker, EscAClickOutsideAndLosingTheApplicationCancel) {
  const std::vector<std::pair<const char*, void (*)(CColourPopup*)>> cancels = {
      {"Esc", [](CColourPopup* popup) { Key(popup, VK_ESCAPE); }},
      {"click outside", [](CColourPopup* popup) { popup->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-40, -40)); }},
      {"another application", [](CColourPopup* popup) { popup->SendMessage(WM_ACTIVATEAPP, FALSE, 0); }},
  };
  for (const auto& [name, cancel] : cancels) {
    picker.m_bTrackSelection = TRUE;
    picker.SetColour(RGB(0, 85, 0));
    CColourPopup* popup = Open();
    ASSERT_NE(popup, nullptr) << name;
    // With tracking on, this hover has turned the picker red, so finding RGB(0, 85, 0) after the
    // cancel shows that the colour was put back and not just left alone.
    Hover(popup, 16);
    parent.received.clear();
    cancel(popup);
    EXPECT_EQ(Popup(), nullptr) << name;
    EXPECT_EQ(picker.GetColour(), RGB(0, 85, 0)) << name;
    EXPECT_EQ(parent.received,
              (std::vector<Received>{{ColourMsgCloseUp, RGB(0, 85, 0)}, {ColourMsgSelEndCancel, RGB(0, 85, 0)}}))
        << name;
  }
}

// "More Colors..." runs the system's colour dialog on the colour shown: OK there chooses the colour typed into it,
// Cancel keeps the colour before.
TEST_F(ColourPicker, MoreColoursRunsTheColourDialog) {
  struct Case {
    const char* name;
    int button;
    COLORREF expected;
    UINT last;
  };
  for (const Case& c : {Case{"OK", IDOK, RGB(12, 34, 56), ColourMsgSelEndOk},
                        Case{"Cancel", IDCANCEL, RGB(0, 85, 0), ColourMsgSelEndCancel}}) {
    picker.SetColour(RGB(0, 85, 0));
    CColourPopup* popup = Open();
    ASSERT_NE(popup, nullptr) << c.name;
    Hover(popup, colour_palette::kBoxCustom);
    parent.received.clear();
    bool found = false;
    COLORREF started_from = 0;
    {
      // The script is set up before Return is sent, because that call does not come back until the
      // colour dialog has closed; the step has to run inside the dialog's own loop.
      LoopScript script({[&] {
                          const HWND d = ::FindWindowW(L"#32770", nullptr);
                          // Standard dialogs share the class #32770, so the red field is looked
                          // for as well to tell that this is the colour dialog.
                          found = d && ::GetDlgItem(d, COLOR_RED);
                          if (!found) return;
                          started_from = RGB(::GetDlgItemInt(d, COLOR_RED, nullptr, FALSE),
                                             ::GetDlgItemInt(d, COLOR_GREEN, nullptr, FALSE),
                                             ::GetDlgItemInt(d, COLOR_BLUE, nullptr, FALSE));
                          ::SetDlgItemInt(d, COLOR_RED, 12, FALSE);
                          ::SetDlgItemInt(d, COLOR_GREEN, 34, FALSE);
                          ::SetDlgItemInt(d, COLOR_BLUE, 56, FALSE);
                          ::SendMessageW(d, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                                         reinterpret_cast<LPARAM>(::GetDlgItem(d, c.button)));
                        }},
                        [] {
                          if (HWND d = ::FindWindowW(L"#32770", nullptr)) ::EndDialog(d, IDCANCEL);
                        });
      Key(popup, VK_RETURN);
    }
    ASSERT_TRUE(found) << c.name << ": no colour dialog";
    EXPECT_EQ(started_from, RGB(0, 85, 0)) << c.name;
    EXPECT_EQ(Popup(), nullptr) << c.name;
    EXPECT_EQ(picker.GetColour(), c.expected) << c.name;
    ASSERT_FALSE(parent.received.empty()) << c.name;
    bool ended = false;
    for (const Received& r : parent.received) {
      if (r.message == ColourMsgSelEndOk || r.message == ColourMsgSelEndCancel) {
        EXPECT_EQ(r, (Received{c.last, c.expected})) << c.name;
        ended = true;
      }
    }
    EXPECT_TRUE(ended) << c.name;
  }
}

TEST_F(ColourPicker, InSelectionModeOneTheColourIsTheTextColour) {
  picker.m_nSelectionMode = 1;
  picker.SetColour(RGB(1, 2, 3));
  // In mode 1 the colour set goes to the text, the background stays white, and GetColour reads the
  // text colour back.
  EXPECT_EQ(picker.m_crColourText, RGB(1, 2, 3));
  EXPECT_EQ(picker.m_crColourBk, RGB(255, 255, 255));
  EXPECT_EQ(picker.GetColour(), RGB(1, 2, 3));
}

// The windows are rebuilt 45 pixels above the bottom of the screen and 40 from its right edge. The
// button then runs from 35 to 13 pixels above the bottom, leaving only 13 for a pop-up below it,
// and 20 pixels of it lie past the right edge.
TEST_F(ColourPicker, APopupThatWouldLeaveTheScreenBelowOpensAboveTheButton) {
  TearDown();
  const int screen_height = ::GetSystemMetrics(SM_CYSCREEN);
  ASSERT_NO_FATAL_FAILURE(CreateAt(::GetSystemMetrics(SM_CXSCREEN) - 40, screen_height - 45));
  CColourPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  CRect button, window;
  picker.GetWindowRect(&button);
  popup->GetWindowRect(&window);
  EXPECT_EQ(window.bottom, button.top);
  EXPECT_LE(window.right, ::GetSystemMetrics(SM_CXSCREEN));
  Key(popup, VK_ESCAPE);
}

// The first picture holds a plain button, a captioned one whose text takes the colour, and a
// disabled one. The pop-up's picture has box 16 chosen and box 13 hovered, so it shows both marks
// at once.
TEST_F(ColourPicker, TheButtonAndThePopupLookAsTheirGoldenImages) {
  picker.SetColour(RGB(255, 0, 0));
  CColourPicker captioned;
  ASSERT_TRUE(captioned.Create(L"Abc", WS_CHILD | WS_VISIBLE, CRect(70, 10, 140, 32), &parent, 79));
  captioned.m_nSelectionMode = 1;
  captioned.SetColour(RGB(0, 0, 139));
  CColourPicker disabled;
  ASSERT_TRUE(disabled.Create(L"Abc", WS_CHILD | WS_VISIBLE | WS_DISABLED, CRect(150, 10, 220, 32), &parent, 80));
  EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(parent), "colour_picker", gui_test::kDialogTolerance));

  CColourPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  Hover(popup, 13);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(*popup), "colour_popup", gui_test::kDialogTolerance));
  Key(popup, VK_ESCAPE);
}

}  // namespace
