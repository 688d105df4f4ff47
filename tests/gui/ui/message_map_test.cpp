// Message maps driven with real windows: handlers, chaining to the base class and to the window's own procedure,
// command routing and update handlers, notifications and their reflection, subclassing and the handle map.
#include "tests/gui/support/gtest_winelib.h"

#include "platform/ui/gdi.h"
#include "platform/ui/menu.h"
#include "platform/ui/win_app.h"

#include <string>
#include <vector>

namespace {

// Drives message maps by sending messages to real windows and checking what ran. Handlers append a
// line to the log behind `trace`, and the tests compare that log, or the message's return value,
// with the expected order. The fixture builds an application object, a parent window and a child
// inside it for each test, so a command given to the child can travel to the parent and on to the
// application. SendMessage returns after the handler has finished, so results can be checked on
// the next line.
constexpr UINT kPrivateMessage = WM_APP + 5;
constexpr UINT kRouted = 4001, kChildOnly = 4002, kAppOnly = 4003, kDisabled = 4004, kNowhere = 4005;
constexpr UINT kButtonId = 300, kListId = 301;
// The system hands out this number at run time, so it cannot be constexpr like the ids above, and
// it has its own kind of map entry.
const UINT kRegisteredMessage = RegisterWindowMessageW(L"TorvaneTestRegistered");

// Null outside a fixture's SetUp and TearDown; a handler that runs then logs nothing.
std::vector<std::string>* trace = nullptr;
void Note(const std::string& what) {
  if (trace) trace->push_back(what);
}

class BaseWindow : public CWnd {
 protected:
  void OnTimer(UINT_PTR id) { Note("base timer " + std::to_string(id)); }
  // The sum shows that both parameters arrive unchanged: 40 and 2 give 42.
  LRESULT OnPrivate(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWindow, CWnd)
  ON_WM_TIMER()
  ON_MESSAGE(kPrivateMessage, OnPrivate)
END_MESSAGE_MAP()

class ParentWindow : public BaseWindow {
 public:
  bool created_through_map = false;
  int size_width = 0;

