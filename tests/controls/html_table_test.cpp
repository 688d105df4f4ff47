// Tables with the fixed canvas (characters 10 wide, lines 20 high); cells have a margin of 2 unless set.
#include "tests/controls/html_test_util.h"
#include "tests/support/html_fixed_canvas.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Each case gives the cells' own sizes and the layout they must lead to. A cell is as wide as its
// width plus 2 margin on both sides, and a column takes its widest cell: 16 + 4 = 20 and 21 + 4 =
// 25 give 25. The table adds spacing around and between its columns, and 1 pixel for each column
// and row: 25 + 30 + 2 = 57.
TEST(HtmlTable, MeasuresColumnsRowsAndSpans) {
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<int> columns;
    std::vector<int> rows;
    HtmlSize size;
  } cases[] = {
      {"cells 20 30 / 25 10",
       u"<table cellspacing=0><tr><td width=16></td><td width=26></td></tr>"
       u"<tr><td width=21></td><td width=6></td></tr></table>",
       {25, 30}, {4, 4}, {57, 10}},
      {"margin and a solid cell border add 6",
       u"<table cellspacing=0><tr><td border=1 width=10></td></tr></table>", {16}, {6}, {17, 7}},
      {"colspan 2 of 101 over 20 and 30",
       u"<table cellspacing=0><tr><td width=16></td><td width=26></td></tr>"
       u"<tr><td colspan=2 width=97></td></tr></table>",
       {45, 56}, {4, 4}, {103, 10}},
      {"rowspan 2 of 51 over 20 and 10",
       u"<table cellspacing=0><tr><td rowspan=2 height=47></td><td height=16></td></tr>"
       u"<tr><td height=6></td></tr></table>",
       {4, 4}, {31, 20}, {10, 53}},
      {"text content and spacing",
       u"<table cellspacing=3 cellpadding=1><tr><td>abc</td><td>de</td></tr></table>", {32, 22}, {22}, {65, 29}},
      {"the column count is the sum of the spans",
       u"<table cellspacing=0><tr><td colspan=3></td></tr><tr><td></td></tr></table>", {4, 0, 0}, {4, 4}, {7, 10}},
  };
  // A span wider than its columns spreads the difference: 101 over 20 and 30 lacks 51, so the
  // columns grow by 25 and 26. For rows the odd pixel goes to the first instead: 51 over 20 and 10
  // lacks 21, which gives 31 and 20.
  for (const Case& c : cases) {
    HtmlFixedDrawing d;
    EXPECT_EQ(d.Measure(c.text), c.size) << c.name;
    // Stops the test unless there is exactly one layout, because the next lines index it. With a
    // spacing of 3, two columns have three gaps: 32 + 22 + 9 + 2 = 65.
    ASSERT_EQ(d.drawer.table_layouts().size(), 1u) << c.name;
    EXPECT_EQ(d.drawer.table_layouts()[0].column_widths, c.columns) << c.name;
    EXPECT_EQ(d.drawer.table_layouts()[0].row_heights, c.rows) << c.name;
  }
}

TEST(HtmlTable, StretchesFreeColumnsToTheDrawingWidth) {
  HtmlFixedDrawing d;
  // The third column is fixed by its width, but 6 is only a minimum: its letter needs 10 + 4 = 14,
  // so it measures like the other two.
  d.Measure(u"<table cellspacing=0><tr><td>a</td><td>b</td><td width=6>c</td></tr></table>");
  d.Draw(201);
  const std::vector<int>& widths = d.drawer.table_layouts()[0].column_widths;
  // Measured 14 each; the two free columns share the 157 missing, the later one the remainder.
  EXPECT_EQ(widths, (std::vector<int>{92, 93, 14}));
  // The columns fill 92 + 93 + 14 = 199 of the 201 pixels, and no pixel of the remainder may get
  // lost in the division.
  EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0) + 2, 201);
}

// A table without a free column keeps its measured width and is placed by its alignment. The cell
// takes 16 + 4 for margins + 2 for the border it has from the table, and the table's own border
// adds 2, which makes 24. (200 - 24) / 2 = 88 is the left edge; the height is 20 + 4 + 2 + 2 = 28.
TEST(HtmlTable, CentresATableOfFixedColumns) {
  HtmlFixedDrawing d;
  d.Measure(u"<table border=1 align=center cellspacing=0><tr><td width=16>a</td></tr></table>");
  d.Draw(200);
  ASSERT_FALSE(d.canvas.frames.empty());
  EXPECT_EQ(d.canvas.frames[0].rect, (HtmlRect{88, 0, 112, 28}));
  EXPECT_EQ(d.canvas.frames[0].pen_width, 1);
}

TEST(HtmlTable, BorderStylesAndWidths) {
  HtmlFixedDrawing d;
  d.Measure(u"<table border=2 borderstyle=dotted><tr><td border=3>x</td></tr></table>"
            u"<table border=3><tr><td>y</td></tr></table>");
  d.Draw(200);
  // Frames come in drawing order, each table before its cell, so 0 and 2 are the tables and 1 and
  // 3 the cells.
  ASSERT_EQ(d.canvas.frames.size(), 4u);  // cells take their table's border with its style
  EXPECT_EQ(d.canvas.frames[0].line_type, 3);
  EXPECT_EQ(d.canvas.frames[0].pen_width, 1);  // a style other than solid draws 1 pixel wide
  EXPECT_EQ(d.canvas.frames[1].pen_width, 1);  // a cell border is at most 1 pixel
  EXPECT_EQ(d.canvas.frames[2].pen_width, 3);
}

