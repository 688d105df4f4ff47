// CPPHtmlDrawer's tables: the grid measured from rows, cells and spans, then placed, filled, framed and drawn.
#include "torvane/controls/html_text/html_drawer.h"
#include "torvane/controls/html_text/html_markup.h"
#include "torvane/controls/html_text/html_scan.h"

#include <algorithm>
#include <numeric>

using namespace html_scan;
using html_markup::npos;

namespace {

// The next tag of name from pos that is not inside a table nested in the text.
size_t FindTagOutsideTables(std::u16string_view text, std::u16string_view name, size_t pos) {
  // Each turn compares the nearest wanted tag with the nearest table. With a table from 20 to 60
  // and rows at 30 and 70, the row at 30 lies behind the table's start, so the search jumps past
  // the table and finds 70.
  while (pos < text.size()) {
    const size_t found = html_markup::FindTagFrom(text, name, pos);
    const size_t table = html_markup::FindTagFrom(text, u"table", pos);
    if (table == npos || found < table) return found;
    pos = html_markup::FindElementEnd(text, u"table", table, true);
    if (pos < text.size()) ++pos;
  }
  return npos;
}

// The parameters of the tag that opens the text.
std::u16string_view FirstTagParams(std::u16string_view text) {
  const size_t end = html_markup::TagEnd(text, 0);
  std::u16string_view tag = text.substr(0, end);
  // Brackets are removed only where present, so a tag cut off before its ">" is still split. The
  // returned view points into the caller's text.
  if (!tag.empty() && tag.front() == u'<') tag.remove_prefix(1);
  if (!tag.empty() && tag.back() == u'>') tag.remove_suffix(1);
  std::u16string_view name;
  std::u16string_view params;
  html_markup::SplitTag(tag, name, params);
  return params;
}

// A double border (code 6) takes three times its width on each side: width 1 takes 3, and 6 over
// both sides.
int BorderFactor(const HtmlStyle& style) { return style.border_style == 6 ? 3 : 1; }

// Grows the spanned sizes so that together they hold the wanted size; the division's remainder goes to one of them.
void Spread(std::vector<int>& sizes, int first, int span, int wanted, bool remainder_to_last) {
  // The caller must pass a span of at least 1 that ends inside sizes, since the sum, the division
  // and the indexing rely on it.
  const int sum = std::accumulate(sizes.begin() + first, sizes.begin() + first + span, 0);
  if (wanted <= sum) return;
  const int excess = wanted - sum;
  for (int i = first; i < first + span; ++i) sizes[i] += excess / span;
  // Sizes 20 and 20 with 45 wanted: the excess of 5 adds 2 to each, and the odd 1 goes to the last
  // or the first, giving 22 and 23 or 23 and 22.
  sizes[remainder_to_last ? first + span - 1 : first] += excess % span;
}

}  // namespace

