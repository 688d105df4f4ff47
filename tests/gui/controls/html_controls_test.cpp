// The HTML drawer on GDI (golden images of representative markup), the HTML static control and the HTML tooltip,
// under Wine. What a click on an href link hands the Linux desktop's opener is in html_links_test.cpp.
#include "tests/gui/controls/html_static_fixture.h"
#include "tests/gui/support/golden_image.h"
#include "tests/gui/support/test_files.h"

#include "platform/ui/message_map.h"
#include "torvane/controls/html_text/pp_html_static.h"
#include "torvane/controls/html_text/pp_tooltip.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using gui_test::Image;

// Anti-aliased glyph edges may shift by a shade between font builds; anything laid out differently moves far more.
constexpr gui_test::Tolerance kHtmlTolerance{32, 0.004};

// A picture drawn in code: a blue square with a yellow diagonal, owned by the test.
HBITMAP MakePicture(int width, int height) {
  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  HBRUSH blue = ::CreateSolidBrush(RGB(40, 80, 200));
  ::FillRect(dc, &all, blue);
  ::DeleteObject(blue);
  for (int i = 0; i < std::min(width, height); ++i) ::SetPixel(dc, i, i, RGB(255, 220, 0));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return bitmap;
}

std::u16string HandleText(HGDIOBJ handle) {
  const std::string digits = std::to_string(reinterpret_cast<std::uintptr_t>(handle));
  return std::u16string(digits.begin(), digits.end());
}

// The markup measured and drawn on white into a 32-bit bitmap, as the controls draw it.
Image RenderHtml(const std::u16string& markup, int width, int height, int max_width = 0) {
  return gui_test::DrawOnWhite(width, height, [&](HDC dc) {
    HtmlWindowHost host;
    HtmlGdiCanvas canvas;
    canvas.SetDC(dc);
    CPPHtmlDrawer drawer(host);
    drawer.max_width = max_width;
    HtmlSize size;
    drawer.MeasureHtml(canvas, markup, size);
    drawer.DrawMeasuredHtml(canvas, HtmlRect{4, 4, width - 4, height - 4});
  });
}

TEST(HtmlGolden, TaskPaneText) {
  const Image image = RenderHtml(
      u"<h2>Mailing Jobs</h2><br><hr color=#ff9900 size=2><br><b>Tasks</b><br>"
      u"<t><a msg=\"NewJob\">Create a new mailing job</a><br>"
      u"<t><a msg=\"Accounts\">Manage mailing accounts</a><br>"
      u"<t><a href=\"http://localhost/\">Visit the web site</a><br=2>"
      u"<font color=gray size=2>&bull; Tip: press <b>F5</b> to send &amp; <i>Esc</i> to stop.</font>"
      u"<br><justify>A justified paragraph of tip text that wraps over several lines of the pane and stretches "
      u"each of them but the last.</justify>",
      260, 230, 252);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(image, "html_task_pane", kHtmlTolerance));
}

TEST(HtmlGolden, TableWithSpansAndBorders) {
  const Image image = RenderHtml(
      u"<table border=2 cellspacing=2 cellpadding=3 bordercolorlight=#c0c0c0 bordercolordark=#404040 bgcolor=#f0f0ff>"
      u"<tr><td colspan=2 bgcolor=#ffe080 align=center><b>Job report</b></td><td rowspan=3 bgcolor=#e0ffe0 "
      u"valign=middle>spans<br>three<br>rows</td></tr>"
      u"<tr><td>Sent</td><td align=right>1024</td></tr>"
      u"<tr><td>Failed</td><td bgcolor=#ffd0d0>3</td></tr>"
      u"<tr><td colspan=3 bgeffect=hgradient bgcolor=#ffffff bgendcolor=#8080ff>a gradient row</td></tr>"
      u"</table><table borderstyle=dotted bordercolor=red><tr><td>dotted</td><td>border</td></tr></table>",
      260, 180);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(image, "html_table", kHtmlTolerance));
}

