// The tray icon driven by its callback message, as the shell would post it; what the shell is handed is recorded.
#include "tests/gui/support/gtest_winelib.h"

#include "platform/ui/win_app.h"
#include "torvane/controls/small/system_tray.h"

#include <cstddef>
#include <string>
#include <vector>

namespace {

// Runs the tray icon in both directions without a taskbar. Towards the shell, RecordingTray
// overrides NotifyShell to keep the message with a copy of the icon data and to return an answer
// the test chooses. From the shell, Post queues the callback message a click would cause and pumps
// the queue until it is empty. The clicks act on the application's main window, so the fixture
// registers MainWindow with g_app, and that window counts the requests for the tray menu.
CWinApp g_app(L"Tray test");

class MainWindow : public CWnd {
 public:
  int tray_menus = 0;
  LRESULT OnTrayNotify(WPARAM wparam, LPARAM lparam) {
    // A menu request carries zero in both parameters; other uses of the message are not counted.
    if (wparam == 0 && lparam == 0) ++tray_menus;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MainWindow, CWnd)
  ON_MESSAGE(WM_TRAY_NOTIFY, OnTrayNotify)
END_MESSAGE_MAP()

struct ShellCall {
  DWORD message;
  // A copy made at the time of the call, because the tray changes its record afterwards: the
  // balloon's text, for one, is cleared after it is sent.
  NOTIFYICONDATAW data;
};

class RecordingTray : public CExtSystemTray {
 public:
  std::vector<ShellCall> calls;
  // FALSE plays a shell that refuses the request.
  BOOL answer = TRUE;

 protected:
  BOOL NotifyShell(DWORD message) override {
    calls.push_back({message, IconData()});
    return answer;
  }
};

class Tray : public testing::Test {
 protected:
  void SetUp() override {
    // Visible and with a normal frame, since the tests hide, minimise and restore it.
    ASSERT_TRUE(main.CreateEx(0, nullptr, L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr,
                              0));
    g_app.m_pMainWnd = &main;
    icon = ::LoadIconW(nullptr, reinterpret_cast<const WCHAR*>(IDI_APPLICATION));
  }
  void TearDown() override {
    // g_app outlives the fixture, so it must not keep a pointer to this test's window.
    g_app.m_pMainWnd = nullptr;
    main.DestroyWindow();
  }
  // Posts the icon's callback as the shell does and lets it be handled.
  void Post(HWND tray, WPARAM id, UINT mouse) {
    ::PostMessageW(tray, WM_TRAY_NOTIFY, id, mouse);
    // A posted message waits in the queue until it is dispatched, so without this the checks would
    // run before the click is handled.
    Pump();
  }
  // Returns when the queue is empty rather than waiting; messages that a handler posts meanwhile
  // are dispatched in the same loop.
  static void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }

