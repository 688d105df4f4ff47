/*
 * Checks the layers that turn marked-up source into tags, attributes, colours and numbers. Source
 * text is first prepared by unescaping entities and converting line breaks and tabs. Then
 * html_scan walks it with a position that each call moves forward, and the drawer looks up tag and
 * colour names. FindElementEnd pairs an opening tag with its closing one, which tables inside
 * tables depend on.
 */
#include "tests/controls/html_test_util.h"
#include "tests/support/html_fixed_canvas.h"
#include "torvane/controls/html_text/html_markup.h"
#include "torvane/controls/html_text/html_scan.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A less-than sign that comes out of an entity is written doubled, since the flow shows "<<" as
// one literal sign instead of starting a tag. Entity names are case-sensitive, and unknown ones
// stay as typed. With conversion off, a line break is dropped without leaving a blank.
TEST(HtmlMarkup, PreparesEntitiesLineBreaksAndTabs) {
  struct Case {
    std::u16string source;
    int newline_conversion;
    std::u16string prepared;
  } cases[] = {
      {u"a &amp;lt; b", 1, u"a << b"},  // unescaped twice: &amp; first, then the &lt; it left
      {u"x\r\ny", 1, u"x<br>y"},
      {u"x\r\ny", 0, u"xy"},
      {u"a\tb", 1, u"a<t>b"},
      {u"&copy;&euro;&nbsp;&quot;&trade;&gt;", 1, u"\u00A9\u20AC \"\u2122>"},
      {u"&AMP; &unknown;", 1, u"&AMP; &unknown;"},
  };
  for (const Case& c : cases) {
    HtmlFixedDrawing d;
    d.drawer.newline_conversion = c.newline_conversion;
    std::u16string text = c.source;
    d.drawer.PrepareSourceText(text);
    EXPECT_EQ(text, c.prepared) << Narrow(c.source);
  }
}

// A leading slash sets closing and is left out of the lookup. The style name is what em and i
// share, which lets one close the other.
TEST(HtmlMarkup, FindsTagsCaseSensitively) {
  struct Case {
    std::u16string tag;
    int kind;
    std::u16string style;
    bool closing;
  } cases[] = {
      {u"b", 1, u"bold", false}, {u"/em", 2, u"italic", true}, {u"middle", 15, u"vcenter", false},
      {u"a", 23, u"link", false}, {u"hr", 6, u"", false},       {u"/br", 7, u"", true},
      {u"B", 0, u"", false},       {u"p", 0, u"", false},        {u"li", 0, u"", false},
  };
  HtmlFixedDrawing d;
  for (const Case& c : cases) {
    // The stale value proves that an unknown tag clears the output too.
    std::u16string style = u"stale";
    bool closing = false;
    EXPECT_EQ(d.drawer.FindTag(c.tag, style, closing), c.kind) << Narrow(c.tag);
    EXPECT_EQ(style, c.style) << Narrow(c.tag);
    EXPECT_EQ(closing, c.closing) << Narrow(c.tag);
  }
}

// Values have red lowest, and an unknown name returns the fallback 0x123456. The host's system
// colours repeat their index in each byte, so 24 gives 0x181818.
TEST(HtmlMarkup, NamesColoursCaseSensitively) {
  HtmlFixedDrawing d;
  struct Case {
    std::u16string name;
    HtmlColour colour;
  } cases[] = {
      {u"red", 0x0000FF},          {u"Red", 0x123456},        {u"grey", 0x123456},
      {u"lightgrey", 0xD3D3D3},    {u"lightgray", 0x123456},  {u"darkseagreen", 0x8BBC8F},
      {u"aliceblue", 0xFFF8F0},    {u"yellowgreen", 0x32CD9A},
      {u"infobackground", 0x181818},  // the host's system colour 24
      {u"threedface", 0x0F0F0F},
  };
  for (const Case& c : cases) EXPECT_EQ(d.drawer.ColourFromName(c.name, 0x123456), c.colour) << Narrow(c.name);
  // A disabled drawer returns its disabled colour for known and unknown names alike.
  d.drawer.enabled = 0;
  EXPECT_EQ(d.drawer.ColourFromName(u"red", 0x123456), d.drawer.disabled_colour);
  EXPECT_EQ(d.drawer.ColourFromName(u"Red", 0x123456), d.drawer.disabled_colour);
}

