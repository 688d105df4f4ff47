// The menu window hook on real pop-up menus: which menu windows it subclasses, what it changes of their size, that
// every window gets its procedure back; and the frame it draws.
#include "tests/gui/controls/menu_test_support.h"

#include "torvane/controls/menus/menu_colors.h"
#include "torvane/controls/menus/menu_drawing.h"
#include "torvane/controls/menus/menu_hook.h"
#include "torvane/controls/menus/menu_items.h"

#include <functional>

namespace {

using namespace menu_test;
using namespace torvane;

// An EnumThreadWindows callback: returning FALSE ends the search at the first visible window of
// the system's menu class, "#32768". Hidden menu windows are passed over.
BOOL CALLBACK FindMenuWindow(HWND window, LPARAM result) {
  WCHAR name[16];
  if (GetClassNameW(window, name, 16) && lstrcmpW(name, L"#32768") == 0 && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
  }
  return TRUE;
}

// This thread's pop-up menu window, null when none is open.
HWND OpenMenuWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindMenuWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

// What a probe sees while the menu is open; it runs from a timer inside the menu's loop, then closes the menu.
std::function<void(HWND)>* probe = nullptr;

// The timer belongs to no window and would keep firing, so it is killed before the probe runs.
// EndMenu comes last, because the probe needs the menu window alive; it also makes TrackPopupMenu
// return.
void CALLBACK RunProbe(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (probe) (*probe)(OpenMenuWindow());
  EndMenu();
}

// Opens menu from host (made the foreground window) and runs look while it is open.
void WhileMenuIsOpen(CWnd& host, HMENU menu, std::function<void(HWND)> look) {
  // TrackPopupMenu runs its own message loop, which dispatches the timer, and returns after
  // RunProbe has ended the menu. That is why probe may point at the parameter look, and why it is
  // cleared before look goes away.
  host.ShowWindow(SW_SHOW);
  SetForegroundWindow(host);
  probe = &look;
  SetTimer(nullptr, 0, 100, RunProbe);
  TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, 50, 50, 0, host, nullptr);
  probe = nullptr;
}

class MenuHookTest : public testing::Test {
 protected:
  void SetUp() override {
    menu = MakeSampleMenu();
    InstallMenuHook();
  }
  // Installs are counted, and a test may leave more or fewer than the one from SetUp, so this
  // uninstalls until none is left.
  void TearDown() override {
    while (MenuHookInstalled()) UninstallMenuHook();
    DestroyMenu(menu);
  }
  ToolbarHost host;
  HMENU menu = nullptr;
};

TEST_F(MenuHookTest, OnlyMenusOfMarkedWindowsAreSubclassedAndEachGetsItsProcedureBack) {
  CSize plain_size;
  // A failed ASSERT inside the lambda leaves just the lambda, and the probe may not run at all.
  // The flag, set once a menu window was found, lets the test itself notice both.
  bool seen = false;
  WhileMenuIsOpen(host.window, menu, [&](HWND window) {
    ASSERT_NE(window, nullptr);
    seen = true;
    EXPECT_EQ(GetPropW(window, kMenuOldProcProperty), nullptr);
    EXPECT_EQ(SubclassedMenuWindowCount(), 0);
    CRect rect;
    GetWindowRect(window, &rect);
    plain_size = rect.Size();
  });
  ASSERT_TRUE(seen);

  // The hook was installed during the first run too, so this property on the owner window is the
  // one thing that differs between the two measurements.
  host.window.SetProp(kMenuXPProperty, reinterpret_cast<HANDLE>(1));
  seen = false;
  WhileMenuIsOpen(host.window, menu, [&](HWND window) {
    ASSERT_NE(window, nullptr);
    seen = true;
    EXPECT_EQ(SubclassedMenuWindowCount(), 1);
    const HANDLE old_proc = GetPropW(window, kMenuOldProcProperty);
    EXPECT_NE(old_proc, nullptr);
    EXPECT_NE(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(old_proc));
    CRect rect;
    GetWindowRect(window, &rect);
    // Below version code 8 the subclassed window is expected to be four pixels larger each way;
    // from 8 on it keeps its plain size.
    const int extra = GetWindowsVersionCode() < 8 ? 4 : 0;
    EXPECT_EQ(rect.Width(), plain_size.cx + extra);
    EXPECT_EQ(rect.Height(), plain_size.cy + extra);
  });
  EXPECT_TRUE(seen);
  EXPECT_EQ(SubclassedMenuWindowCount(), 0) << "freed when the menu closed";
  host.window.RemoveProp(kMenuXPProperty);
}