TEST(HtmlGolden, ColoursFontsLinksAndPictures) {
  HBITMAP picture = MakePicture(24, 24);
  const std::u16string handle = HandleText(picture);
  const Image image = RenderHtml(
      u"<font face=\"Times New Roman\" size=5 color=#c00000>Times</font> <font face=Arial color=green>Arial</font> "
      u"<font style=u color=0xFF0000>underlined</font> <s>struck</s><br>"
      u"<font bkgnd=yellow>highlighted</font> <span class=cpp-comment>a comment</span> <code>code()</code><br>"
      u"<big>big</big> <small>small</small> x<sup>2</sup> H<sub>2</sub>O <font style=o>over</font><br>"
      u"<bmp handle=" + handle + u"> <bmp handle=" + handle + u" width=50% height=50%> "
      u"<middle><bmp handle=" + handle + u" width=48 height=32></middle> picture<br>"
      u"<center><a msg=x>centred link</a></center><br><right>&copy; 2026 &euro;5 &trade;</right>",
      300, 170);
  ::DeleteObject(picture);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(image, "html_fonts_pictures", kHtmlTolerance));
}

// The pixels of the image outside `inner` that differ from its top left pixel (the background): what a control drew
// beyond the rectangle it measured.
long InkOutside(const Image& image, const RECT& inner) {
  const std::uint32_t background = image.At(0, 0);
  const auto differs = [&](std::uint32_t pixel, int shift) {
    return std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF)) > 32;
  };
  long ink = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (::PtInRect(&inner, POINT{x, y})) continue;
      const std::uint32_t pixel = image.At(x, y);
      if (differs(pixel, 0) || differs(pixel, 8) || differs(pixel, 16)) ++ink;
    }
  }
  return ink;
}

// Rules in percent, with text that fits beside them and text that does not.
constexpr const WCHAR* kRuleTexts[] = {L"<hr width=40%>abcdefghijklm<br>end", L"<hr width=50%>abcd"};

BOOL CALLBACK TakeNumberedName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
  if (!IS_INTRESOURCE(name)) return TRUE;
  *reinterpret_cast<WORD*>(found) = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
  return FALSE;
}

// The first resource id of the type in the library; 0 when it has none.
WORD FirstResourceId(HMODULE library, LPCWSTR type) {
  WORD found = 0;
  ::EnumResourceNamesW(library, type, TakeNumberedName, reinterpret_cast<LONG_PTR>(&found));
  return found;
}