// Serves table, row and cell tags; the table flag admits the attributes that only a table has.
// Values are laid over what style already holds, so a caller applies the sheet's rule first and
// the tag's attributes win. Both spans are set before anything can return, so a tag without
// attributes still spans 1 by 1.
void CPPHtmlDrawer::ParseTableAttributes(std::u16string_view params, bool table, HtmlStyle& style, int& column_span,
                                         int& row_span) {
  column_span = 1;
  row_span = 1;
  if (params.empty()) return;
  size_t pos = 0;
  std::u16string_view name;
  std::u16string_view value;
  while (ReadAttribute(params, pos, name, value)) {
    if (table && name == u"cellpadding") {
      // cellpadding goes into margin, which ProcessTableCell uses as the inset inside a cell;
      // cellspacing goes into padding, the gap that ProcessTable and ProcessTableRow leave between
      // cells.
      style.margin = Clamp(ConvertLength(style.margin, value, false), 0, html_limits::kSpacing);
    } else if (table && name == u"cellspacing") {
      style.padding = Clamp(ConvertLength(style.padding, value, false), 0, html_limits::kSpacing);
    } else if (table && name == u"background") {
      style.background_image = std::u16string(value);
    } else if (name == u"colspan") {
      // Based on 1, so an empty value means one column. The limits at the end turn 0 into 1.
      column_span = ConvertLength(1, value, false);
    } else if (name == u"rowspan") {
      row_span = ConvertLength(1, value, false);
    } else if (name == u"border") {
      style.border_width = Clamp(ConvertLength(style.border_width, value, false), 0, html_limits::kBorderWidth);
      // A width without a style gets a solid line and width 0 removes the style, but a style
      // chosen earlier is kept.
      if (style.border_width == 0 || style.border_style == 0) style.border_style = style.border_width ? 1 : 0;
    } else if (name == u"borderstyle") {
      style.border_style = BorderStyleCode(value, style.border_style);
      if (style.border_style != 0 && style.border_width == 0) style.border_width = 1;
    } else if (name == u"bordercolor") {
      style.border_light = style.border_dark = enabled ? ParseColor(style.border_light, value) : disabled_colour;
    } else if (name == u"bordercolorlight") {
      style.border_light = enabled ? ParseColor(style.border_light, value) : disabled_colour;
    } else if (name == u"bordercolordark") {
      style.border_dark = enabled ? ParseColor(style.border_dark, value) : disabled_colour;
    } else if (name == u"bgcolor") {
      if (!enabled) continue;
      style.background_colour = ParseColor(style.background_colour, value);
      // A colour alone is enough to get a solid fill, because effects below 0 are not painted. An
      // effect set earlier, such as a gradient, stays.
      if (style.background_effect < 0) style.background_effect = 0;
    } else if (name == u"bgmidcolor") {
      if (enabled) style.middle_colour = ParseColor(style.middle_colour, value);
    } else if (name == u"bgendcolor") {
      if (enabled) style.end_colour = ParseColor(style.end_colour, value);
    } else if (name == u"bgeffect") {
      if (enabled) style.background_effect = Clamp(ParseBackgroundEffect(style.background_effect, value), -1, 1000);
    } else if (name == u"align") {
      // Unlike text-align in the style sheet, an empty or unknown value leaves the alignment as it
      // was; valign does the same.
      if (value == u"left") style.horizontal_align = 0;
      else if (value == u"center") style.horizontal_align = 1;
      else if (value == u"right") style.horizontal_align = 2;
    } else if (name == u"valign") {
      if (value == u"baseline") style.vertical_align = 3;
      else if (value == u"middle" || value == u"vcenter") style.vertical_align = 1;
      else if (value == u"top") style.vertical_align = 0;
      else if (value == u"bottom") style.vertical_align = 2;
    } else if (name == u"width") {
      style.width = Clamp(ConvertLength(style.width, value, false), 0, html_limits::kBoxSize);
    } else if (name == u"height") {
      style.height = Clamp(ConvertLength(style.height, value, false), 0, html_limits::kBoxSize);
    }
  }
  // Leaves style and width either both zero or both set, whatever order the attributes came in.
  if (style.border_style == 0 || style.border_width == 0) style.border_style = style.border_width = 0;
  // Only a solid border keeps its width: border 4 with a dashed style becomes 1. This has to
  // follow the line above, which clears the width when there is no style.
  if (style.border_style != 0 && style.border_style != 1) style.border_width = 1;
  // Rows and cells have a border of at most 1, which is the width ProcessTableCell strokes.
  if (!table) style.border_width = std::min(style.border_width, 1);
  column_span = Clamp(column_span, 1, html_limits::kSpan);
  row_span = Clamp(row_span, 1, html_limits::kSpan);
}