TEST_F(MenuHookTest, TheLastUninstallRestoresEveryMenuWindow) {
  // Together with the install from SetUp this makes two, so the first uninstall must leave the
  // hook working and the one inside the probe is the last.
  InstallMenuHook();  // twice
  UninstallMenuHook();
  EXPECT_TRUE(MenuHookInstalled());
  host.window.SetProp(kMenuXPProperty, reinterpret_cast<HANDLE>(1));
  bool seen = false;
  WhileMenuIsOpen(host.window, menu, [&](HWND window) {
    ASSERT_NE(window, nullptr);
    seen = true;
    const HANDLE old_proc = GetPropW(window, kMenuOldProcProperty);
    ASSERT_NE(old_proc, nullptr);
    // The menu is still open here, so the procedure has to be put back by the uninstall itself and
    // not by the window's closing.
    UninstallMenuHook();
    EXPECT_FALSE(MenuHookInstalled());
    EXPECT_EQ(SubclassedMenuWindowCount(), 0);
    EXPECT_EQ(GetPropW(window, kMenuOldProcProperty), nullptr);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(old_proc));
  });
  EXPECT_TRUE(seen);
  // Without the hook, a new menu is left alone.
  WhileMenuIsOpen(host.window, menu, [&](HWND window) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetPropW(window, kMenuOldProcProperty), nullptr);
  });
  host.window.RemoveProp(kMenuXPProperty);
}

// With its own shadow the frame ends at 95,45 and leaves the last four columns and rows alone;
// otherwise it reaches 99,49. The outer line is dark and the two inside it are light.
TEST(MenuWindowFrame, ThreeLinesAndTheJoinUnderTheOpenedMenuBarItem) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE), dark = GetSysColor(COLOR_3DDKSHADOW);
  const POINT position{100, 200};
  // The drop rectangle is shared state in screen coordinates. Less the menu's position it spans x
  // 20 to 60, and the join replaces the dark top line from x 17 to 54.
  MenuDropRect() = CRect(120, 180, 160, 201);  // its bottom one pixel below the menu's top
  struct Case {
    const char* what;
    bool own_shadow, joining;
    std::vector<std::pair<POINT, COLORREF>> pixels;
  } cases[] = {
      {"own shadow, joined",
       true,
       true,
       {{{0, 0}, dark},
        {{95, 45}, dark},
        {{1, 1}, LightenColor(face, 75)},
        {{2, 2}, LightenColor(face, 75)},
        {{93, 43}, LightenColor(face, 75)},
        {{97, 47}, RGB(7, 7, 7)},
        {{16, 0}, dark},
        {{17, 0}, LightenColor(face, 20)},
        {{54, 0}, LightenColor(face, 20)},
        {{55, 0}, dark}}},
      {"system shadow, not joined",
       false,
       false,
       {{{99, 49}, dark}, {{17, 0}, dark}, {{97, 47}, LightenColor(face, 75)}}},
  };
  for (const Case& c : cases) {
    gui_test::Canvas canvas(100, 50, RGB(7, 7, 7));
    DrawMenuWindowFrame(&canvas.dc, CRect(0, 0, 100, 50), position, c.own_shadow, c.joining);
    for (const auto& [at, colour] : c.pixels) {
      EXPECT_EQ(canvas.At(at.x, at.y), colour) << c.what << " " << at.x << "," << at.y;
    }
  }
  // Emptied again so that the rectangle does not reach tests that run later.
  MenuDropRect() = CRect();
}

}  // namespace
