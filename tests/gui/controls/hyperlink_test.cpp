// The hyperlink static: its address from its text, the click through the opener (or refused), its colours and the
// parent's notification.
#include "tests/gui/support/gtest_winelib.h"

#include "platform/ui/gdi.h"
#include "tests/gui/support/golden_image.h"
#include "torvane/controls/small/hyperlink.h"

#include <string>

namespace {

// Given to the static in `Place`, sent in `Click`, and expected back in the parent's notification.
constexpr UINT kLinkId = 1200;

// `new_window` starts at -1 so that an opener that was not called differs from one called with 0
// or 1.
struct Opened {
  std::string address;
  int new_window = -1;
  int calls = 0;
};
// Global because the recorder is a plain function with no object to write to; `SetUp` resets it so
// that tests don't see each other's calls.
Opened g_opened;

int RecordOpen(std::string_view address, int new_window) {
  // Copied, since the view need not outlive the call.
  g_opened.address = std::string(address);
  g_opened.new_window = new_window;
  ++g_opened.calls;
  return 42;
}

class LinkParent : public CWnd {
 public:
  int clicked_id = 0;
  LRESULT OnLinkClicked(WPARAM id, LPARAM) {
    clicked_id = static_cast<int>(id);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LinkParent, CWnd)
  ON_REGISTERED_MESSAGE(WM_XHYPERLINK_CLICKED, OnLinkClicked)
END_MESSAGE_MAP()

class Hyperlink : public testing::Test {
 protected:
  void SetUp() override {
    g_opened = Opened{};
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"links", WS_POPUP, CRect(0, 0, 400, 100), nullptr, 0));
  }
  void TearDown() override {
    // The child goes first, while its parent still exists.
    link.DestroyWindow();
    parent.DestroyWindow();
    DeleteTempObjects();
  }
  // Makes an ordinary static and lets `link` take it over. The font is set first because the
  // control fits its width to its text when subclassed. A failed assertion here ends this helper,
  // not the test that called it.
  void Place(const WCHAR* text, DWORD style = 0) {
    HWND control = ::CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | style, 10, 10, 300, 30, parent.m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kLinkId)), nullptr, nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    ASSERT_TRUE(link.SubclassWindow(control));
  }
  // Sent to the parent, as a static reports its own clicks; the link acts on it from there, so no
  // mouse position is involved.
  void Click() {
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kLinkId, STN_CLICKED), reinterpret_cast<LPARAM>(link.m_hWnd));
  }
  // Asks for the colour as a static does before painting, and reads it from a scratch DC without
  // drawing anything.
  COLORREF TextColour() {
    HDC dc = ::CreateCompatibleDC(nullptr);
    parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(link.m_hWnd));
    const COLORREF colour = ::GetTextColor(dc);
    ::DeleteDC(dc);
    return colour;
  }

  LinkParent parent;
  CXHyperLink link;
};

TEST_F(Hyperlink, TakesItsTextAsAddressAndFitsItsSizeToIt) {
  Place(L"http://www.example.com/");
  EXPECT_EQ(link.GetUrl(), CString(L"http://www.example.com/"));
  // `Place` did not ask for this style; without it a static reports no clicks.
  EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
  CRect client;
  link.GetClientRect(&client);
  // Limits rather than an exact width, because that depends on the font; the lower one catches a
  // control that collapsed.
  EXPECT_LT(client.Width(), 300) << "shrunk to its text";
  EXPECT_GT(client.Width(), 60);
}

TEST_F(Hyperlink, AClickOpensTheAddressAndMarksTheLinkVisited) {
  Place(L"Torvane home");
  link.m_pOpen = RecordOpen;
  link.m_bNewWindow = TRUE;
  link.m_bNotifyParent = TRUE;
  // Replaces the address taken from the window text, which here is not an address at all.
  link.SetLinkTarget(L"https://www.example.com/torvane?x=1&y=2", L"Home page");
  EXPECT_EQ(TextColour(), RGB(0, 0, 238));
  Click();
  EXPECT_EQ(g_opened.calls, 1);
  EXPECT_EQ(g_opened.address, "https://www.example.com/torvane?x=1&y=2");
  EXPECT_EQ(g_opened.new_window, 1);
  EXPECT_TRUE(link.IsVisited());
  EXPECT_EQ(TextColour(), RGB(85, 26, 139));
  EXPECT_EQ(parent.clicked_id, static_cast<int>(kLinkId));
}

TEST_F(Hyperlink, AddressesThatAreNotWebOrMailAreRefused) {
  Place(L"click me");
  // `m_pOpen` is left alone, so the control's own opening path does the refusing. The last address
  // has a web scheme but is refused for its backquotes.
  for (const WCHAR* address : {L"javascript:alert(1)", L"file:///usr/bin/xterm", L"/bin/sh", L"http://h/`id`"}) {
    link.SetLinkTarget(address);
    Click();
    EXPECT_FALSE(link.IsVisited()) << CString(address).ToUtf8();
    EXPECT_EQ(TextColour(), RGB(0, 0, 238));
  }
  EXPECT_EQ(parent.clicked_id, 0) << "no notification unless asked for";
}

TEST_F(Hyperlink, WithoutOpenOnClickAClickOnlyMarksTheLinkVisited) {
  Place(L"http://www.example.com/");
  link.m_pOpen = RecordOpen;
  // The recorder stays in place to prove that it is not called.
  link.m_bOpenOnClick = FALSE;
  Click();
  EXPECT_EQ(g_opened.calls, 0);
  EXPECT_TRUE(link.IsVisited());
}

TEST_F(Hyperlink, HoverTurnsTheLinkRedUntilTheMouseLeaves) {
  Place(L"http://www.example.com/");
  link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  EXPECT_TRUE(link.IsHovering());
  EXPECT_EQ(TextColour(), RGB(255, 0, 0));
  // The hover timer reads where the mouse was when its message was posted.
  ::SetCursorPos(1000, 1000);
  // Posted and not sent, because the cursor position belongs to a message taken from the queue.
  // The loop below takes this window's timer messages alone.
  link.PostMessage(WM_TIMER, 100, 0);
  MSG msg;
  while (::PeekMessageW(&msg, link.m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) ::DispatchMessageW(&msg);
  EXPECT_FALSE(link.IsHovering()) << "the mouse is outside";
  // TRUE tells Windows that the cursor is set and stops further handling.
  EXPECT_EQ(link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(link.m_hWnd), HTCLIENT), TRUE)
      << "the hand cursor";
}

TEST_F(Hyperlink, NormalHotAndVisitedLookAsTheirGoldenImages) {
  Place(L"http://www.example.com/");
  // Keeps the click below from starting a real browser.
  link.m_pOpen = RecordOpen;
  parent.ShowWindow(SW_SHOWNA);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(parent.m_hWnd), "hyperlink_normal",
                                           gui_test::kDialogTolerance));
  // The three images follow one link through its states, so each step builds on the one before.
  link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(parent.m_hWnd), "hyperlink_hot",
                                           gui_test::kDialogTolerance));
  Click();
  EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(parent.m_hWnd), "hyperlink_visited",
                                           gui_test::kDialogTolerance));
}

}  // namespace
