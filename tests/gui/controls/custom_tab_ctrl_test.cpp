// The custom tab control on a real window: clicks and their notifications, the held scroll button's repeat, dragging
// a tab, the label editor and how its loop ends, and the painted control.
#include "torvane/controls/custom_tab_ctrl.h"

#include "platform/ui/control_bar.h"
#include "platform/ui/theme.h"

#include <uxtheme.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "tests/gui/support/golden_image.h"

namespace {

// Runs the tab control under a parent window that records its notifications, and compares
// selection, layout, tab order and pictures. Mouse and timer messages are sent straight to the
// control, so their effects can be read on return. The label editor is different: EditLabel runs a
// message loop and returns only when editing ends, so tests post steps to the parent beforehand
// and that loop delivers them one at a time. The control is held by a unique_ptr so that one test
// can delete it during its own loop.
constexpr UINT kTabId = 1031;
constexpr UINT kRunStep = WM_APP + 7;

struct Notice {
  UINT code;
  int item;
  bool operator==(const Notice&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Notice& n) { return out << "{" << n.code << ", " << n.item << "}"; }

// Records the tab notifications; answers the rename request with `rename_answer`; runs posted steps.
class Parent : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Only this control's id is recorded; the controls made by the picture test have id 9 and stay
    // out of the list.
    if (message == WM_NOTIFY && wparam == kTabId) {
      const auto* record = reinterpret_cast<const TabNotifyRecord*>(lparam);
      notices.push_back({record->hdr.code, record->iItem});
      return record->hdr.code == static_cast<UINT>(TabNotifyRenameEnd) ? rename_answer : 0;
    }
    if (message == kRunStep) {
      // The step is taken off the list before it runs, as it may itself run a message loop or post
      // more steps, and both change the vector.
      auto step = std::move(steps.front());
      steps.erase(steps.begin());
      step();
      return 0;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }
  // Steps run inside the label editor's loop, one per posted message.
  void Post(std::function<void()> step) {
    // One message is posted per step and both queues run first in, first out, so each message
    // finds its own step at the front. A step posted before EditLabel waits until the editor's
    // loop fetches it.
    steps.push_back(std::move(step));
    PostMessage(kRunStep);
  }
  std::vector<Notice> notices;
  LRESULT rename_answer = 0;
  std::vector<std::function<void()>> steps;
};

class CustomTab : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        parent.CreateEx(0, nullptr, L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 420, 120), nullptr, 0));
    ASSERT_TRUE(tabs->Create(L"CCustomTabCtrl", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 400, 20), &parent,
                             kTabId));
  }
  void TearDown() override {
    parent.DestroyWindow();
    DeleteTempObjects();
  }
  void Style(DWORD add) {
    tabs->ModifyStyle(0, add);
    tabs->RecalcLayout(custom_tab::TabLayoutFit, tabs->GetCurSel());
  }
  void Fill(int count) {
    const WCHAR* labels[] = {L"Message Preview", L"Mailing Report", L"System Logs", L"Sender", L"SMTP",
                             L"Advanced",        L"HTML Message",   L"TEXT Message"};
    // Index -1 appends, and tab i gets the data 100 + i, so 102 finds tab 2. `count` may be at
    // most 8, the number of labels.
    for (int i = 0; i < count; ++i) ASSERT_EQ(tabs->InsertItem(-1, labels[i], 100 + i), i);
  }
  CPoint TabCentre(int index) const { return tabs->GetItemRect(index).CenterPoint(); }
  void Press(CPoint at, UINT flags = MK_LBUTTON) { tabs->SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(at.x, at.y)); }
  void Release(CPoint at, UINT flags = 0) { tabs->SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(at.x, at.y)); }
  void Move(CPoint at, UINT flags = MK_LBUTTON) { tabs->SendMessage(WM_MOUSEMOVE, flags, MAKELPARAM(at.x, at.y)); }

  Parent parent;
  // `tabs` is a plain pointer taken from `owned`, so it has to be declared after it, and it
  // dangles once a test resets `owned`. As both come after `parent`, the control object is
  // destroyed before the parent object.
  std::unique_ptr<CCustomTabCtrl> owned = std::make_unique<CCustomTabCtrl>();
  CCustomTabCtrl* tabs = owned.get();
};