  MainWindow main;
  HICON icon = nullptr;
};

TEST_F(Tray, TheRecordKeepsItsBalloonFieldsInThisBuild) {
  RecordingTray tray;
  ASSERT_TRUE(tray.Create(L"Torvane", icon));
  ASSERT_EQ(tray.calls.size(), 1u);
  // A reference into the vector: it holds while no further call is recorded.
  const NOTIFYICONDATAW& added = tray.calls[0].data;
  EXPECT_EQ(tray.calls[0].message, static_cast<DWORD>(NIM_ADD));
  // The size runs to the end of guidItem and leaves out what follows. With 8-byte pointers
  // guidItem starts at 952, giving 968; with 4-byte pointers it starts at 936, giving 952.
  EXPECT_EQ(added.cbSize, offsetof(NOTIFYICONDATAW, guidItem) + sizeof(GUID));
  EXPECT_GE(added.cbSize, offsetof(NOTIFYICONDATAW, dwInfoFlags) + sizeof(DWORD)) << "balloon fields inside the size";
  if (sizeof(void*) == 8) {
    EXPECT_NE(added.cbSize, 952u) << "not the 32-bit size";
  }
  EXPECT_EQ(added.uID, 1u);
  EXPECT_EQ(added.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(added.uCallbackMessage, WM_TRAY_NOTIFY);
  EXPECT_EQ(added.hWnd, tray.m_hWnd);
  EXPECT_EQ(added.hIcon, icon);
  EXPECT_EQ(CString(added.szTip), CString(L"Torvane"));
  EXPECT_FALSE(tray.IsHidden());
}

TEST_F(Tray, ALongTipIsCutTo127Characters) {
  RecordingTray tray;
  // char16_t has the 16 bits of a WCHAR. The tip field holds 128 characters, so 127 remain beside
  // the closing null.
  const std::u16string tip(300, u'x');
  tray.Create(reinterpret_cast<const WCHAR*>(tip.c_str()), icon);
  EXPECT_EQ(CString(tray.IconData().szTip).GetLength(), 127);
}

TEST_F(Tray, LeftClicksHideAndBringBackTheMainWindow) {
  RecordingTray tray;
  tray.Create(L"Torvane", icon);
  Post(tray.m_hWnd, 1, WM_LBUTTONUP);
  EXPECT_FALSE(main.IsWindowVisible());
  Post(tray.m_hWnd, 1, WM_LBUTTONUP);
  EXPECT_TRUE(main.IsWindowVisible());
  // Minimised and then hidden, so the click has two states to undo; showing the window alone would
  // leave it an icon.
  main.ShowWindow(SW_MINIMIZE);
  main.ShowWindow(SW_HIDE);
  Post(tray.m_hWnd, 1, WM_LBUTTONUP);
  Pump();
  EXPECT_TRUE(main.IsWindowVisible());
  EXPECT_FALSE(main.IsIconic()) << "a minimised window is restored";
}

TEST_F(Tray, ARightClickRestoresAndAsksForTheTrayMenu) {
  RecordingTray tray;
  tray.Create(L"Torvane", icon);
  main.ShowWindow(SW_MINIMIZE);
  Post(tray.m_hWnd, 1, WM_RBUTTONUP);
  Pump();
  EXPECT_EQ(main.tray_menus, 1);
  EXPECT_FALSE(main.IsIconic());
}

TEST_F(Tray, OtherIconsAndOtherMouseMessagesAreIgnored) {
  RecordingTray tray;
  tray.Create(L"Torvane", icon);
  // The tray's icon has the id 1, so callbacks for 2 belong to another icon.
  Post(tray.m_hWnd, 2, WM_LBUTTONUP);
  Post(tray.m_hWnd, 2, WM_RBUTTONUP);
  EXPECT_TRUE(main.IsWindowVisible());
  EXPECT_EQ(main.tray_menus, 0);
  // Sent rather than posted to get the handler's result: 1 for its own icon even when the mouse
  // message does nothing, 0 for another's.
  EXPECT_EQ(tray.SendMessage(WM_TRAY_NOTIFY, 1, WM_MOUSEMOVE), 1);
  EXPECT_EQ(tray.SendMessage(WM_TRAY_NOTIFY, 2, WM_MOUSEMOVE), 0);
}

TEST_F(Tray, TheBalloonCarriesItsTextTitleAndTimeOutOnce) {
  RecordingTray tray;
  tray.Create(L"Torvane", icon);
  ASSERT_TRUE(tray.ShowBalloon(L"Torvane 2.0"));
  const ShellCall& call = tray.calls.back();
  EXPECT_EQ(call.message, static_cast<DWORD>(NIM_MODIFY));
  // NIF_INFO alone tells the shell to take the balloon fields and leave the icon, tip and callback
  // as they are.
  EXPECT_EQ(call.data.uFlags, static_cast<UINT>(NIF_INFO));
  EXPECT_EQ(CString(call.data.szInfo), CString(L"Minimized here, click here to restore!"));
  EXPECT_EQ(CString(call.data.szInfoTitle), CString(L"Torvane 2.0"));
  EXPECT_EQ(call.data.uTimeout, 10000u);
  EXPECT_EQ(call.data.dwInfoFlags, static_cast<DWORD>(NIIF_NONE));
  EXPECT_EQ(tray.IconData().szInfo[0], 0) << "not shown again by later changes";
}

TEST_F(Tray, TheIconComesBackWhenTheTaskbarIsCreatedAgain) {
  RecordingTray tray;
  tray.Create(L"Torvane", icon);
  tray.ShowBalloon(L"x");
  // Drops the add and the balloon, so the one call expected below is the answer to TaskbarCreated,
  // which the shell broadcasts when it makes a new taskbar.
  tray.calls.clear();
  ::PostMessageW(tray.m_hWnd, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  Pump();
  ASSERT_EQ(tray.calls.size(), 1u);
  EXPECT_EQ(tray.calls[0].message, static_cast<DWORD>(NIM_ADD));
  // The balloon call before used NIF_INFO alone; adding the icon again needs the three flags of
  // the first add, or it would come back without picture, tip or callback.
  EXPECT_EQ(tray.calls[0].data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(tray.calls[0].data.hIcon, icon);
  EXPECT_EQ(CString(tray.calls[0].data.szTip), CString(L"Torvane"));
}

TEST_F(Tray, AFailedAddLeavesTheTrayHiddenAndRemoved) {
  RecordingTray tray;
  // Set before Create, which makes the add call.
  tray.answer = FALSE;
  EXPECT_FALSE(tray.Create(L"Torvane", icon));
  EXPECT_TRUE(tray.IsHidden());
  EXPECT_TRUE(tray.IsRemoved());
  tray.calls.clear();
  EXPECT_TRUE(tray.RemoveIcon()) << "nothing to remove";
  EXPECT_TRUE(tray.calls.empty());
  tray.StartAnimation({icon, icon}, 1000, 0, nullptr);
  // Stepped by hand instead of waiting 1000 ms for the timer.
  tray.StepAnimation();
  EXPECT_TRUE(tray.calls.empty()) << "a hidden icon is not changed";
  tray.StopAnimation();
}

TEST_F(Tray, RemovingDeletesTheIcon) {
  RecordingTray tray;
  tray.Create(L"Torvane", icon);
  EXPECT_TRUE(tray.RemoveIcon());
  EXPECT_EQ(tray.calls.back().message, static_cast<DWORD>(NIM_DELETE));
  EXPECT_TRUE(tray.IsRemoved());
}

}  // namespace