// Finds the size of the grid without laying anything out. The column count is the largest sum of
// column spans in a row: rows of 2 + 1 and of 1 + 1 give three columns.
void CPPHtmlDrawer::CountTableGrid(std::u16string_view table, int& rows, int& columns) {
  rows = 0;
  columns = 0;
  // Takes the attributes that the parser writes along the way; only the column span is used.
  HtmlStyle scratch;
  // From after the table's own tag, which the search for nested tables would otherwise take for one.
  for (size_t row = FindTagOutsideTables(table, u"tr", html_markup::TagEnd(table, 0)); row != npos && rows < html_limits::kRows;
       row = FindTagOutsideTables(table, u"tr", html_markup::FindElementEnd(table, u"tr", row, true))) {
    ++rows;
    const size_t row_end = html_markup::FindElementEnd(table, u"tr", row, true);
    const std::u16string_view text = table.substr(row, row_end - row);
    int sum = 0;
    for (size_t cell = FindTagOutsideTables(text, u"td", 0); cell != npos;
         cell = FindTagOutsideTables(text, u"td", html_markup::FindElementEnd(text, u"td", cell, false))) {
      int column_span = 1;
      int row_span = 1;
      ParseTableAttributes(FirstTagParams(text.substr(cell)), false, scratch, column_span, row_span);
      sum = std::min(sum + column_span, html_limits::kColumns);
    }
    columns = std::max(columns, sum);
  }
  // All tables of one text share one budget of cells.
  if (columns > 0) {
    // With 100 cells left and 8 columns, at most 12 rows are kept. Once the budget is used up, the
    // table gets no rows.
    rows = std::min(rows, std::max(0, html_limits::kTableCells - table_cells_) / columns);
  }
  // Rows and columns become zero together, so an empty table has empty arrays in both directions.
  if (rows == 0) columns = 0;
  table_cells_ += rows * columns;
}