std::u16string Utf16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// "iddll" with "srcdll": the library's picture, drawn as the same resource loaded by hand and given as a handle; a
// library that does not exist, or that lacks the id, draws nothing.
TEST(HtmlPictures, LibraryPicturesDrawAsTheResourceItNames) {
  struct Case {
    const char* tag;
    const char* library;
    LPCWSTR resource_type;
    UINT image_type;
  };
  const Image blank = RenderHtml(u"", 80, 60);
  for (const Case& c : {Case{"bmp", "comctl32.dll", RT_BITMAP, IMAGE_BITMAP},
                        Case{"icon", "user32.dll", RT_GROUP_ICON, IMAGE_ICON}}) {
    const HMODULE library = ::LoadLibraryExW(CString::FromUtf8(c.library), nullptr,
                                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(library, nullptr) << c.library;
    const WORD id = FirstResourceId(library, c.resource_type);
    ASSERT_NE(id, 0) << c.library << " has no picture";
    const bool icon = c.image_type == IMAGE_ICON;
    const HANDLE by_hand =
        ::LoadImageW(library, MAKEINTRESOURCEW(id), c.image_type, icon ? ::GetSystemMetrics(SM_CXICON) : 0,
                     icon ? ::GetSystemMetrics(SM_CYICON) : 0, icon ? LR_DEFAULTCOLOR : LR_CREATEDIBSECTION | LR_DEFAULTSIZE);
    ::FreeLibrary(library);
    ASSERT_NE(by_hand, nullptr) << c.tag;
    const std::u16string tag = Utf16(c.tag);
    const std::u16string number = Utf16(std::to_string(id));
    const Image from_library = RenderHtml(u"<" + tag + u" iddll=" + number + u" srcdll=" + Utf16(c.library) + u">", 80, 60);
    const Image from_handle = RenderHtml(u"<" + tag + u" handle=" + HandleText(by_hand) + u">", 80, 60);
    if (icon) {
      ::DestroyIcon(static_cast<HICON>(by_hand));
    } else {
      ::DeleteObject(by_hand);
    }
    EXPECT_NE(gui_test::CountDifferingPixels(from_library, blank, 0), 0) << c.tag << ": nothing drawn";
    EXPECT_EQ(gui_test::CountDifferingPixels(from_library, from_handle, 0), 0) << c.tag;
    for (const std::u16string& missing : {u"<" + tag + u" iddll=" + number + u" srcdll=no-such-library.dll>",
                                          u"<" + tag + u" iddll=65000 srcdll=" + Utf16(c.library) + u">"}) {
      EXPECT_EQ(gui_test::CountDifferingPixels(RenderHtml(missing, 80, 60), blank, 0), 0) << c.tag;
    }
  }
}

TEST(HtmlGolden, PicturesWithEffects) {
  HBITMAP picture = MakePicture(24, 24);
  const std::u16string h = HandleText(picture);
  const Image image = RenderHtml(
      u"<bmp handle=" + h + u"> <bmp handle=" + h + u" style=g> <bmp handle=" + h + u" style=d> <bmp handle=" + h +
          u" style=l> <bmp handle=" + h + u" style=s> <bmp handle=" + h + u" style=gs><br=2>"
          u"<a msg=x><bmp handle=" + h + u" hotstyle=s></a> hover lifts it; "
          u"<ilst handle=" + h + u" cx=12 index=3 style=s> a strip's fourth picture",
      300, 90);
  ::DeleteObject(picture);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(image, "html_picture_effects", kHtmlTolerance));
}

// Counts the messages of one number sent to one window of this thread.
class SentMessageCounter {
 public:
  SentMessageCounter(HWND window, UINT message) {
    window_ = window;
    message_ = message;
    count_ = 0;
    hook_ = ::SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, ::GetCurrentThreadId());
  }
  ~SentMessageCounter() { ::UnhookWindowsHookEx(hook_); }
  int count() const { return count_; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code >= 0 && sent->hwnd == window_ && sent->message == message_) ++count_;
    return ::CallNextHookEx(nullptr, code, wparam, lparam);
  }
  static inline HWND window_ = nullptr;
  static inline UINT message_ = 0;
  static inline int count_ = 0;
  HHOOK hook_ = nullptr;
};

void PumpFor(DWORD milliseconds) {
  const DWORD end = ::GetTickCount() + milliseconds;
  MSG message;
  while (static_cast<LONG>(end - ::GetTickCount()) > 0) {
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::Sleep(10);
  }
}

TEST_F(HtmlStaticTest, TakesItsCaptionAsHtmlAndDropsScrollBars) {
  EXPECT_EQ(html.HtmlText(), CString(L"<b>caption</b>"));
  EXPECT_FALSE(::GetWindowLongPtrW(html.m_hWnd, GWL_STYLE) & WS_VSCROLL);
  EXPECT_TRUE(::GetWindowLongPtrW(html.m_hWnd, GWL_STYLE) & SS_NOTIFY);
  html.SetWindowText(L"<i>new</i> text");
  WCHAR buffer[64] = {};
  EXPECT_EQ(::GetWindowTextW(html.m_hWnd, buffer, 64), 15);
  EXPECT_EQ(CString(buffer), CString(L"<i>new</i> text"));
  EXPECT_EQ(::GetWindowTextW(html.m_hWnd, buffer, 4), 3);
  // The control's own font: Tahoma, height 10, as the body rule.
  ASSERT_NE(html.Drawer().FindStyleRule(u"body"), nullptr);
  const std::u16string body = *html.Drawer().FindStyleRule(u"body");
  EXPECT_EQ(body.substr(0, 16), u"font-size:10pt; ");
  EXPECT_NE(body.find(u"font-family:Tahoma; font-weight:400"), std::u16string::npos);
}