 protected:
  int OnCreate(LPCREATESTRUCTW cs) {
    created_through_map = true;
    // The base's answer is passed on because -1 from WM_CREATE would make the window's creation
    // fail.
    return CWnd::OnCreate(cs);
  }
  // WM_SIZE carries the client width, not the outer width given to MoveWindow.
  void OnSize(UINT, int cx, int) { size_width = cx; }
  LRESULT OnRegistered(WPARAM w, LPARAM) { return static_cast<LRESULT>(w * 2); }
  void OnRouted() { Note("parent routed"); }
  // Serves both a menu about to open and the probe made before a command without a control runs.
  void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
  void OnDisabled() { Note("disabled ran"); }
  void OnButtonClicked() { Note("parent clicked"); }
  // What is stored in `result` becomes the return value of the WM_NOTIFY message, so the sender
  // sees 7.
  void OnListClick(NMHDR* header, LRESULT* result) {
    Note("parent notify " + std::to_string(header->idFrom));
    *result = 7;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ParentWindow, BaseWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_REGISTERED_MESSAGE(kRegisteredMessage, OnRegistered)
  ON_COMMAND(kRouted, OnRouted)
  ON_UPDATE_COMMAND_UI(kDisabled, OnUpdateDisabled)
  ON_COMMAND(kDisabled, OnDisabled)
  ON_BN_CLICKED(kButtonId, OnButtonClicked)
  ON_NOTIFY(NM_CLICK, kListId, OnListClick)
END_MESSAGE_MAP()

class ChildWindow : public CWnd {
 protected:
  void OnChildOnly() { Note("child only"); }
  void OnUpdateChildOnly(CCmdUI* ui) {
    ui->SetCheck(1);
    ui->SetText(L"Checked by child");
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ChildWindow, CWnd)
  ON_COMMAND(kChildOnly, OnChildOnly)
  ON_UPDATE_COMMAND_UI(kChildOnly, OnUpdateChildOnly)
END_MESSAGE_MAP()

// A button that handles its own clicks; with `let_parent` the parent sees them too.
class ReflectingButton : public CWnd {
 public:
  bool let_parent = false;
  bool presubclassed = false;

 protected:
  void PreSubclassWindow() override { presubclassed = true; }
  // TRUE ends the handling here. With `let_parent` set the answer is FALSE, and the parent's own
  // BN_CLICKED entry runs as well.
  BOOL OnClickedReflect() {
    Note("button reflect");
    return !let_parent;
  }
  // The returned brush becomes the answer to the parent's colour message. A stock brush belongs to
  // the system, so nobody has to delete it.
  HBRUSH CtlColor(CDC*, UINT kind) {
    Note("ctlcolor " + std::to_string(kind));
    return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingButton, CWnd)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClickedReflect)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class ReflectingList : public CWnd {
 protected:
  // This entry has no way to let the parent see the notification too, and its 3 differs from the
  // parent's 7, so the return value tells which handler answered.
  void OnClickReflect(NMHDR*, LRESULT* result) {
    Note("list reflect");
    *result = 3;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingList, CWnd)
  ON_NOTIFY_REFLECT(NM_CLICK, OnClickReflect)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp(L"Test App") {}

 protected:
  void OnAppOnly() { Note("app only"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
  ON_COMMAND(kAppOnly, OnAppOnly)
END_MESSAGE_MAP()

class MessageMaps : public testing::Test {
 protected:
  void SetUp() override {
    // Set before the windows exist, so that anything logged during their creation is kept.
    trace = &notes;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, L"child", WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 200));
  }
  void TearDown() override {
    // Destroying the parent window destroys the child window with it.
    parent.DestroyWindow();
    // No message loop idles in these tests, so temporaries lent by FromHandle are released by
    // hand.
    DeleteTempObjects();
    // `notes` dies with the fixture, so a late handler must not find a pointer to it.
    trace = nullptr;
  }
  // The low word carries the id and the high word the notification code. The defaults, no control
  // and code 0, look like a menu choice.
  LRESULT Command(CWnd& target, UINT id, HWND control = nullptr, UINT code = 0) {
    return target.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
  }

  TestApp app;
  std::vector<std::string> notes;
  ParentWindow parent;
  ChildWindow child;
};

TEST_F(MessageMaps, MessagesReachTheObjectFromCreationOnAndFallBackToBaseMapsAndDefault) {
  EXPECT_TRUE(parent.created_through_map);
  parent.MoveWindow(0, 0, 321, 200);
  CRect client;
  parent.GetClientRect(&client);
  // The frame takes part of the 321 pixels, so the expected width is read from the window.
  EXPECT_EQ(parent.size_width, client.Width());
  EXPECT_EQ(parent.SendMessage(kPrivateMessage, 40, 2), 42);     // handled by the base class's map
  EXPECT_EQ(parent.SendMessage(kRegisteredMessage, 21, 0), 42);  // registered at run time
  // ParentWindow has no timer entry of its own, so the lookup has to go on to BaseWindow's map.
  parent.SendMessage(WM_TIMER, 9, 0);
  EXPECT_EQ(notes, std::vector<std::string>{"base timer 9"});
  // No entry: the window's own procedure runs.
  parent.SetWindowText(L"changed");
  EXPECT_EQ(parent.GetWindowText(), L"changed");
}

TEST_F(MessageMaps, CommandsGoToTheWindowThenItsParentThenTheApplication) {
  Command(child, kChildOnly);
  Command(child, kRouted);
  Command(child, kAppOnly);
  // Nobody handles this id, so four commands leave three notes.
  Command(child, kNowhere);
  EXPECT_EQ(notes, (std::vector<std::string>{"child only", "parent routed", "app only"}));
}

TEST_F(MessageMaps, ACommandWithoutAControlIsIgnoredWhileItsUpdateHandlerDisablesIt) {
  Command(parent, kDisabled);  // menu item or accelerator: probed first
  EXPECT_TRUE(notes.empty());
  CWnd button;
  // The button bears the disabled command's id, so its click reaches the same OnDisabled that the
  // menu form could not.
  ASSERT_TRUE(button.Create(L"BUTTON", L"b", WS_VISIBLE, CRect(0, 0, 20, 20), &parent, kDisabled));
  Command(parent, kDisabled, button.m_hWnd, BN_CLICKED);  // a control's own click is not probed
  EXPECT_EQ(notes, std::vector<std::string>{"disabled ran"});
}

TEST_F(MessageMaps, UpdateHandlersRunWhenAMenuPopsUp) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, kDisabled, L"Disabled");
  // The separator takes position 1, which puts the child's item at 2 and the untouched one at 3.
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, kChildOnly, L"Child");
  menu.AppendMenu(MF_STRING, kNowhere, L"Untouched");
  // Sent to the child, whose map lacks kDisabled, so graying that item requires the update to
  // travel to the parent.
  child.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.m_hMenu), 0);
  auto state = [&](UINT position) { return GetMenuState(menu.m_hMenu, position, MF_BYPOSITION); };
  EXPECT_TRUE(state(0) & MF_GRAYED);  // the parent's handler, reached through routing
  EXPECT_TRUE(state(2) & MF_CHECKED);
  CString text;
  menu.GetMenuString(2, text, MF_BYPOSITION);
  EXPECT_EQ(text, L"Checked by child");
  // An item without any handler keeps the state it was appended with.
  EXPECT_FALSE(state(3) & (MF_GRAYED | MF_CHECKED));
}

TEST_F(MessageMaps, ControlNotificationsAreReflectedToTheControlFirst) {
  // Made with the plain Win32 call, so that SubclassWindow has an existing window to take over.
  // For a child window the menu argument holds its id.
  HWND button_window = CreateWindowExW(0, L"BUTTON", L"Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 50, 20,
                                       parent.m_hWnd, reinterpret_cast<HMENU>(kButtonId), nullptr, nullptr);
  ReflectingButton button;
  ASSERT_TRUE(button.SubclassWindow(button_window));
  EXPECT_TRUE(button.presubclassed);
  // BM_CLICK makes the button send BN_CLICKED to its parent, which offers it back to the button
  // first. The first click stops there; the second adds the parent's note, giving three in all.
  button.SendMessage(BM_CLICK);
  button.let_parent = true;
  button.SendMessage(BM_CLICK);
  EXPECT_EQ(notes, (std::vector<std::string>{"button reflect", "button reflect", "parent clicked"}));

  notes.clear();
  HDC dc = GetDC(parent.m_hWnd);
  const LRESULT brush = parent.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                           reinterpret_cast<LPARAM>(button_window));
  ReleaseDC(parent.m_hWnd, dc);
  EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(notes, std::vector<std::string>{"ctlcolor " + std::to_string(CTLCOLOR_BTN)});
}