TEST_F(CustomTab, ClicksSelectAndNotifyInOrder) {
  Fill(3);
  EXPECT_EQ(tabs->GetCurSel(), -1) << "inserting never selects";
  // The notices are not cleared after this, so the list compared below also shows that selecting
  // from code sends none.
  ASSERT_EQ(tabs->SetCurSel(0), 0);
  Press(TabCentre(1));
  Release(TabCentre(1));
  Press(TabCentre(1));
  Release(TabCentre(1));
  EXPECT_EQ(tabs->GetCurSel(), 1);
  EXPECT_EQ(parent.notices, (std::vector<Notice>{{NM_CLICK, 1}, {TabNotifySelChanged, 1}, {NM_CLICK, 1}}))
      << "the already selected tab: a click but no selection change";
  parent.notices.clear();
  tabs->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(TabCentre(2).x, TabCentre(2).y));
  tabs->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(TabCentre(2).x, TabCentre(2).y));
  EXPECT_EQ(parent.notices, (std::vector<Notice>{{NM_RCLICK, 2}}));
  EXPECT_EQ(tabs->FindItemByData(102), 2);
  EXPECT_EQ(tabs->FindItemByData(7), -1);
}

// Ctrl+click highlights a tab without selecting it: tab 2 is highlighted while 0 stays selected.
// On the selected tab itself it gives only the click.
TEST_F(CustomTab, CtrlClickTogglesAHighlightWithOneNotification) {
  Style(TabCtrlClickHighlight);
  Fill(3);
  tabs->SetCurSel(0);
  parent.notices.clear();
  Press(TabCentre(2), MK_LBUTTON | MK_CONTROL);
  Release(TabCentre(2), MK_CONTROL);
  EXPECT_TRUE(tabs->IsItemHighlighted(2));
  EXPECT_EQ(tabs->GetCurSel(), 0);
  EXPECT_EQ(parent.notices, (std::vector<Notice>{{NM_CLICK, 2}, {TabNotifyHighlightChanged, 2}}));
  parent.notices.clear();
  Press(TabCentre(0), MK_LBUTTON | MK_CONTROL);
  Release(TabCentre(0), MK_CONTROL);
  EXPECT_EQ(parent.notices, (std::vector<Notice>{{NM_CLICK, 0}})) << "Ctrl+click on the selected tab";
}

// The notice carries a hit code in place of a tab index. Both tabs remain afterwards, so removing
// one is left to the parent.
TEST_F(CustomTab, TheCloseBoxIsPushedWhileHeldAndOnlyNotifies) {
  Style(TabCloseBox | TabButtonsWhenNeeded);
  Fill(2);
  const CPoint close = tabs->GetButtonRect(custom_tab::kButtonClose).CenterPoint();
  Press(close);
  EXPECT_EQ(tabs->GetButtonState(custom_tab::kButtonClose), custom_tab::kButtonPressed);
  Release(close);
  EXPECT_EQ(tabs->GetButtonState(custom_tab::kButtonClose), custom_tab::kButtonNormal);
  EXPECT_EQ(parent.notices, (std::vector<Notice>{{NM_CLICK, custom_tab::TabHitClose}}));
  EXPECT_EQ(tabs->GetItemCount(), 2);
}