TEST_F(HtmlStaticTest, ClickOnAMsgLinkSendsItsTextToTheLinkWindow) {
  html.SetWindowText(L"Start: <a msg=\"NewJob\">new job</a> or <a msg=Tips>next tip</a>");
  html.UpdateWindow();
  ASSERT_EQ(html.Drawer().hot_areas().size(), 2u);
  const POINT second = LinkPoint(1);
  html.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.x, second.y));
  const POINT first = LinkPoint(0);
  html.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.x, first.y));
  html.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 110));  // outside the text
  EXPECT_EQ(receiver.links, (std::vector<std::u16string>{u"Tips", u"NewJob"}));

  html.EnableWindow(FALSE);  // a disabled control ignores clicks
  html.UpdateWindow();
  html.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.x, first.y));
  EXPECT_EQ(receiver.links.size(), 2u);
}

TEST_F(HtmlStaticTest, EachChangeOfHoveredLinkSendsOneRedraw) {
  html.SetWindowText(L"<a msg=one>first link</a><br><a msg=two>second link</a><br>plain text");
  html.UpdateWindow();
  ASSERT_EQ(html.Drawer().hot_areas().size(), 2u);
  const POINT first = LinkPoint(0);
  const POINT second = LinkPoint(1);
  SentMessageCounter redraws(html.m_hWnd, WM_HTML_REDRAW);
  const auto hover = [&](POINT client) {
    POINT screen = client;
    ::ClientToScreen(html.m_hWnd, &screen);
    ::SetCursorPos(screen.x, screen.y);
    html.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(html.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  };
  hover(first);
  EXPECT_EQ(redraws.count(), 1);
  EXPECT_EQ(html.Drawer().hot_link(), 0);
  hover(POINT{first.x + 1, first.y});  // the same link
  EXPECT_EQ(redraws.count(), 1);
  hover(second);
  EXPECT_EQ(redraws.count(), 2);
  EXPECT_EQ(html.Drawer().hot_link(), 1);
  hover(POINT{5, 100});  // off every link
  EXPECT_EQ(redraws.count(), 3);
  EXPECT_EQ(html.Drawer().hot_link(), -2);
  for (int i = 0; i < 5; ++i) hover(second);
  EXPECT_EQ(redraws.count(), 4);
  EXPECT_EQ(html.Drawer().hot_areas().size(), 2u);  // redraws do not add hot areas
}

// The static draws into the size it measured: each rule keeps its own line, the text that does not fit beside it goes
// below it, and nothing is drawn past that size.
TEST_F(HtmlStaticTest, RulesInPercentStayInsideTheMeasuredText) {
  html.SetWindowPos(nullptr, 0, 0, 100, 70, SWP_NOMOVE | SWP_NOZORDER);
  html.SetWindowText((CString(kRuleTexts[0]) + L"<br>" + kRuleTexts[1]).GetString());
  const Image image = gui_test::PaintWindow(html.m_hWnd);
  const RECT measured = html.TextRect();
  ASSERT_GT(measured.bottom - measured.top, 0);
  EXPECT_EQ(InkOutside(image, measured), 0);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(image, "html_static_rules", kHtmlTolerance));
}