TEST_F(MessageMaps, NotifyMessagesReachTheParentUnlessTheControlTakesThem) {
  CWnd plain;
  ASSERT_TRUE(plain.Create(WC_LISTVIEWW, L"", WS_VISIBLE, CRect(0, 0, 50, 50), &parent, kListId));
  // Built by hand and sent to the parent, as the list view would do on a click.
  NMHDR header{plain.m_hWnd, kListId, static_cast<UINT>(NM_CLICK)};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&header)), 7);
  plain.DestroyWindow();

  ReflectingList list;
  ASSERT_TRUE(list.Create(WC_LISTVIEWW, L"", WS_VISIBLE, CRect(0, 0, 50, 50), &parent, kListId));
  // The old handle names a destroyed window. The id and code still fit, since the new list has the
  // same id.
  header.hwndFrom = list.m_hWnd;
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&header)), 3);
  EXPECT_EQ(notes, (std::vector<std::string>{"parent notify " + std::to_string(kListId), "list reflect"}));
}

TEST_F(MessageMaps, HandleMapKnowsBoundObjectsAndLendsTemporariesForOthers) {
  EXPECT_EQ(CWnd::FromHandlePermanent(parent.m_hWnd), &parent);
  EXPECT_EQ(CWnd::FromHandle(child.m_hWnd), &child);
  HWND foreign = CreateWindowExW(0, L"STATIC", L"x", WS_CHILD, 0, 0, 5, 5, parent.m_hWnd, nullptr, nullptr, nullptr);
  // The permanent lookup makes no temporary, so a window without an object gives null.
  EXPECT_EQ(CWnd::FromHandlePermanent(foreign), nullptr);
  CWnd* temporary = CWnd::FromHandle(foreign);
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(temporary->m_hWnd, foreign);
  EXPECT_EQ(CWnd::FromHandle(foreign), temporary);  // the same until the loop idles
  // `temporary` must not be used after this; the check below goes by the handle alone.
  DeleteTempObjects();
  EXPECT_TRUE(IsWindow(foreign));  // a temporary never destroys its window
}