TEST(HtmlTable, DrawsANestedTableInsideItsCell) {
  HtmlFixedDrawing d;
  d.Measure(u"<table cellspacing=4><tr><td>a</td><td><table><tr><td>x</td></tr></table></td></tr></table>");
  d.Draw(200);
  // The nested table has a layout of its own beside the outer one, whose first column width at
  // index 0 is used below.
  EXPECT_EQ(d.drawer.table_layouts().size(), 2u);
  ASSERT_EQ(d.canvas.texts.size(), 2u);
  // Left edge of the second cell: spacing, first column, spacing, and 1 pixel between the columns.
  // The letter must start at least the margin of 2 further right; the nested table's own spacing
  // may push it on.
  const int second_cell_left = 4 + d.drawer.table_layouts()[0].column_widths[0] + 4 + 1;
  EXPECT_GE(d.canvas.texts[1].x, second_cell_left + 2);
  EXPECT_EQ(d.canvas.texts[1].text, u"x");
}

// Missing end tags, a tag cut off before its closing bracket, stray end tags and cells outside a
// table must neither lose text nor show markup. The drawn texts are compared joined together,
// without regard to their positions.
TEST(HtmlTable, UnclosedAndTruncatedTablesEndWithTheText) {
  struct Case {
    std::u16string text;
    std::u16string shown;
  } cases[] = {
      {u"<table><tr><td>a</td><td>b", u"ab"},
      {u"x<table><tr><td>a", u"xa"},
      {u"abc<table", u"abc"},
      {u"abc<table ", u"abc"},
      {u"<table><tr><td>a</td></tr></table>b</table>c", u"abc"},
      {u"<tr><td>a</td></tr><table></tr></td>", u"a"},
  };
  for (const Case& c : cases) {
    HtmlFixedDrawing d;
    d.Measure(c.text);
    d.Draw();
    EXPECT_EQ(d.DrawnText(), c.shown) << Narrow(c.text);
  }
}

// Tables below the depth limit get no layout, yet their content is still drawn. The limit keeps
// input with many levels from driving the nesting ever deeper.
TEST(HtmlTable, NestingStopsAtASmallDepth) {
  std::u16string text;
  for (int i = 0; i < 200; ++i) text += u"<table><tr><td>";
  text += u"deep";
  for (int i = 0; i < 200; ++i) text += u"</td></tr></table>";
  HtmlFixedDrawing d;
  const HtmlSize size = d.Measure(text);
  EXPECT_GT(size.cx, 0);
  EXPECT_EQ(d.drawer.table_layouts().size(), static_cast<size_t>(html_limits::kTableDepth));
  d.Draw(2000, 2000);
  EXPECT_EQ(d.DrawnText(), u"deep");
}

TEST(HtmlTable, SpansAreClampedToTheGrid) {
  HtmlFixedDrawing d;
  d.Measure(u"<table><tr><td rowspan=5 colspan=99999>a</td><td>b</td></tr><tr><td>c</td><td colspan=7>d</td>"
            u"<td>e</td></tr></table>");
  const HtmlTableLayout& layout = d.drawer.table_layouts()[0];
  ASSERT_EQ(layout.rows.size(), 2u);
  const int columns = static_cast<int>(layout.column_widths.size());
  // The colspan of 99999 is cut to kSpan and b adds one more column. The rowspan of 5 is cut to
  // the 2 rows that exist.
  EXPECT_EQ(columns, html_limits::kSpan + 1);
  EXPECT_EQ(layout.rows[0][0].row_span, 2);
  EXPECT_EQ(layout.rows[0][0].column_span, html_limits::kSpan);
  for (const auto& row : layout.rows) {
    for (int c = 0; c < columns; ++c) {
      // A span of 0 marks a grid position where no cell starts, such as one covered by a. Every
      // row must hold an entry for each column, since the loop indexes them all.
      if (row[c].column_span > 0) {
        EXPECT_LE(c + row[c].column_span, columns);
      }
    }
  }
  d.Draw(4000, 400);
  EXPECT_EQ(d.DrawnText(), u"abc");  // c takes the one free column; d and e lie past the grid's last column
}

TEST(HtmlTable, CellsOfAllTablesShareABudget) {
  std::u16string text = u"<table>";
  // Each row asks for 64 + 1 columns, so the whole table asks for 3000 * 65 = 195000 grid
  // positions. The product of rows and columns must stay within the limit, however it is cut down.
  for (int r = 0; r < 3000; ++r) text += u"<tr><td colspan=64></td><td></td></tr>";
  text += u"</table>";
  HtmlFixedDrawing d;
  d.Measure(text);
  const HtmlTableLayout& layout = d.drawer.table_layouts()[0];
  EXPECT_LE(layout.rows.size() * layout.column_widths.size(), static_cast<size_t>(html_limits::kTableCells));
}

TEST(HtmlTable, FillsBackgroundsOfTablesAndCells) {
  HtmlFixedDrawing d;
  d.Measure(u"<table bgcolor=red><tr><td bgcolor=blue bgeffect=hgradient>a</td><td>b</td></tr></table>");
  d.Draw(100);
  EXPECT_EQ(d.canvas.fills.size(), 3u);  // the table, and both cells with its colour or their own
  d.drawer.enabled = 0;
  // Emptied so that the check below sees only what the disabled drawer fills.
  d.canvas.fills.clear();
  d.Measure(u"<table bgcolor=red><tr><td>a</td></tr></table>");
  d.Draw(100);
  EXPECT_TRUE(d.canvas.fills.empty());  // a disabled drawer ignores background colours
}

}  // namespace
