// Tab pages: adding pages, switching them by the user's tab change and by ActivatePage, where a page is placed,
// the focus each page keeps, Enter inside a page, and what reaches the parent.
#include "tests/gui/support/gtest_winelib.h"

#include "torvane/controls/tabs/tab_ctrl_ssl.h"

#include <memory>
#include <vector>

namespace {

// Tests tab pages on a tab control inside a visible popup that counts the commands reaching it.
// Make creates the control, NewPage creates a page from a dialog template as its child, and
// AddPage joins the two. UserSelects imitates a click by sending the parent the notifications
// around a change of selection, while other tests call ActivatePage, which swaps pages without the
// activation callbacks. RecordingTabs keeps the indices given to those callbacks in the order they
// came.
constexpr UINT kPageTemplate = 9101, kFirstEdit = 9102, kSecondEdit = 9103, kTabId = 1600;

class Owner : public CWnd {
 public:
  int commands = 0;
  BOOL OnCommand(WPARAM, LPARAM) override {
    ++commands;
    // TRUE marks the command as handled, so it ends here after being counted.
    return TRUE;
  }
};

class RecordingTabs : public CTabCtrlSSL {
 public:
  std::vector<int> activated, deactivated, destroyed;
  void OnPageActivate(int index, int) override { activated.push_back(index); }
  void OnPageDeactivate(int index, int) override { deactivated.push_back(index); }
  void OnPageDestroy(int index, int) override { destroyed.push_back(index); }
};

class TabPages : public testing::Test {
 protected:
  void SetUp() override {
    // The owner must be visible too: a window counts as visible when its ancestors are.
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  void TearDown() override {
    tabs.DestroyWindow();
    owner.DestroyWindow();
    DeleteTempObjects();
  }
  void Make(DWORD style = 0) {
    // The control measures 300 x 200, the numbers the placement checks start from.
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 310, 210), &owner, kTabId));
    tabs.SetFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  }
  CTabPageSSL* NewPage() {
    // Held by pointer, so the page returned keeps its address when the vector grows.
    pages.push_back(std::make_unique<CTabPageSSL>());
    EXPECT_TRUE(pages.back()->Create(kPageTemplate, &tabs));
    return pages.back().get();
  }
  // The user picks tab index: the notifications the tab control sends its parent.
  void UserSelects(int index) {
    // Selecting a tab by message sends no notifications, so both are sent by hand. This one must
    // come before the selection changes, while the page being left is still the current one.
    NMHDR changing{tabs.m_hWnd, kTabId, static_cast<UINT>(TCN_SELCHANGING)};
    owner.SendMessage(WM_NOTIFY, kTabId, reinterpret_cast<LPARAM>(&changing));
    tabs.SetCurSel(index);
    NMHDR change{tabs.m_hWnd, kTabId, static_cast<UINT>(TCN_SELCHANGE)};
    owner.SendMessage(WM_NOTIFY, kTabId, reinterpret_cast<LPARAM>(&change));
  }
  RECT PlaceOf(CWnd* page) {
    RECT r{};
    page->GetWindowRect(&r);
    ::MapWindowPoints(nullptr, tabs.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  Owner owner;
  RecordingTabs tabs;
  // Owns the page objects. TearDown destroys the windows first; the objects go afterwards with the
  // fixture.
  std::vector<std::unique_ptr<CTabPageSSL>> pages;
};

TEST_F(TabPages, PagesAreAddedPlacedAndOnlyTheFirstShown) {
  Make();
  EXPECT_EQ(tabs.AddPage(L"Empty", 0, nullptr), -1);
  EXPECT_EQ(tabs.GetItemCount(), 0) << "a null page leaves no tab";
  CTabPageSSL* first = NewPage();
  CTabPageSSL* second = NewPage();
  EXPECT_EQ(tabs.AddPage(L"Brief Statistics", 0, first), 0);
  EXPECT_EQ(tabs.AddPage(L"Detailed Results", 1, second), 1);
  EXPECT_TRUE(first->IsWindowVisible());
  EXPECT_FALSE(second->IsWindowVisible());
  EXPECT_EQ(::GetParent(second->m_hWnd), tabs.m_hWnd);
  EXPECT_EQ(tabs.GetPageFocus(1), ::GetDlgItem(second->m_hWnd, kFirstEdit))
      << "a page starts with its first child";
  RECT item{};
  tabs.GetItemRect(0, &item);
  const RECT place = PlaceOf(first);
  EXPECT_EQ(place.left, 4);
  // The page starts 4 pixels below the tab row, whose height is taken from the first tab because
  // it depends on the font.
  EXPECT_EQ(place.top, item.bottom - item.top + 4);
  // 296 and 196: the page keeps 4 pixels free at the right and at the bottom.
  EXPECT_EQ(place.right, 300 - 4);
  EXPECT_EQ(place.bottom, 200 - 4);
}

TEST_F(TabPages, WithTabsAtTheBottomThePageSitsFourPixelsFromTheTop) {
  Make(TCS_BOTTOM);
  CTabPageSSL* page = NewPage();
  tabs.AddPage(L"Page", 0, page);
  EXPECT_EQ(PlaceOf(page).top, 4);
}

TEST_F(TabPages, TheUsersTabChangeSwapsThePagesAndKeepsEachPagesFocus) {
  Make();
  CTabPageSSL* first = NewPage();
  CTabPageSSL* second = NewPage();
  tabs.AddPage(L"One", 0, first);
  tabs.AddPage(L"Two", 1, second);
  ::SetFocus(first->GetDlgItem(kSecondEdit)->m_hWnd);
  UserSelects(1);
  EXPECT_FALSE(first->IsWindowVisible());
  EXPECT_TRUE(second->IsWindowVisible());
  EXPECT_EQ(tabs.deactivated, std::vector<int>{0});
  EXPECT_EQ(tabs.activated, std::vector<int>{1});
  // The second page was not focused before, so its first field gets the focus.
  EXPECT_EQ(::GetFocus(), second->GetDlgItem(kFirstEdit)->m_hWnd);
  UserSelects(0);
  EXPECT_EQ(::GetFocus(), first->GetDlgItem(kSecondEdit)->m_hWnd) << "the field left last";
}

TEST_F(TabPages, ActivatePage) {
  Make();
  CTabPageSSL* first = NewPage();
  CTabPageSSL* second = NewPage();
  tabs.AddPage(L"One", 0, first);
  tabs.AddPage(L"Two", 1, second);
  // With two tabs the valid positions are 0 and 1; a refused call returns 0 and leaves the current
  // tab alone.
  EXPECT_EQ(tabs.ActivatePage(2), 0) << "one past the last tab";
  EXPECT_EQ(tabs.ActivatePage(-1), 0);
  EXPECT_EQ(tabs.GetCurSel(), 0);
  EXPECT_EQ(tabs.ActivatePage(0), 1) << "the current tab";
  EXPECT_TRUE(first->IsWindowVisible());
  EXPECT_EQ(tabs.ActivatePage(1), 1);
  EXPECT_EQ(tabs.GetCurSel(), 1);
  EXPECT_FALSE(first->IsWindowVisible());
  EXPECT_TRUE(second->IsWindowVisible());
  EXPECT_TRUE(tabs.activated.empty()) << "no change notifications";
}

TEST_F(TabPages, EnterInAPageClosesNothingAndCommandsReachTheParent) {
  Make();
  CTabPageSSL* page = NewPage();
  tabs.AddPage(L"One", 0, page);
  // In a dialog, Enter arrives as IDOK and Escape as IDCANCEL, and the default handling would
  // close it. A page has to ignore both, or its tab would be left empty.
  page->SendMessage(WM_COMMAND, IDOK);
  page->SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_TRUE(::IsWindow(page->m_hWnd));
  EXPECT_TRUE(page->IsWindowVisible());
  EXPECT_EQ(owner.commands, 0) << "the page keeps its own commands";
  tabs.SendMessage(WM_COMMAND, MAKEWPARAM(77, BN_CLICKED), 0);
  EXPECT_EQ(owner.commands, 1) << "what reaches the tab control goes on to its parent";
  // Turns on forwarding for this page; the same kind of command then travels from the page through
  // the tab control to the owner.
  page->m_bRouteCommand = 1;
  page->SendMessage(WM_COMMAND, MAKEWPARAM(78, BN_CLICKED), 0);
  EXPECT_EQ(owner.commands, 2) << "a forwarding page passes them on";
}

TEST_F(TabPages, DestroyingTheTabsDestroysThePagesLastFirst) {
  Make();
  CTabPageSSL* first = NewPage();
  CTabPageSSL* second = NewPage();
  tabs.AddPage(L"One", 0, first);
  tabs.AddPage(L"Two", 1, second);
  tabs.DestroyWindow();
  // Recorded by the callback in order of destruction: page 1, then page 0.
  EXPECT_EQ(tabs.destroyed, (std::vector<int>{1, 0}));
  EXPECT_FALSE(::IsWindow(first->m_hWnd));
  EXPECT_FALSE(::IsWindow(second->m_hWnd));
}

}  // namespace