// An attribute without a value reads as empty, an unclosed quote runs to the end of the text, and
// a stray equals sign is skipped so that the 3 after it becomes a name.
TEST(HtmlMarkup, ReadsAttributes) {
  struct Case {
    std::u16string params;
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
  } cases[] = {
      {u"face=\"Times New Roman\" size=3", {{u"face", u"Times New Roman"}, {u"size", u"3"}}},
      {u"msg='a b' href", {{u"msg", u"a b"}, {u"href", u""}}},
      {u"  x = y", {{u"x", u"y"}}},
      {u"color=\"red", {{u"color", u"red"}}},
      {u"=3", {{u"3", u""}}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::u16string, std::u16string>> read;
    // ReadAttribute moves pos past what it read, so it must start at 0 for each text and be left
    // alone between calls.
    size_t pos = 0;
    std::u16string_view name, value;
    while (html_scan::ReadAttribute(c.params, pos, name, value)) read.emplace_back(name, value);
    EXPECT_EQ(read, c.attributes) << Narrow(c.params);
  }
}

// The calls share pos, so their order matters: the word start skips blanks and the # to reach 3,
// and the search goes on from there to the blank at 5. A declaration value loses its leading blank
// but keeps the trailing one, as in "red ".
TEST(HtmlMarkup, ScannersStopAtTheirSets) {
  std::u16string_view text = u"  #h1 {color: red ; x}";
  size_t pos = 0;
  EXPECT_TRUE(html_scan::SkipToWordStart(text, pos));
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(html_scan::FindOneOf(text, pos, u" {"), u' ');
  EXPECT_EQ(pos, 5u);
  pos = text.find(u"color") + 5;
  EXPECT_TRUE(html_scan::SkipToColon(text, pos));
  EXPECT_EQ(html_scan::GetDeclarationValue(text, pos, u";"), u"red ");
  pos = 0;
  // Text before the colon makes the skip fail, so a caller must stand just behind the property
  // name.
  EXPECT_FALSE(html_scan::SkipToColon(u"x:", pos));
  pos = 1;
  EXPECT_EQ(html_scan::GetDeclarationValue(u": \"Courier New\"; x", pos, u";"), u"Courier New");
}

// A leading 0 means octal, so 010 is 8, and 0x without digits is 0. MulDiv needs a product wider
// than int for INT_MAX x INT_MAX, and a zero divisor gives -1.
TEST(HtmlMarkup, NumbersSaturateInsteadOfOverflowing) {
  EXPECT_EQ(html_scan::LeadingDecimal(u"99999999999999999999px"), INT_MAX);
  EXPECT_EQ(html_scan::LeadingDecimal(u"12.9"), 12);
  EXPECT_EQ(html_scan::UnsignedWithPrefix(u"0xFFFFFFFFFFFF"), 0xFFFFFFFFu);
  EXPECT_EQ(html_scan::UnsignedWithPrefix(u"010"), 8u);
  EXPECT_EQ(html_scan::UnsignedWithPrefix(u"0x"), 0u);
  EXPECT_EQ(html_scan::MulDiv(16, 65, 100), 10);
  EXPECT_EQ(html_scan::MulDiv(-16, 65, 100), -10);
  EXPECT_EQ(html_scan::MulDiv(INT_MAX, INT_MAX, 1), INT_MAX);
  EXPECT_EQ(html_scan::MulDiv(5, 5, 0), -1);
}

// The result is the position of the closing tag's "<", or the text's length when there is none.
// Nesting counts openings of the same name, so the inner table's end does not close the outer one.
TEST(HtmlMarkup, FindsElementEnds) {
  using html_markup::FindElementEnd;
  const std::u16string_view table = u"<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>z";
  EXPECT_EQ(FindElementEnd(table, u"table", 0, true), table.rfind(u"</table"));
  const std::u16string_view row = u"<tr><td><table><tr><td></td></tr></table></td></tr>";
  EXPECT_EQ(FindElementEnd(row, u"tr", 0, true), row.rfind(u"</tr"));
  EXPECT_EQ(FindElementEnd(u"<table><tr>", u"table", 0, true), 11u);  // unclosed: to the end
  EXPECT_EQ(FindElementEnd(u"<table", u"table", 0, true), 6u);        // at the very end
  // With nesting on, the second td would need a closing tag of its own and the search would run to
  // the end at 15 instead of stopping at 10.
  EXPECT_EQ(FindElementEnd(u"<td>a<td>b</td>", u"td", 0, false), 10u);  // cells do not nest
}

}  // namespace
