// The HTML drawer's records: style state, laid-out lines, hot areas, animations and table layouts. Plain data, free of
// any window-system type, so that parsing and layout build and run natively as well as in the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using HtmlColour = std::uint32_t;  // 0x00BBGGRR, red in the low byte

struct HtmlRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const HtmlRect&) const = default;
};

struct HtmlSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const HtmlSize&) const = default;
};

struct HtmlStyle {
  std::u16string name;
  int font_size = 16;
  int weight = 400;
  int italic = 0;
  int underline = 0;
  int strikeout = 0;
  int overline = 0;
  std::u16string face = u"Verdana";
  HtmlColour text_colour = 0;
  HtmlColour background_colour = 0xFFFFFF;
  HtmlColour border_light = 0;
  HtmlColour border_dark = 0;
  HtmlColour middle_colour = 0xFFFFFF;
  HtmlColour end_colour = 0xFFFFFF;
  int background_mode = 1;  // 1 transparent, 2 opaque
  int background_effect = -1;
  std::u16string background_image;
  int horizontal_align = 0;  // 0 left, 1 center, 2 right, 3 justify
  int vertical_align = 3;    // 0 top, 1 middle, 2 bottom, 3 baseline
  int border_style = 0;      // 0 none, 1 solid, 2 dashed, 3 dotted, 6 double
  int border_width = 0;
  int width = 0;
  int height = 0;
  int text_transform = 0;  // 0 none, 1 upper, 2 lower, 3 capitalise
  int margin = 2;
  int padding = 0;
  int link_kind = 0;  // 0 none, 1 href, 2 msg
  std::u16string link_target;
};

struct HtmlLine {
  int width = 0;
  int height = 0;  // the ascent while the line is built, ascent plus descent once it ends
  int descent = 0;
  int percent_width = 0;
  int horizontal_align = 0;
  int break_count = 0;
  int justify = 0;
};

struct HtmlHotArea {
  HtmlRect rect;
  int link_kind = 0;
  int link_number = 0;
  std::u16string link_text;
};

struct HtmlAnimation {
  int frame = 0;
  int frame_count = 0;
  int ticks = 0;
  int speed = 0;
};

struct HtmlTableCell {
  int column_span = 0;  // -1 where another cell's span covers the position
  int row_span = 0;
  int content_width = 0;
  int content_height = 0;
  int cell_width = 0;
  int cell_height = 0;
  int fixed = 0;
};

struct HtmlTableLayout {
  std::vector<std::vector<HtmlTableCell>> rows;
  std::vector<int> column_widths;
  std::vector<int> row_heights;
  std::vector<int> fixed_columns;
};

// Bounds on what markup may ask for. Numbers in markup are read with saturation and then clamped to these, so no
// size overflows, allocates without limit or divides by zero.
namespace html_limits {
inline constexpr int kLength = 100000;       // any length read from markup, either sign
inline constexpr int kFontSize = 400;        // font height in pixels; at least 1
inline constexpr int kBorderWidth = 64;
inline constexpr int kSpacing = 1024;         // cellpadding, cellspacing, margins
inline constexpr int kBoxSize = 8192;        // cell width and height, picture sizes
inline constexpr int kRepeatCount = 64;      // br= and t= counts
inline constexpr int kStyleDepth = 256;      // saved styles on the style stack
inline constexpr int kTableDepth = 8;        // tables inside tables
inline constexpr int kSpan = 64;             // colspan and rowspan
inline constexpr int kColumns = 128;
inline constexpr int kRows = 2048;
inline constexpr int kTableCells = 65536;    // cells of all tables of one text
inline constexpr int kAnimationSpeed = 10000;
}  // namespace html_limits