// Runs once to measure and again to draw. Measuring adds a layout to tables_ and fills it; drawing
// finds it again through table_number_ alone. Both passes must therefore meet the same tables in
// the same order, nested ones included.
void CPPHtmlDrawer::ProcessTable(HtmlSize& size, std::u16string_view table, const HtmlRect& rect) {
  size = {};
  // Returns before a number is taken, so a table that is too deep uses up no layout in either
  // pass.
  if (table_depth_ >= html_limits::kTableDepth) {
    // Nesting stops here: the deeper table's text flows as text.
    ProcessFlowText(size, table, rect);
    return;
  }
  if (measuring_) {
    int rows = 0;
    int columns = 0;
    CountTableGrid(table, rows, columns);
    HtmlTableLayout fresh;
    fresh.rows.assign(rows, std::vector<HtmlTableCell>(columns));
    fresh.column_widths.assign(columns, 0);
    fresh.row_heights.assign(rows, 0);
    fresh.fixed_columns.assign(columns, 0);
    tables_.push_back(std::move(fresh));
  }
  const int number = ++table_number_;
  // A table that has no measured layout is not drawn.
  if (number >= static_cast<int>(tables_.size())) return;
  ++table_depth_;
  // Worked on as a copy and moved back at the end, because tables nested in the cells add to
  // tables_ in the meantime.
  HtmlTableLayout layout = tables_[number];
  const int rows = static_cast<int>(layout.row_heights.size());
  const int columns = static_cast<int>(layout.column_widths.size());

  // The name is set before saving and again before restoring, since the content in between sets
  // names of its own. The style is restored only if the save reported that it was pushed; rows and
  // cells follow the same pattern.
  style_.name = u"table";
  const bool pushed = SaveOrRestoreStyle(false);
  ApplyNamedStyle(u"table", style_);
  int unused_span = 0;
  ParseTableAttributes(FirstTagParams(table), true, style_, unused_span, unused_span);
  SelectCurrentStyle();

  // Read here, while style_ still describes the table. The border counts both sides.
  const int padding = style_.padding;
  const int border = 2 * style_.border_width * BorderFactor(style_);
  HtmlRect table_rect = rect;
  if (!measuring_) {
    // Columns, a padding on both sides of each, one unit between neighbours, and the border. Three
    // columns of 50 with padding 2 and no border make 150 + 8 + 2 = 160.
    int width = std::accumulate(layout.column_widths.begin(), layout.column_widths.end(), 0) +
                (columns + 1) * padding + (columns - 1) + border;
    const int height = std::accumulate(layout.row_heights.begin(), layout.row_heights.end(), 0) +
                       (rows + 1) * padding + (rows - 1) + border;
    const int available = rect.Width();
    if (width < available) {
      // Spare width goes to the columns without a width of their own. Dividing what is left by the
      // columns left loses nothing to rounding: 10 over three columns gives 3, 3 and 4.
      int free_columns = static_cast<int>(std::count(layout.fixed_columns.begin(), layout.fixed_columns.end(), 0));
      int difference = available - width;
      for (int c = 0; c < columns && free_columns > 0; ++c) {
        if (layout.fixed_columns[c]) continue;
        const int share = difference / free_columns--;
        layout.column_widths[c] += share;
        difference -= share;
        width += share;
      }
    }
    int left = rect.left;
    // Still narrower only when no free column could take the rest; the table is then aligned as a
    // whole.
    if (width < available) {
      if (style_.horizontal_align == 1) left += (available - width) / 2;
      else if (style_.horizontal_align == 2) left = rect.right - width;
    }
    table_rect = HtmlRect{left, rect.top, left + width, rect.top + height};
    // An effect takes precedence: the picture is drawn only when no fill is chosen.
    if (style_.background_effect >= 0) {
      canvas_->FillBackground(table_rect, style_.background_effect, style_.background_colour, style_.middle_colour,
                              style_.end_colour, 5);
    } else if (!style_.background_image.empty()) {
      DrawBackgroundImage(table_rect, style_.background_image);
    }
    if (style_.border_width >= 1 && style_.border_style != 0) {
      const HtmlColour light = enabled ? style_.border_light : disabled_colour;
      const HtmlColour dark = enabled ? style_.border_dark : disabled_colour;
      canvas_->StrokeFrame(table_rect, light, dark, style_.border_style, style_.border_width);
    }
  }
  HtmlRect content = table_rect;
  if (!measuring_) {
    const int inset = style_.border_width * BorderFactor(style_);
    content = HtmlRect{content.left + inset, content.top + inset, content.right - inset, content.bottom - inset};
  }
  if (rows > 0 && columns > 0) {
    size_t pos = html_markup::TagEnd(table, 0);
    for (int r = 0; r < rows; ++r) {
      const size_t row = FindTagOutsideTables(table, u"tr", pos);
      if (row == npos) break;
      const size_t row_end = html_markup::FindElementEnd(table, u"tr", row, true);
      ProcessTableRow(table.substr(row, row_end - row), content, layout, r);
      pos = html_markup::TagEnd(table, row_end);
    }
  }
  // The grid can be laid out only now that every cell has been measured. The sum has the same
  // parts as the width and height used for drawing, so the two passes must be changed together.
  if (measuring_) {
    LayoutTableGrid(layout);
    size.cx = padding + (columns - 1) + border;
    for (int width : layout.column_widths) size.cx += width + padding;
    size.cy = padding + (rows - 1) + border;
    for (int height : layout.row_heights) size.cy += height + padding;
    // Without columns the count of gaps is -1, which could make the size negative.
    size.cx = std::max(0, size.cx);
    size.cy = std::max(0, size.cy);
  } else {
    size = HtmlSize{table_rect.Width(), table_rect.Height()};
  }
  tables_[number] = std::move(layout);
  --table_depth_;

  style_.name = u"table";
  if (pushed) SaveOrRestoreStyle(true);
  SelectCurrentStyle();
}

