// Links: hot areas, hit tests, hot tracking and following, with the fixed canvas (characters 10 wide, lines 20 high).
#include "tests/controls/html_test_util.h"
#include "tests/support/html_fixed_canvas.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned kRedraw = 0x8064;
constexpr unsigned kLink = 0x8063;

// Lays out three links: "one" at x 0 to 30, "two" at 40 to 70 after a blank, and "none" on the
// second line from y 20. The last has an empty msg, so it has a hot area but nothing to follow.
// Redraw notices go to window 5 and link notices to window 6, which lets the tests tell them
// apart.
struct LinkDrawing : HtmlFixedDrawing {
  LinkDrawing() {
    drawer.redraw_window = HtmlNotifySlot{5, kRedraw, 0};
    drawer.link_window = HtmlNotifySlot{6, kLink, 0};
    host.link_message = kLink;
    Measure(u"<a msg=one>one</a> <a href=\"http://x/\">two</a><br><a msg=\"\">none</a>");
    Draw();
  }
};

// Drawing must replace the hot areas: appending would leave 18 after five more draws.
TEST(HtmlLink, HotAreasDoNotGrowWithRedraws) {
  LinkDrawing d;
  ASSERT_EQ(d.drawer.hot_areas().size(), 3u);
  for (int i = 0; i < 5; ++i) d.Draw();
  EXPECT_EQ(d.drawer.hot_areas().size(), 3u);
  const HtmlHotArea& first = d.drawer.hot_areas()[0];
  EXPECT_EQ(first.rect, (HtmlRect{0, 0, 30, 20}));
  EXPECT_EQ(first.link_kind, 2);
  EXPECT_EQ(first.link_text, u"one");
  EXPECT_EQ(d.drawer.hot_areas()[1].link_number, 1);
}

// Right and bottom edges count as inside. The point 30, 20 also touches the third link's area,
// which starts at y 20, and the earlier area wins.
TEST(HtmlLink, HitTestIncludesEveryEdge) {
  LinkDrawing d;
  struct Case {
    int x, y, index;
  } cases[] = {{0, 0, 0}, {30, 20, 0}, {31, 10, -1}, {40, 0, 1}, {70, 20, 1}, {5, 25, 2}, {200, 5, -1}};
  for (const Case& c : cases) EXPECT_EQ(d.drawer.FindHotAreaAt(c.x, c.y), c.index) << c.x << "," << c.y;
}

// The return value is 1 over a link with text, while a notice goes out when the hot link changes:
// 10, 5 stays on link 0 and sends nothing. Leaving the links sends -2 once.
TEST(HtmlLink, HotTrackingSendsOneRedrawPerChange) {
  LinkDrawing d;
  const std::pair<int, int> moves[] = {{5, 5}, {10, 5}, {45, 5}, {200, 5}, {300, 5}, {5, 30}};
  std::vector<int> results;
  for (auto [x, y] : moves) results.push_back(d.drawer.UpdateHotLinkAt(x, y));
  EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 0, 0, 0}));  // the link without text sets no hand cursor
  std::vector<std::intptr_t> sent;
  for (const HtmlNotice& notice : d.host.notices) {
    EXPECT_EQ(notice.window, 5u);
    EXPECT_EQ(notice.message, kRedraw);
    sent.push_back(static_cast<std::intptr_t>(notice.wparam));
  }
  EXPECT_EQ(sent, (std::vector<std::intptr_t>{0, 1, -2, 2}));
}

// A reference into the old hot areas, held across the notice, would dangle after the rebuild.
TEST(HtmlLink, RedrawDuringHotTrackingIsSafe) {
  LinkDrawing d;
  // The owner redraws while the drawer handles the move: the hot areas are rebuilt under it.
  d.host.on_notify = [&d] {
    d.Measure(u"<a msg=one>one</a> <a href=\"http://x/\">two</a><br><a msg=\"\">none</a>");
    d.Draw();
  };
  EXPECT_EQ(d.drawer.UpdateHotLinkAt(5, 5), 1);
  EXPECT_EQ(d.drawer.UpdateHotLinkAt(45, 5), 1);
  EXPECT_EQ(d.drawer.hot_link(), 1);
  EXPECT_EQ(d.drawer.hot_areas().size(), 3u);
}

TEST(HtmlLink, FollowsMsgAndHrefLinks) {
  LinkDrawing d;
  d.drawer.ClickAt(5, 5);
  ASSERT_EQ(d.host.notices.size(), 1u);
  EXPECT_EQ(d.host.notices[0].window, 6u);
  EXPECT_EQ(d.host.notices[0].text, u"one");
  d.drawer.ClickAt(45, 5);
  EXPECT_EQ(d.host.opened, (std::vector<std::u16string>{u"http://x/"}));
  d.drawer.ClickAt(5, 30);   // no link text: nothing
  d.drawer.ClickAt(300, 5);  // no link: nothing
  EXPECT_EQ(d.host.notices.size(), 1u);
  EXPECT_EQ(d.host.opened.size(), 1u);

  // A zero message and a zero window each switch link notices off, so the count stays at one.
  d.drawer.link_window.message = 0;
  d.drawer.ClickAt(5, 5);
  d.drawer.link_window = HtmlNotifySlot{0, kLink, 0};
  d.drawer.ClickAt(5, 5);
  EXPECT_EQ(d.host.notices.size(), 1u);
}

// The hot link is remembered by number across the new Measure, so the rule reaches "two", the
// third text after "one" and the blank.
TEST(HtmlLink, HoveredLinkTakesTheHoverRule) {
  LinkDrawing d;
  d.drawer.PutStyleRule(u"a:hover", u"font-weight:bold");
  d.drawer.UpdateHotLinkAt(45, 5);
  d.Measure(u"<a msg=one>one</a> <a href=\"http://x/\">two</a>");
  d.Draw();
  ASSERT_EQ(d.canvas.texts.size(), 3u);
  EXPECT_EQ(d.canvas.texts[0].weight, 400);
  EXPECT_EQ(d.canvas.texts[2].weight, 700);
}

TEST(HtmlLink, ResourceStringsAndTheirSecondPart) {
  HtmlFixedDrawing d;
  EXPECT_EQ(d.drawer.LoadResourceTextPart(7), u"Open a file");
  EXPECT_EQ(d.drawer.LoadResourceTextPart(8), u"");
  EXPECT_EQ(d.drawer.LoadResourceText(0), u"");
  // Width 51 is five characters plus 1, so string 8 adds four characters before the x.
  EXPECT_EQ(d.Measure(u"<string idres=8>x"), (HtmlSize{51, 21}));
}

}  // namespace
