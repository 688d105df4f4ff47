/*
 * Checks how style text becomes HtmlStyle fields and how the drawer stores its rules. Lengths,
 * colours and effect names are tested alone first, then through whole declarations and named
 * rules. Declarations change the style they are given and leave its other fields alone, so several
 * tests build on the state left by earlier calls. Oversized input must end at a limit, and
 * unreadable colours keep the current value.
 */
#include "tests/controls/html_test_util.h"
#include "tests/support/html_fixed_canvas.h"

#include <gtest/gtest.h>

namespace {

// At 96 dots per inch the results are cut down: 11pt is 14.67 and gives 14, 2cm is 75.6 and gives
// 75. The sign of -11pt is dropped, and empty text keeps the current length.
TEST(HtmlStyleSheet, ConvertsLengths) {
  struct Case {
    int current;
    std::u16string text;
    // With this set, a bare small number is a size step as in the font tag: 7 gives 36 pixels.
    // Without it, 7 means 7 pixels.
    bool font_size;
    int pixels;
  } cases[] = {
      {16, u"65%", true, 10},  {16, u"3", true, 12},       {16, u"12", true, 12},   {16, u"-11pt", true, 14},
      {16, u"", true, 16},     {5, u"10px", false, 10},    {5, u"1in", false, 96},  {5, u"2cm", false, 75},
      {5, u"10mm", false, 37}, {5, u"2pc", false, 32},     {5, u"0x10", false, 16}, {5, u"010", false, 8},
      {5, u"+7", false, 7},    {5, u"7", false, 7},        {16, u"7", true, 36},    {16, u"12.7px", false, 12},
      // Saturated and clamped, whatever the digits.
      {5, u"99999999999999999999px", false, 100000},
      {5, u"99999999999999999999in", false, 100000},
      {5, u"4294967295", false, 100000},
      {100000, u"99999999999%", false, 100000},
  };
  HtmlFixedDrawing d;
  for (const Case& c : cases) {
    EXPECT_EQ(d.drawer.ConvertLength(c.current, c.text, c.font_size), c.pixels) << Narrow(c.text);
  }
}

// The # form needs exactly six hex digits and is swapped so that red comes lowest: #FF9900 becomes
// 0x0099FF. A plain number is already a colour value and is just cut to 24 bits, so 0x800000FF
// becomes 0x0000FF.
TEST(HtmlStyleSheet, ParsesColoursMaskedAndChecked) {
  struct Case {
    std::u16string text;
    HtmlColour colour;
  } cases[] = {
      {u"#FF9900", 0x0099FF}, {u"#ff9900", 0x0099FF}, {u"#F90", 0x123456},     {u"#GG9900", 0x123456},
      {u"#FF99001", 0x123456}, {u"0x0000FF", 0x0000FF}, {u"0xFF0000", 0xFF0000}, {u"0x800000FF", 0x0000FF},
      {u"4294967295", 0xFFFFFF}, {u"red", 0x0000FF},    {u"Red", 0x123456},     {u"", 0x123456},
  };
  HtmlFixedDrawing d;
  for (const Case& c : cases) EXPECT_EQ(d.drawer.ParseColor(0x123456, c.text), c.colour) << Narrow(c.text);
}

// One style goes through the whole test, so the order of the calls matters.
TEST(HtmlStyleSheet, AppliesDeclarations) {
  HtmlFixedDrawing d;
  HtmlStyle style;
  d.drawer.ApplyStyleDeclarations(u"FONT-WEIGHT:Bold; color:#00ff00; font-family:\"Courier New\"; margin:5px", style);
  EXPECT_EQ(style.weight, 700);
  EXPECT_EQ(style.text_colour, 0x00FF00u);
  EXPECT_EQ(style.face, u"courier new");  // declarations are lower-cased whole
  EXPECT_EQ(style.margin, 5);

  d.drawer.ApplyStyleDeclarations(u"font-weight bold", style);  // no colon: the empty value
  EXPECT_EQ(style.weight, 400);

  d.drawer.ApplyStyleDeclarations(u"text-decoration:underline,line-through", style);
  EXPECT_EQ(style.underline, 1);
  EXPECT_EQ(style.strikeout, 1);
  // Declarations apply from left to right, so the empty second one clears the overline along with
  // the lines set by the call before.
  d.drawer.ApplyStyleDeclarations(u"text-decoration:overline; text-decoration:", style);
  EXPECT_EQ(style.underline + style.strikeout + style.overline, 0);

  // A border style brings a width of 1 with it, and a width of 0 takes the style away again, which
  // keeps the two fields in step.
  d.drawer.ApplyStyleDeclarations(u"border-style:dotted", style);
  EXPECT_EQ(style.border_style, 3);
  EXPECT_EQ(style.border_width, 1);
  d.drawer.ApplyStyleDeclarations(u"border-width:0", style);
  EXPECT_EQ(style.border_style, 0);
  d.drawer.ApplyStyleDeclarations(u"border-width:8; border-width:thin", style);
  EXPECT_EQ(style.border_width, 6);
  d.drawer.ApplyStyleDeclarations(u"border-width:99999px; font-size:99999px; margin:99999px", style);
  EXPECT_EQ(style.border_width, html_limits::kBorderWidth);
  EXPECT_EQ(style.font_size, html_limits::kFontSize);
  EXPECT_EQ(style.margin, html_limits::kSpacing);
  // A font size has a lower limit as well: 0 is raised to 1.
  d.drawer.ApplyStyleDeclarations(u"font-size:0px", style);
  EXPECT_EQ(style.font_size, 1);

  d.drawer.ApplyStyleDeclarations(u"background-color:yellow; vertical-align:middle; text-transform:capitalize", style);
  EXPECT_EQ(style.background_mode, 2);
  EXPECT_EQ(style.background_colour, 0x00FFFFu);
  EXPECT_EQ(style.vertical_align, 1);
  EXPECT_EQ(style.text_transform, 3);
}

// Text and border take the disabled colour, while the background colour is ignored: the mode stays
// 1, not the 2 that a background colour sets.
TEST(HtmlStyleSheet, DisabledDrawerUsesTheDisabledColour) {
  HtmlFixedDrawing d;
  d.drawer.enabled = 0;
  HtmlStyle style;
  d.drawer.ApplyStyleDeclarations(u"color:#ff0000; background-color:#00ff00; border-color:blue", style);
  EXPECT_EQ(style.text_colour, d.drawer.disabled_colour);
  EXPECT_EQ(style.border_light, d.drawer.disabled_colour);
  EXPECT_EQ(style.background_mode, 1);
}

// Selectors are matched without regard to case, so A:Link replaces the default a:link and the
// count stays at 17.
TEST(HtmlStyleSheet, HoldsTheDefaultRulesAndReplacesBySelector) {
  HtmlFixedHost host;
  CPPHtmlDrawer drawer(host);
  EXPECT_EQ(drawer.style_rule_count(), 17u);
  drawer.PutStyleRule(u"A:Link", u"color:red");
  EXPECT_EQ(drawer.style_rule_count(), 17u);
  ASSERT_NE(drawer.FindStyleRule(u"a:link"), nullptr);
  EXPECT_EQ(*drawer.FindStyleRule(u"a:link"), u"color:red");
  ASSERT_NE(drawer.FindStyleRule(u"H1"), nullptr);
  ASSERT_NE(drawer.FindStyleRule(u".cpp-comment"), nullptr);
  EXPECT_EQ(*drawer.FindStyleRule(u"pre"), u"font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb");
  // Null brings back the default rules and discards the red link colour put in above.
  drawer.LoadStyleSheet(nullptr);
  EXPECT_EQ(drawer.style_rule_count(), 17u);
  EXPECT_EQ(*drawer.FindStyleRule(u"a:link"), u"text-decoration:none; color:blue");

  // Loading a sheet drops the defaults. A selector ends at the first blank, so "h1, h2" is stored
  // as "h1," with its comma, and a leading # or : is left out. The rule without a closing brace is
  // not stored, which leaves two.
  const std::u16string sheet = u"h1, h2 {color:red} #x {} :y {margin:1} broken {no end";
  drawer.LoadStyleSheet(&sheet);
  EXPECT_EQ(drawer.style_rule_count(), 2u);
  EXPECT_NE(drawer.FindStyleRule(u"h1,"), nullptr);
  EXPECT_NE(drawer.FindStyleRule(u"y"), nullptr);
  EXPECT_EQ(drawer.FindStyleRule(u"x"), nullptr);  // empty declarations are dropped
}

// 13 x 96 / 72 is 17.33, cut to 17. A named style is laid over the current one, and an unknown
// name changes nothing, so the face from pre remains.
TEST(HtmlStyleSheet, DefaultRulesStyleHeadings) {
  HtmlFixedDrawing d;
  HtmlStyle style;
  d.drawer.ApplyNamedStyle(u"h2", style);
  EXPECT_EQ(style.font_size, 17);  // 13pt at 96 dots per inch
  EXPECT_EQ(style.text_colour, 0x0099FFu);
  EXPECT_EQ(style.weight, 700);
  d.drawer.ApplyNamedStyle(u"pre", style);
  EXPECT_EQ(style.face, u"courier");
  EXPECT_EQ(style.background_mode, 2);
  d.drawer.ApplyNamedStyle(u"no-such-rule", style);
  EXPECT_EQ(style.face, u"courier");
}

// Empty text keeps the current effect, here 4, and digits are taken as the effect's number.
TEST(HtmlStyleSheet, NamesBackgroundEffects) {
  struct Case {
    std::u16string text;
    int effect;
  } cases[] = {{u"", 4}, {u"transparent", -1}, {u"solid", 0}, {u"3vgradient", 6}, {u"metal", 15}, {u"9", 9}};
  HtmlFixedDrawing d;
  for (const Case& c : cases) EXPECT_EQ(d.drawer.ParseBackgroundEffect(4, c.text), c.effect) << Narrow(c.text);
}

}  // namespace