// The repeat steps once on the press, then once per 250 ms or more while the button is held and the mouse on it.
TEST_F(CustomTab, AHeldScrollButtonRepeatsAfterItsDelay) {
  // Wine's tick count moves in steps of about 16 ms: sleeping just over 250 ms can read as less.
  constexpr DWORD kPastTheDelay = 300;
  // Eight tabs do not fit in the 400 pixel control, which is what brings up the scroll buttons.
  Fill(8);
  tabs->SetCurSel(0);
  ASSERT_NE(tabs->GetButtonState(custom_tab::kButtonNext), custom_tab::kButtonAbsent);
  const CPoint next = tabs->GetButtonRect(custom_tab::kButtonNext).CenterPoint();
  const DWORD before_press = ::GetTickCount();
  Press(next);
  EXPECT_EQ(tabs->GetFirstVisible(), 1) << "one step on the press";
  tabs->SendMessage(WM_TIMER, CCustomTabCtrl::IDT_TAB_REPEAT);
  // Whether the delay has passed depends on the machine's speed: judged only while it surely has not.
  int first = tabs->GetFirstVisible();
  if (::GetTickCount() - before_press < 200) {
    EXPECT_EQ(first, 1) << "not before the delay";
  }
  ::Sleep(kPastTheDelay);
  tabs->SendMessage(WM_TIMER, CCustomTabCtrl::IDT_TAB_REPEAT);
  // Counted from the value read back and not from 1, because on a slow machine the timer message
  // before may already have made a step.
  EXPECT_EQ(tabs->GetFirstVisible(), ++first);
  // Off the button: paused.
  Move(CPoint(390, 10));
  EXPECT_EQ(tabs->GetButtonState(custom_tab::kButtonNext), custom_tab::kButtonNormal);
  ::Sleep(kPastTheDelay);
  tabs->SendMessage(WM_TIMER, CCustomTabCtrl::IDT_TAB_REPEAT);
  EXPECT_EQ(tabs->GetFirstVisible(), first);
  // Back on it: resumed.
  Move(next);
  EXPECT_EQ(tabs->GetButtonState(custom_tab::kButtonNext), custom_tab::kButtonPressed);
  // No sleep is needed here: the delay ran out while the repeat was paused, so the first timer
  // message after the mouse returns steps at once.
  tabs->SendMessage(WM_TIMER, CCustomTabCtrl::IDT_TAB_REPEAT);
  EXPECT_EQ(tabs->GetFirstVisible(), ++first);
  Release(next);
  ::Sleep(kPastTheDelay);
  tabs->SendMessage(WM_TIMER, CCustomTabCtrl::IDT_TAB_REPEAT);
  EXPECT_EQ(tabs->GetFirstVisible(), first) << "released";
}

TEST_F(CustomTab, HoveringAButtonDrawsItHotUnlessTheLeftButtonIsDown) {
  Fill(8);
  const CPoint previous = tabs->GetButtonRect(custom_tab::kButtonPrevious).CenterPoint();
  Move(previous, 0);
  EXPECT_EQ(tabs->GetButtonState(custom_tab::kButtonPrevious), custom_tab::kButtonHot);
  Move(previous, MK_LBUTTON);
  EXPECT_EQ(tabs->GetButtonState(custom_tab::kButtonPrevious), custom_tab::kButtonNormal);
}

TEST_F(CustomTab, DraggingATabMovesItAndNotifies) {
  Style(TabDragReorder);
  Fill(3);
  tabs->SetCurSel(2);
  // Without cursors a press only selects.
  Press(TabCentre(0));
  // The press has selected tab 0. The drag timer then starts nothing, as no cursors are set, and
  // the release over tab 2 moves no tab.
  tabs->SendMessage(WM_TIMER, CCustomTabCtrl::IDT_TAB_DRAG);
  Release(TabCentre(2));
  EXPECT_EQ(tabs->GetItemText(0), CString(L"Message Preview"));

  // LoadCursorW returns shared system cursors, which must not be destroyed; a copy can be.
  tabs->SetDragCursors(CopyCursor(::LoadCursorW(nullptr, reinterpret_cast<const WCHAR*>(IDC_SIZEWE))),
                       CopyCursor(::LoadCursorW(nullptr, reinterpret_cast<const WCHAR*>(IDC_CROSS))));
  parent.notices.clear();
  Press(TabCentre(0));
  tabs->SendMessage(WM_TIMER, CCustomTabCtrl::IDT_TAB_DRAG);  // the press becomes a drag
  // Two moves to the right of tab 1's label: the drop target steps 0 -> 1 -> 2.
  const CRect second = tabs->GetItemRect(1);
  Move(CPoint(second.right - 2, 10));
  Move(CPoint(second.right - 2, 10));
  Release(CPoint(second.right - 2, 10));
  // Drop target 2 counts places before the tab is taken out. Without tab 0 the later ones move
  // down by one, so it lands at 2 - 1 = 1, and the notice carries this new index.
  EXPECT_EQ(tabs->GetItemText(1), CString(L"Message Preview"));
  EXPECT_EQ(tabs->GetCurSel(), 1);
  EXPECT_EQ(parent.notices, (std::vector<Notice>{{NM_CLICK, 0}, {TabNotifyItemMoved, 1}}))
      << "tab 0 was selected by the first press";
}