// Owns itself: deleted when its window is gone.
class SelfDeleting : public CWnd {
 public:
  // The flag lives in the test because the object cannot be asked once it is gone, so it must
  // outlive the object.
  explicit SelfDeleting(bool* deleted) : deleted_(deleted) {}
  ~SelfDeleting() override { *deleted_ = true; }
  // Nothing may touch the object after this, and it must have been made with new.
  void PostNcDestroy() override { delete this; }

 private:
  bool* deleted_;
};

TEST_F(MessageMaps, DestroyingAWindowUnbindsItsObjectAndCallsPostNcDestroy) {
  bool deleted = false;
  auto* owned = new SelfDeleting(&deleted);
  ASSERT_TRUE(owned->Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 5, 5), &parent, 0));
  // Kept aside because `owned` dangles once the window is destroyed.
  HWND hwnd = owned->m_hWnd;
  DestroyWindow(hwnd);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);

  // Unsubclassing gives the window its own procedure back.
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 50, 20, parent.m_hWnd, nullptr, nullptr, nullptr);
  const auto own_procedure = GetWindowLongPtrW(edit, GWLP_WNDPROC);
  CWnd wrapper;
  ASSERT_TRUE(wrapper.SubclassWindow(edit));
  EXPECT_NE(GetWindowLongPtrW(edit, GWLP_WNDPROC), own_procedure);
  wrapper.SetWindowText(L"through the edit's own procedure");
  EXPECT_EQ(wrapper.GetWindowText(), L"through the edit's own procedure");
  EXPECT_EQ(wrapper.UnsubclassWindow(), edit);
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), own_procedure);
}

// Sees keys before they are dispatched; the walk goes from the target up through its parents.
class KeyEater : public CWnd {
 public:
  BOOL PreTranslateMessage(MSG* msg) override {
    Note("pretranslate");
    // TRUE eats the key and ends the walk; FALSE lets it go on to the parents.
    return msg->wParam == VK_ESCAPE;
  }
};

TEST_F(MessageMaps, PreTranslateWalksFromTheTargetUpToTheStopWindow) {
  KeyEater eater;
  ASSERT_TRUE(eater.Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 5, 5), &child, 0));
  MSG escape{eater.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_TRUE(CWnd::WalkPreTranslateTree(parent.m_hWnd, &escape));
  MSG other{eater.m_hWnd, WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_FALSE(CWnd::WalkPreTranslateTree(parent.m_hWnd, &other));
  // The eater is asked once per message: Escape stops at it, while 'A' passes on through the child
  // and parent, which do not log.
  EXPECT_EQ(notes.size(), 2u);
}

TEST_F(MessageMaps, MessageBoxesAreTitledByTheApplicationsName) {
  // The fixture's `app` member registers itself on construction, which is how the global functions
  // find it.
  EXPECT_EQ(CString(AfxGetAppName()), L"Test App");
  app.SetAppName(L"Renamed");
  EXPECT_EQ(CString(AfxGetApp()->m_pszAppName), L"Renamed");
}

}  // namespace