TEST_F(HtmlStaticTest, LoadsTextsAndRotatesTipsFromTheLanguageFile) {
  gui_test::TempFolder folder("html-static");
  const std::string ini = folder / "English.ini";
  ASSERT_TRUE(gui_test::WriteFile(ini,
                                  "[DlgTips]\r\nHtmlTipsCnt=2\r\nHtmlTips001=<b>Tips</b>\r\nHtmlTips002=<br>\r\n"
                                  "TipsOfDayCnt=3\r\nTipsOfDay001=one\r\nTipsOfDay002=two\r\nTipsOfDay003=three\r\n"
                                  "[Huge]\r\nHtmlTipsCnt=99999999\r\nHtmlTips999=last\r\nHtmlTips1000=never\r\nTipsOfDayCnt=99999999\r\n"
                                  "[None]\r\nHtmlTipsCnt=0\r\nHtmlTips001=never\r\n"));
  const CString file = CString::FromUtf8(ini);
  std::vector<CString> shown;
  shown.push_back(html.LoadIniText(L"DlgTips", file, TRUE));
  // Later loads (the tips timer, the "NextTips" link) pass the remembered section and file again.
  for (int i = 0; i < 3; ++i) shown.push_back(html.LoadIniText(L"DlgTips", file, TRUE));
  EXPECT_EQ(shown, (std::vector<CString>{L"<b>Tips</b><br>one", L"<b>Tips</b><br>two", L"<b>Tips</b><br>three",
                                         L"<b>Tips</b><br>one"}));
  EXPECT_EQ(html.HtmlText(), CString(L"<b>Tips</b><br>one"));
  // The tips timer shows the next one.
  html.SendMessage(WM_TIMER, IDT_HTML_TIPS);
  EXPECT_EQ(html.HtmlText(), CString(L"<b>Tips</b><br>two"));
  html.SendMessage(WM_TIMER, IDT_HTML_TIPS);
  EXPECT_EQ(html.HtmlText(), CString(L"<b>Tips</b><br>three"));

  CPPHtmlStatic other;
  EXPECT_EQ(other.LoadIniText(L"None", file, FALSE), CString(L""));
  // A count beyond the three digits of the keys is held to them: the text parts end at key 999.
  CPPHtmlStatic huge;
  EXPECT_EQ(huge.LoadIniText(L"Huge", file, FALSE), CString(L"last"));
  EXPECT_EQ(huge.TipIndex(), 1);
}

class TooltipTest : public HostWindowTest {
 protected:
  void SetUp() override {
    HostWindowTest::SetUp();
    host.SetWindowPos(nullptr, 200, 200, 500, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
    button = ::CreateWindowExW(0, L"BUTTON", L"Clear", WS_CHILD | WS_VISIBLE, 20, 20, 120, 30, host.m_hWnd,
                               reinterpret_cast<HMENU>(1017), nullptr, nullptr);
    ASSERT_TRUE(tip.Create(&host));
    tip.AddTool(CWnd::FromHandle(button), L"Clear Log Area");
  }
  void TearDown() override {
    tip.DestroyWindow();
    HostWindowTest::TearDown();
    ParkCursor();
  }
  // Moves the mouse to a point of the button and relays the move as the owner does.
  void MoveOverButton(int x, int y) {
    POINT screen{x, y};
    ::ClientToScreen(button, &screen);
    ::SetCursorPos(screen.x, screen.y);
    MSG move{button, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), ::GetTickCount(), screen};
    tip.RelayEvent(&move);
  }
  HWND button = nullptr;
  CPPToolTip tip;
};