// Places the row's cells in grid columns. The measuring pass records the spans and marks the
// places they cover; the drawing pass depends on those marks to find the same column for each
// cell.
void CPPHtmlDrawer::ProcessTableRow(std::u16string_view row, const HtmlRect& content, HtmlTableLayout& layout,
                                    int row_number) {
  style_.name = u"tr";
  const bool pushed = SaveOrRestoreStyle(false);
  ApplyNamedStyle(u"tr", style_);
  int unused_span = 0;
  ParseTableAttributes(FirstTagParams(row), false, style_, unused_span, unused_span);
  SelectCurrentStyle();

  const int rows = static_cast<int>(layout.row_heights.size());
  const int columns = static_cast<int>(layout.column_widths.size());
  const int padding = style_.padding;
  std::vector<HtmlTableCell>& cells = layout.rows[row_number];
  // The grid column, not the number of the cell: a negative span marks a place covered by another
  // cell, and the next cell moves on past it.
  int c = 0;
  for (size_t cell = FindTagOutsideTables(row, u"td", 0); cell != npos;) {
    const size_t cell_end = html_markup::FindElementEnd(row, u"td", cell, false);
    while (c < columns && cells[c].column_span < 0) ++c;
    if (c >= columns) break;  // a cell past the last column is not laid out
    HtmlTableCell& record = cells[c];
    HtmlRect cell_rect;
    if (!measuring_) {
      const int column_span = std::max(1, record.column_span);
      const int row_span = std::max(1, record.row_span);
      // Each earlier column takes its width, a padding and one unit. With padding 2 and a first
      // column of 50, the second starts at 2 + 50 + 3 = 55 from the content's left edge.
      cell_rect.left = content.left + padding;
      for (int i = 0; i < c; ++i) cell_rect.left += layout.column_widths[i] + padding + 1;
      // A spanning cell also covers the gaps between its columns: 50 and 30 with padding 2 make
      // 83. Rows are handled the same way below.
      cell_rect.right = cell_rect.left + (column_span - 1) * (padding + 1);
      for (int i = c; i < std::min(columns, c + column_span); ++i) cell_rect.right += layout.column_widths[i];
      cell_rect.top = content.top + padding;
      for (int i = 0; i < row_number; ++i) cell_rect.top += layout.row_heights[i] + padding + 1;
      cell_rect.bottom = cell_rect.top + (row_span - 1) * (padding + 1);
      for (int i = row_number; i < std::min(rows, row_number + row_span); ++i) cell_rect.bottom += layout.row_heights[i];
    }
    ProcessTableCell(row.substr(cell, cell_end - cell), cell_rect, record);
    if (measuring_) {
      // Spans end at the grid's edges.
      record.column_span = std::min(record.column_span, columns - c);
      record.row_span = std::min(record.row_span, rows - row_number);
      // Every covered place except the cell's own is marked. A 2 by 2 cell in the corner marks its
      // right neighbour and two places in the next row, whose first cell then goes to the third
      // column. LayoutTableGrid passes over marked places, as no span it looks for is negative.
      for (int r = row_number; r < row_number + record.row_span; ++r) {
        for (int k = c; k < c + record.column_span; ++k) {
          if (r == row_number && k == c) continue;
          layout.rows[r][k].column_span = -1;
          layout.rows[r][k].row_span = -1;
        }
      }
    }
    // Moves on by at least one column even if the record holds no positive span.
    c += std::max(1, record.column_span);
    cell = FindTagOutsideTables(row, u"td", cell_end);
  }

  style_.name = u"tr";
  if (pushed) SaveOrRestoreStyle(true);
  SelectCurrentStyle();
}

