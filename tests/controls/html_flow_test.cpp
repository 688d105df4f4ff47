// Flowing text with the fixed canvas: characters 10 wide, lines 20 high (ascent 16, descent 4).
#include "tests/controls/html_test_util.h"
#include "tests/support/html_fixed_canvas.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlFlow, MeasuresTexts) {
  struct Case {
    std::u16string text;
    int max_width;
    HtmlSize size;
  } cases[] = {
      {u"", 0, {0, 0}},
      {u"<b></b><i>", 0, {0, 0}},  // only tags that draw nothing
      {u"abc", 0, {31, 21}},
      {u"ab\ncdef", 0, {41, 41}},  // the widest line plus 1
      {u"x<br=3>y", 0, {11, 81}},
      {u"x<br 3>y", 0, {11, 41}},  // the count after a space is lost
      {u"x<br=99999999999>y", 0, {11, 20 * 64 + 21}},
      {u"<hr>", 0, {2, 10}},  // a rule alone takes all of a box one pixel wide
      {u"hello world, this is", 100, {71, 61}},
      {u"a<t>b", 0, {43, 21}},
      {u"a<t=2>b", 0, {75, 21}},
      {u"<t>b", 0, {43, 21}},  // a tab at the line's start indents by one stop
      {u"a<t=0>b", 0, {43, 21}},
      {u"<h1>x</h1>y", 0, {20, 21}},  // a heading starts no line of its own
      {u"<p>x</p><li>y", 0, {21, 21}},
  };
  for (const Case& c : cases) {
    HtmlFixedDrawing d;
    d.drawer.max_width = c.max_width;
    EXPECT_EQ(d.Measure(c.text), c.size) << Narrow(c.text);
  }
}

TEST(HtmlFlow, ShowsLiteralLessThanSigns) {
  struct Case {
    std::u16string text;
    std::u16string shown;
  } cases[] = {
      {u"a<<b", u"a<b"}, {u"ab<", u"ab<"}, {u"a&lt;b", u"a<b"}, {u"a<>b", u"a>b"}, {u"a<b c", u"ab c"},
      {u"x<unknown>y</unknown>", u"xy"},
  };
  for (const Case& c : cases) {
    HtmlFixedDrawing d;
    d.Measure(c.text);
    d.Draw();
    EXPECT_EQ(d.DrawnText(), c.shown) << Narrow(c.text);
  }
}

TEST(HtmlFlow, StyleTagsNestAndCloseByStyleName) {
  HtmlFixedDrawing d;
  d.Measure(u"<b><b>x</b></b>y<b>z</i>w<i>v</em>u");
  d.Draw();
  ASSERT_EQ(d.canvas.texts.size(), 6u);
  EXPECT_EQ(d.canvas.texts[0].weight, 900);  // 400 doubled, then capped
  EXPECT_EQ(d.canvas.texts[1].weight, 400);
  EXPECT_EQ(d.canvas.texts[2].weight, 800);
  EXPECT_EQ(d.canvas.texts[3].weight, 800);  // a closing i leaves the b open
  EXPECT_EQ(d.canvas.texts[5].weight, 800);  // a closing em closes the i
}

TEST(HtmlFlow, WrapsAtBreakCharactersAndSplitsLongWords) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"hello world, this is", {u"hello", u"world,", u"this is"}},
      {u"abcdefghijklmno", {u"abcdefghij", u"klmno"}},
      {u"aaaa-bbbb-cccc", {u"aaaa-bbbb-", u"cccc"}},
      {u"ab <b>cdefghijklm</b>", {u"ab", u"cdefghijkl", u"m"}},
      {u"ab account...", {u"ab", u"account..."}},  // no break inside a row of marks
      {u"ab cd... efgh", {u"ab cd...", u"efgh"}},
  };
  for (const Case& c : cases) {
    HtmlFixedDrawing d;
    d.drawer.max_width = 100;
    d.Measure(c.text);
    d.Draw(100);
    std::vector<std::u16string> drawn;
    for (const FixedTextOut& out : d.canvas.texts) drawn.push_back(out.text);
    EXPECT_EQ(drawn, c.lines) << Narrow(c.text);
  }
}