TEST_F(TooltipTest, ShowsAfterItsDelayAboveThePointAndHidesAfterItsTime) {
  tip.SetDelayTimes(300, 800);
  MoveOverButton(30, 10);
  EXPECT_FALSE(tip.IsWindowVisible());
  PumpFor(100);
  EXPECT_FALSE(tip.IsWindowVisible());
  PumpFor(600);
  ASSERT_TRUE(tip.IsWindowVisible());
  EXPECT_EQ(tip.State(), 2);
  EXPECT_EQ(tip.Placement().direction, 0x10);  // above, the tail near the left end pointing at the cursor
  RECT window{};
  ::GetWindowRect(tip.m_hWnd, &window);
  POINT cursor{30, 10};
  ::ClientToScreen(button, &cursor);
  EXPECT_EQ(window.left + tip.Placement().tail.x, cursor.x);
  EXPECT_EQ(window.top + tip.Placement().tail.y, cursor.y);
  PumpFor(1200);
  EXPECT_FALSE(tip.IsWindowVisible());
  EXPECT_EQ(tip.State(), 0);
}

// Tooltips never wrap: a rule in percent takes its share of the widest line, the text that does not fit beside it
// goes below it, and the balloon holds all of it.
TEST_F(TooltipTest, RulesInPercentStayInsideTheBalloonsText) {
  const char* const goldens[] = {"html_tooltip_rule_lines", "html_tooltip_rule_short"};
  tip.SetDelayTimes(0, 0);
  for (size_t i = 0; i < std::size(kRuleTexts); ++i) {
    tip.HideNow();
    tip.AddTool(CWnd::FromHandle(button), kRuleTexts[i]);
    MoveOverButton(30 + static_cast<int>(i), 10);
    ASSERT_TRUE(tip.IsWindowVisible());
    RECT window{};
    ::GetWindowRect(tip.m_hWnd, &window);
    const Image whole = gui_test::DrawOnWhite(window.right - window.left, window.bottom - window.top, [&](HDC dc) {
      ::SendMessageW(tip.m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    });
    // The text and a band of the balloon's background around it, clear of its rounded corners.
    RECT around = tip.TextRect();
    ::InflateRect(&around, 8, 8);
    const Image image = gui_test::Crop(whole, around);
    const RECT text{8, 8, image.width - 8, image.height - 8};
    EXPECT_EQ(InkOutside(image, text), 0) << goldens[i];
    EXPECT_TRUE(gui_test::MatchesGoldenImage(image, goldens[i], kHtmlTolerance));
  }
}

TEST_F(TooltipTest, FlipsAtTheScreenEdges) {
  tip.SetDelayTimes(0, 0);
  const int right = ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  host.SetWindowPos(nullptr, right - 160, -20, 500, 300, SWP_NOZORDER);
  MoveOverButton(110, 2);
  ASSERT_TRUE(tip.IsWindowVisible());
  EXPECT_EQ(tip.Placement().direction, 0x01);  // no room above: below; no room on the right: tail at the right end
  RECT window{};
  ::GetWindowRect(tip.m_hWnd, &window);
  EXPECT_LE(window.right - 6, right);  // the shadow may reach past the edge
  POINT cursor{110, 2};
  ::ClientToScreen(button, &cursor);
  EXPECT_EQ(window.top, cursor.y);  // the tail's tip at the cursor, on the balloon's top edge
}

TEST_F(TooltipTest, KeysClicksAndEmptyTextsShowNothing) {
  tip.SetDelayTimes(0, 0);
  MoveOverButton(30, 10);
  ASSERT_TRUE(tip.IsWindowVisible());
  MSG key{host.m_hWnd, WM_KEYDOWN, VK_SPACE, 0, 0, {}};
  tip.RelayEvent(&key);
  EXPECT_FALSE(tip.IsWindowVisible());
  EXPECT_EQ(tip.State(), 0);

  tip.AddTool(CWnd::FromHandle(button), L"");  // replaces the text of the same whole-window tool
  MoveOverButton(40, 12);
  EXPECT_FALSE(tip.IsWindowVisible());
  EXPECT_EQ(tip.State(), 2);

  tip.AddTool(CWnd::FromHandle(button), L"back");
  ::EnableWindow(button, FALSE);
  tip.HideNow();
  MoveOverButton(50, 14);
  EXPECT_FALSE(tip.IsWindowVisible());  // a disabled control shows no tip
}

}  // namespace