// When the parent lays out its bars, the control takes a strip of its own height at the top or the bottom.
TEST_F(CustomTab, DocksAtTheTopOrBottomOfTheFreeRectangle) {
  const struct {
    DWORD styles;
    RECT placed;
    RECT left_free;
  } cases[] = {{TabsOnTop, {5, 10, 305, 30}, {5, 30, 305, 100}}, {0, {5, 80, 305, 100}, {5, 10, 305, 80}}};
  for (const auto& c : cases) {
    // The first argument removes the top style before the row's own is added, so the bottom row
    // does not inherit it from the row before.
    tabs->ModifyStyle(TabsOnTop, c.styles);
    ui::SizeParentParams layout;
    // The control shrinks this rectangle in place. Of its 90 pixels of height a strip of 20 is
    // taken: 10 to 30 at the top, leaving 30 to 100, or 80 to 100 at the bottom, leaving 10 to 80.
    layout.rect = {5, 10, 305, 100};
    tabs->SendMessage(WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    CRect placed;
    tabs->GetWindowRect(&placed);
    parent.ScreenToClient(&placed);
    EXPECT_EQ(placed, CRect(c.placed)) << c.styles;
    EXPECT_EQ(CRect(layout.rect), CRect(c.left_free)) << c.styles;
  }
}

class CustomTabRename : public CustomTab {
 protected:
  void SetUp() override {
    CustomTab::SetUp();
    Style(TabInPlaceRename);
    Fill(3);
    // EditLabel refuses a tab that is not selected, so the tab to be edited is selected here.
    tabs->SetCurSel(1);
  }
  void Type(const WCHAR* text) {
    // The editor is looked up when the step runs, as it does not exist yet when the step is
    // posted. `text` is kept as a pointer and must live until then; the tests pass literals.
    parent.Post([this, text] { tabs->GetLabelEditor()->SetWindowText(text); });
  }
  void Key(UINT key) {
    // The key is posted so that the editor's loop fetches it as it would a real key. It joins the
    // end of the queue, behind steps already posted.
    parent.Post([this, key] { ::PostMessageW(*tabs->GetLabelEditor(), WM_KEYDOWN, key, 0); });
  }
};

TEST_F(CustomTabRename, EnterCommitsAndEscRestores) {
  Type(L"Renamed");
  Key(VK_RETURN);
  EXPECT_EQ(tabs->EditLabel(1), 0);
  EXPECT_EQ(tabs->GetItemText(1), CString(L"Renamed"));
  EXPECT_EQ(tabs->GetLabelEditor(), nullptr);
  EXPECT_EQ(parent.notices, (std::vector<Notice>{{TabNotifyRenameEnd, 1}}));

  Type(L"Something else");
  Key(VK_ESCAPE);
  EXPECT_EQ(tabs->EditLabel(1), 0);
  EXPECT_EQ(tabs->GetItemText(1), CString(L"Renamed")) << "Esc puts the old label back after typing";
}

TEST_F(CustomTabRename, ARefusingParentKeepsTheEditorOpen) {
  parent.rename_answer = 1;
  Key(VK_RETURN);
  parent.Post([this] {
    EXPECT_NE(tabs->GetLabelEditor(), nullptr) << "still editing";
    parent.rename_answer = 0;
  });
  Key(VK_RETURN);
  EXPECT_EQ(tabs->EditLabel(1), 0);
  EXPECT_EQ(tabs->GetLabelEditor(), nullptr);
}

TEST_F(CustomTabRename, TypingWidensTheTabAndStopsAtTwentyNineCharacters) {
  const int before = tabs->GetItemRect(1).Width();
  parent.Post([this] {
    ::SendMessageW(*tabs->GetLabelEditor(), EM_SETSEL, 0, -1);
    // All the text is selected first, so the first character replaces the old label and the count
    // starts from nothing: of the 40 sent, 29 are kept.
    for (int i = 0; i < 40; ++i) ::SendMessageW(*tabs->GetLabelEditor(), WM_CHAR, L'w', 0);
  });
  // The width is read in a step of its own, while the editor is still open. Capturing `before` by
  // reference works because EditLabel runs the step before this function ends.
  parent.Post([&] { EXPECT_GT(tabs->GetItemRect(1).Width(), before); });
  Key(VK_RETURN);
  EXPECT_EQ(tabs->EditLabel(1), 0);
  EXPECT_EQ(tabs->GetItemText(1).GetLength(), 29);
}

TEST_F(CustomTabRename, RefusedWhereItCannotEdit) {
  // All three calls are refused before a loop starts; no step is posted here that could end one.
  // With three tabs, 5 is out of range and 0 is not the selected tab.
  EXPECT_EQ(tabs->EditLabel(5), custom_tab::TabErrBadIndex);
  EXPECT_EQ(tabs->EditLabel(0), custom_tab::TabErrNotSelected);
  tabs->ModifyStyle(TabInPlaceRename, 0);
  EXPECT_EQ(tabs->EditLabel(1), custom_tab::TabErrRenameOff);
}

TEST_F(CustomTabRename, AQuitEndsTheLoopAndIsPostedAgain) {
  Type(L"Typed");
  parent.Post([] { ::PostQuitMessage(7); });
  EXPECT_EQ(tabs->EditLabel(1), 0);
  EXPECT_EQ(tabs->GetLabelEditor(), nullptr);
  // A quit ends the edit as a cancel does: the typed text is dropped.
  EXPECT_EQ(tabs->GetItemText(1), CString(L"Mailing Report"));
  MSG msg;
  // Besides checking that the exit code 7 is kept, this takes the quit off the queue, so that it
  // cannot end the message loop of a later test.
  ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is left for the outer loop";
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(CustomTabRename, DestroyingTheControlEndsTheLoop) {
  parent.Post([this] { tabs->DestroyWindow(); });
  EXPECT_EQ(tabs->EditLabel(1), 0);
  EXPECT_FALSE(::IsWindow(tabs->m_hWnd));
}

TEST_F(CustomTabRename, DeletingTheControlEndsTheLoop) {
  parent.Post([this] {
    // EditLabel is still on the stack when its object goes, so after this step it must not read a
    // member. `tabs` dangles from here on; only `owned` is looked at.
    tabs->DestroyWindow();
    owned.reset();
  });
  tabs->EditLabel(1);  // returns without touching the deleted control
  EXPECT_EQ(owned, nullptr);
}

TEST_F(CustomTabRename, DoubleClickingTheSelectedTabOpensTheEditor) {
  Type(L"Clicked");
  Key(VK_RETURN);
  const CPoint at = TabCentre(1);
  // This call runs the editor's loop and comes back after the two posted steps, so the
  // double-click notice is the last one.
  tabs->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(tabs->GetItemText(1), CString(L"Clicked"));
  EXPECT_EQ(parent.notices.back(), (Notice{NM_DBLCLK, 1})) << "after the editor closed";
}

// The visual style off for one window, as an application may switch it off; uxtheme sends the theme change.
void SwitchThemeOff(HWND window) {
  using SetWindowThemeFunction = HRESULT(WINAPI*)(HWND, const WCHAR*, const WCHAR*);
  // GetModuleHandleW does not load anything, so uxtheme must already be in the process when this
  // is called.
  const HMODULE module = ::GetModuleHandleW(L"uxtheme.dll");
  ASSERT_NE(module, nullptr);
  auto set_window_theme = reinterpret_cast<SetWindowThemeFunction>(
      reinterpret_cast<void (*)()>(::GetProcAddress(module, "SetWindowTheme")));
  ASSERT_NE(set_window_theme, nullptr);
  // A single space for both names matches no theme section, which turns the visual style off for
  // this window alone.
  EXPECT_EQ(set_window_theme(window, L" ", L" "), S_OK);
}

// Spin images from a theme file of the tests' own (tab_theme.rc, in this program), handed to the theme utility.
std::unique_ptr<TabButtonImages> FixtureImages(HWND window) {
  WCHAR own[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, own, MAX_PATH);
  CCustomTabThemeUtil theme(own);
  if (!theme.OpenTheme(window)) return nullptr;
  auto images = std::make_unique<TabButtonImages>();
  images->left.bitmap.Attach(theme.LoadThemeBitmap(L"Fixture\\Spin.Left.bmp"));
  images->right.bitmap.Attach(theme.LoadThemeBitmap(L"Fixture\\Spin.Right.bmp"));
  images->right.side_by_side = true;
  images->left.margins = images->right.margins = MARGINS{2, 2, 2, 2};
  const COLORREF arrows[4] = {RGB(0, 0, 120), RGB(160, 60, 0), RGB(0, 90, 0), RGB(90, 90, 90)};
  std::copy(std::begin(arrows), std::end(arrows), images->arrows);
  // A bitmap that could not be loaded shows up here as a null handle; `images` then frees itself
  // and the caller's assertion stops the test.
  if (!images->left.bitmap.GetSafeHandle() || !images->right.bitmap.GetSafeHandle()) return nullptr;
  return images;
}

// The test prefix runs Wine's light visual style, whose spin images come without glyph images for their arrows: the
// buttons keep the classic look, as with the style switched off for the window. Images a theme gives (here the
// tests' own) frame the buttons in nine-part grids.
TEST_F(CustomTab, LooksAsItsGoldenImagesThemedAndClassic) {
  // Without a visual style the first look would be no different from the switched-off one, and
  // comparing the two would show nothing.
  ASSERT_TRUE(ui::ThemeLibrary::System().IsThemeActive()) << "the test prefix has a visual style";
  enum class Look { kPrefixStyle, kStyleOff, kThemeImages };
  const struct {
    const char* name;
    DWORD styles;
  } cases[] = {{"custom_tab_bottom", TabButtonsWhenNeeded | TabEqualWidths},
               {"custom_tab_top_buttons", TabsOnTop | TabFirstLastButtons | TabCloseBox | TabCtrlClickHighlight}};
  for (const auto& c : cases) {
    for (const Look look : {Look::kPrefixStyle, Look::kStyleOff, Look::kThemeImages}) {
      SCOPED_TRACE(testing::Message() << c.name << " look " << static_cast<int>(look));
      CCustomTabCtrl control;
      ASSERT_TRUE(control.Create(L"CCustomTabCtrl", L"", WS_CHILD | WS_VISIBLE, CRect(0, 30, 400, 52), &parent, 9));
      if (look == Look::kStyleOff) SwitchThemeOff(control);
      if (look == Look::kThemeImages) {
        std::unique_ptr<TabButtonImages> images = FixtureImages(control);
        ASSERT_NE(images, nullptr);
        control.SetButtonImages(std::move(images));
      }
      EXPECT_EQ(control.IsThemed() != FALSE, look == Look::kThemeImages);
      control.ModifyStyle(0, c.styles);
      for (const WCHAR* label : {L"Message Preview", L"Mailing Report", L"System Logs", L"Sender", L"Advanced"}) {
        control.InsertItem(-1, label);
      }
      control.SetCurSel(1);
      control.HighlightItem(3, FALSE, TRUE);
      control.RecalcLayout(custom_tab::TabLayoutFit, 1);
      // The prefix style and the switched-off style are compared with the same picture, so they
      // have to look alike; only the images handed in have pictures of their own. Two cases and
      // three looks give six controls but four pictures.
      const std::string name = std::string(c.name) + (look == Look::kThemeImages ? "_themed" : "_classic");
      EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(control), name, gui_test::kDialogTolerance));
    }
  }
}

}  // namespace