// A rule in percent takes its share of the text's box: the wrapping width, or without wrapping (tooltips) the widest
// line with the rules taking no room. What does not fit beside a rule goes to the next line. Drawn into the measured
// size, as the controls draw, every text and rule lies inside it and no text covers a rule.
TEST(HtmlFlow, RulesInPercentTakeTheirShareOfTheMeasuredBox) {
  struct Line {
    std::u16string text;
    int y;
    bool operator==(const Line&) const = default;
  };
  struct Rule {
    int left;
    int right;
    int y;
    bool operator==(const Rule&) const = default;
  };
  struct Case {
    std::u16string text;
    int max_width;
    std::vector<Line> lines;
    std::vector<Rule> rules;
  } cases[] = {
      {u"<hr>abc", 100, {{u"abc", 20}}, {{0, 100, 10}}},
      {u"ab<hr>cd", 100, {{u"ab", 0}, {u"cd", 40}}, {{0, 100, 30}}},  // the rule on a line of its own
      {u"<hr width=50%>abcd", 100, {{u"abcd", 0}}, {{0, 50, 10}}},  // fits beside the half-wide rule
      {u"<hr width=50%>abcdefghijkl", 100, {{u"abcdefghij", 20}, {u"kl", 40}}, {{0, 50, 10}}},
      {u"<hr width=30%><hr width=30%>abcd", 100, {{u"abcd", 0}}, {{0, 30, 10}, {30, 60, 10}}},
      {u"<hr width=30%><hr width=30%>abcde", 100, {{u"abcde", 20}}, {{0, 30, 10}, {30, 60, 10}}},
      {u"<hr width=40%>abcdefghijklm<br>end", 0, {{u"abcdefghijklm", 20}, {u"end", 40}}, {{0, 52, 10}}},
      {u"<hr width=50%>abcd", 0, {{u"abcd", 20}}, {{0, 20, 10}}},
      {u"abc<hr width=50%>de", 0, {{u"abc", 0}, {u"de", 20}}, {{0, 25, 30}}},
      {u"<hr width=250%>ab", 0, {{u"ab", 20}}, {{0, 20, 10}}},  // never wider than the box
      {u"<hr>", 0, {}, {{0, 1, 4}}},
  };
  for (const Case& c : cases) {
    HtmlFixedDrawing d;
    d.drawer.max_width = c.max_width;
    const HtmlSize size = d.Measure(c.text);
    d.Draw(size.cx, size.cy);
    std::vector<Line> drawn;
    for (const FixedTextOut& out : d.canvas.texts) drawn.push_back(Line{out.text, out.y});
    std::vector<Rule> rules;
    for (const FixedStroke& stroke : d.canvas.strokes) rules.push_back(Rule{stroke.x1, stroke.x2, stroke.y1});
    EXPECT_EQ(drawn, c.lines) << Narrow(c.text);
    EXPECT_EQ(rules, c.rules) << Narrow(c.text);
    for (const FixedTextOut& out : d.canvas.texts) {
      EXPECT_LE(out.x + out.width, size.cx) << Narrow(c.text) << ": " << Narrow(out.text) << " past the measured width";
      EXPECT_LE(out.y + 20, size.cy) << Narrow(c.text) << ": " << Narrow(out.text) << " below the measured height";
      for (const Rule& rule : rules) {
        const bool covers = out.y <= rule.y && rule.y < out.y + 20 && out.x < rule.right && rule.left < out.x + out.width;
        EXPECT_FALSE(covers) << Narrow(c.text) << ": " << Narrow(out.text) << " drawn over a rule";
      }
    }
    for (const Rule& rule : rules) EXPECT_LE(rule.right, size.cx) << Narrow(c.text) << ": a rule past the measured width";
  }
}

TEST(HtmlFlow, JustifiesWrappedLinesOnly) {
  HtmlFixedDrawing d;
  d.drawer.max_width = 100;
  d.Measure(u"<justify>aa bb cc dd ee ff<br>gg hh</justify>");
  d.Draw(100);
  ASSERT_EQ(d.canvas.texts.size(), 3u);
  EXPECT_EQ(d.canvas.texts[0].text, u"aa bb cc");
  EXPECT_EQ(d.canvas.texts[0].width, 100);  // stretched to the full width
  EXPECT_EQ(d.canvas.texts[1].width, 80);   // the paragraph's last line is not
  EXPECT_EQ(d.canvas.texts[2].width, 50);   // nor a line ended by br
}

TEST(HtmlFlow, AlignsLinesInTheDrawingRectangle) {
  HtmlFixedDrawing d;
  d.Measure(u"<center>abcd</center><br><right>ab</right>");
  d.Draw(200);
  ASSERT_EQ(d.canvas.texts.size(), 2u);
  EXPECT_EQ(d.canvas.texts[0].x, 80);
  EXPECT_EQ(d.canvas.texts[1].x, 180);
  EXPECT_EQ(d.canvas.texts[1].y, 20);
}

TEST(HtmlFlow, TransformsText) {
  HtmlFixedDrawing d;
  d.drawer.PutStyleRule(u".cap", u"text-transform:capitalize");
  d.drawer.PutStyleRule(u".up", u"text-transform:uppercase");
  d.Measure(u"<span class=cap>hello wORLD</span><span class=up>\u00e9x</span>");
  d.Draw();
  EXPECT_EQ(d.DrawnText(), u"Hello World\u00e9X");
}

TEST(HtmlFlow, FontTagSetsSizeColourAndLetters) {
  HtmlFixedDrawing d;
  d.Measure(u"<font size=7 style=b-i>a</font><font size=99999999999>b</font><font size=0x0>c</font>");
  d.Draw();
  ASSERT_EQ(d.canvas.texts.size(), 3u);
  EXPECT_EQ(d.canvas.texts[0].font_size, 36);
  EXPECT_EQ(d.canvas.texts[0].weight, 700);
  EXPECT_EQ(d.canvas.texts[1].font_size, html_limits::kFontSize);
  EXPECT_EQ(d.canvas.texts[2].font_size, 1);
}

TEST(HtmlFlow, StyleStackIsCapped) {
  HtmlFixedDrawing d;
  std::u16string text;
  for (int i = 0; i < 5000; ++i) text += u"<i>";
  text += u"x";
  for (int i = 0; i < 5000; ++i) text += u"</i>";
  text += u"<b>y</b>";
  EXPECT_EQ(d.Measure(text), (HtmlSize{21, 21}));
  d.Draw();
  ASSERT_EQ(d.canvas.texts.size(), 2u);
  EXPECT_EQ(d.canvas.texts[1].weight, 800);
  EXPECT_EQ(d.canvas.passes_open, 0);
}

TEST(HtmlFlow, DrawingMoreLinesThanMeasuredStaysInTheRecords) {
  HtmlFixedDrawing d;
  d.drawer.max_width = 200;
  d.Measure(u"aaaa bbbb cccc dddd eeee ffff gggg");
  d.Draw(30);  // narrower than measured: more lines than recorded
  EXPECT_EQ(d.DrawnText().size(), 28u);
}

}  // namespace