// Lays out a cell as a stack of text runs and nested tables. Measuring records the widest piece
// and the sum of the heights; drawing paints the background and frame first and then repeats the
// same pieces inside them.
void CPPHtmlDrawer::ProcessTableCell(std::u16string_view cell, const HtmlRect& rect, HtmlTableCell& record) {
  if (measuring_) record.content_width = record.content_height = 0;
  style_.name = u"td";
  const bool pushed = SaveOrRestoreStyle(false);
  ApplyNamedStyle(u"td", style_);
  // Cleared so that a size given for the table or row is not taken as the cell's own; only the
  // attributes read below can set it.
  style_.width = 0;
  style_.height = 0;
  int column_span = 1;
  int row_span = 1;
  ParseTableAttributes(FirstTagParams(cell), false, style_, column_span, row_span);
  SelectCurrentStyle();

  const int inset = style_.margin + style_.border_width;
  HtmlRect content;
  if (measuring_) {
    record.column_span = column_span;
    record.row_span = row_span;
    // The width asked for is the starting point, and wider content can still raise it. fixed keeps
    // spare table width away from the cell's columns.
    record.content_width = style_.width;
    record.content_height = 0;
    record.fixed = style_.width > 0 ? 1 : 0;
    content = HtmlRect{0, 0, style_.width, 0};
  } else {
    if (style_.background_effect >= 0) {
      canvas_->FillBackground(rect, style_.background_effect, style_.background_colour, style_.middle_colour,
                              style_.end_colour, 5);
    }
    if (style_.border_style != 0) {
      const HtmlColour light = enabled ? style_.border_light : disabled_colour;
      const HtmlColour dark = enabled ? style_.border_dark : disabled_colour;
      // Dark and light are passed the other way round than for the table's frame, so with two
      // different colours the cells are shaded opposite to the table.
      canvas_->StrokeFrame(rect, dark, light, style_.border_style, 1);
    }
    content = HtmlRect{rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
    // Uses the height recorded while measuring: content of 20 in a space of 60 moves down by 20.
    // Top and baseline stay at the upper edge.
    if (style_.vertical_align == 1) content.top += (content.Height() - record.content_height) / 2;
    else if (style_.vertical_align == 2) content.top = content.bottom - record.content_height;
  }

  const auto add = [&](const HtmlSize& piece) {
    if (measuring_) {
      record.content_width = std::max(record.content_width, piece.cx);
      record.content_height += piece.cy;
    }
    // Both passes move the top down, so each piece starts below the one before it.
    content.top += piece.cy;
  };
  size_t pos = html_markup::TagEnd(cell, 0);
  while (pos < cell.size()) {
    // Text up to the next table flows as one piece, then the table follows as a piece of its own,
    // and the search goes on from its end.
    const size_t table = html_markup::FindTagFrom(cell, u"table", pos);
    const size_t piece_end = table == npos ? cell.size() : table;
    if (piece_end > pos) {
      HtmlSize piece;
      ProcessFlowText(piece, cell.substr(pos, piece_end - pos), content);
      add(piece);
    }
    if (table == npos) break;
    const size_t table_end = html_markup::FindElementEnd(cell, u"table", table, true);
    HtmlSize piece;
    ProcessTable(piece, cell.substr(table, table_end - table), content);
    add(piece);
    pos = table_end;
  }
  if (measuring_) {
    // The full cell includes the inset on both sides: 40 asked for, content of 55 and an inset of
    // 3 give 61. LayoutTableGrid works from these sizes.
    record.cell_width = std::max(style_.width, record.content_width) + 2 * inset;
    record.cell_height = std::max(record.content_height, style_.height) + 2 * inset;
  }

  style_.name = u"td";
  if (pushed) SaveOrRestoreStyle(true);
  SelectCurrentStyle();
}

// Goes through the spans from narrow to wide, so single cells set the sizes first and a spanning
// cell adds only what its columns or rows still lack. Columns of 40 and 40 under a cell that wants
// 100 become 50 and 50. The limit on the span matches the one in ParseTableAttributes.
void CPPHtmlDrawer::LayoutTableGrid(HtmlTableLayout& layout) {
  const int rows = static_cast<int>(layout.row_heights.size());
  const int columns = static_cast<int>(layout.column_widths.size());
  for (int span = 1; span <= std::min(columns, html_limits::kSpan); ++span) {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        const HtmlTableCell& cell = layout.rows[r][c];
        if (cell.column_span != span) continue;
        // A spanning cell with a width of its own fixes all the columns it covers.
        if (cell.fixed) std::fill_n(layout.fixed_columns.begin() + c, span, 1);
        Spread(layout.column_widths, c, span, cell.cell_width, true);
      }
    }
  }
  for (int span = 1; span <= std::min(rows, html_limits::kSpan); ++span) {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        const HtmlTableCell& cell = layout.rows[r][c];
        // Works as for the columns, except that the remainder goes to the first row of the span.
        if (cell.row_span == span) Spread(layout.row_heights, r, span, cell.cell_height, false);
      }
    }
  }
}
