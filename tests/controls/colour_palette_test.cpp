/*
 * Checks the colour pop-up's logic without a window: the colour table, the mapping between cells
 * and indexes, keyboard movement and the parsing of colour text. The two flags of Boxes say
 * whether the default and the custom box exist, in that order, and many cases repeat one input
 * under different flags. Cells are numbered row by row, eight to a row, while the two extra boxes
 * have indexes of their own.
 */
#include "torvane/controls/logic/colour_palette.h"

#include <gtest/gtest.h>

#include <string>

namespace colour_palette {
namespace {

using Key = Boxes::Key;

TEST(ColourPalette, TheTableHasFortyNamedColours) {
  EXPECT_EQ(kRows, 5);
  EXPECT_EQ(kColours[9].colour, Rgb(255, 104, 32));
  EXPECT_EQ(std::u16string(kColours[35].name), u"Pale green ") << "the name ends with a space";
  EXPECT_EQ(kColours[39].colour, 0xFFFFFFu);
}

// An index is row * 8 + column: (4, 7) gives 39, the last cell, and 17 splits into row 2, column
// 1. An extra box may be named through either the row or the column, and gives kBoxNone when the
// pop-up lacks it.
TEST(ColourPalette, CellsRowsAndColumns) {
  const Boxes both{true, true}, none{false, false};
  EXPECT_EQ(both.CellIndexAt(4, 7), 39);
  EXPECT_EQ(both.CellIndexAt(5, 0), kBoxNone);
  EXPECT_EQ(both.CellIndexAt(0, 8), kBoxNone);
  EXPECT_EQ(both.CellIndexAt(kBoxCustom, 3), kBoxCustom);
  EXPECT_EQ(none.CellIndexAt(kBoxCustom, 3), kBoxNone);
  EXPECT_EQ(both.CellIndexAt(2, kBoxDefault), kBoxDefault);
  EXPECT_EQ(none.CellIndexAt(2, kBoxDefault), kBoxNone);
  EXPECT_EQ(both.RowOfIndex(17), 2);
  EXPECT_EQ(both.ColumnOfIndex(17), 1);
  EXPECT_EQ(both.RowOfIndex(kBoxDefault), kBoxDefault);
  EXPECT_EQ(none.RowOfIndex(kBoxDefault), kBoxNone);
  EXPECT_EQ(both.ColumnOfIndex(40), kBoxNone);
}

// A colour outside the table falls back to the custom box, or to kBoxNone without one. Pure red is
// cell 16, the start of row 2.
TEST(ColourPalette, IndexOfColour) {
  const struct {
    Boxes boxes;
    Colour colour;
    int index;
  } cases[] = {
      {{true, true}, Rgb(255, 0, 0), 16},          {{true, true}, kDefaultColour, kBoxDefault},
      {{false, true}, kDefaultColour, kBoxCustom},  // no default box: an unknown colour
      {{true, true}, Rgb(1, 2, 3), kBoxCustom},    {{true, false}, Rgb(1, 2, 3), kBoxNone},
  };
  for (const auto& c : cases) EXPECT_EQ(c.boxes.IndexOfColour(c.colour), c.index) << std::hex << c.colour;
}

// The boxes form a ring: default, cells 0 to 39, custom, then default again, with absent boxes
// skipped. Up and down move by 8 within the cells: down from 35 would be 43, past the last cell,
// so it leaves for the custom box. Up from the custom box enters at 39.
TEST(ColourPalette, KeysMoveBetweenBoxes) {
  const Boxes both{true, true}, cells_only{false, false}, custom_only{false, true}, default_only{true, false};
  const struct {
    const Boxes* boxes;
    Key key;
    int from;
    int to;
  } cases[] = {
      {&both, Key::kLeft, 9, 8},
      {&both, Key::kLeft, 8, 7},  // column 0: the last column of the row above
      {&both, Key::kLeft, 0, kBoxDefault},
      {&both, Key::kLeft, kBoxNone, kBoxDefault},
      {&cells_only, Key::kLeft, 0, 39},
      {&custom_only, Key::kLeft, 0, kBoxCustom},
      {&both, Key::kLeft, kBoxDefault, kBoxCustom},
      {&cells_only, Key::kLeft, kBoxDefault, 39},  // a box the pop-up lacks counts as nothing hovered
      {&both, Key::kLeft, kBoxCustom, 39},
      {&both, Key::kUp, 12, 4},
      {&both, Key::kUp, 4, kBoxDefault},
      {&custom_only, Key::kUp, 4, kBoxCustom},
      {&both, Key::kUp, kBoxDefault, kBoxCustom},
      {&both, Key::kUp, kBoxCustom, 39},
      {&both, Key::kRight, 3, 4},
      {&both, Key::kRight, 7, 8},
      {&both, Key::kRight, 39, kBoxCustom},
      {&cells_only, Key::kRight, 39, 0},
      {&default_only, Key::kRight, 39, kBoxDefault},
      {&both, Key::kRight, kBoxDefault, 0},
      {&both, Key::kRight, kBoxCustom, kBoxDefault},
      {&custom_only, Key::kRight, kBoxCustom, 0},
      {&both, Key::kDown, 3, 11},
      {&both, Key::kDown, 35, kBoxCustom},
      {&cells_only, Key::kDown, 35, 0},
      {&both, Key::kDown, kBoxDefault, 0},
      {&both, Key::kDown, kBoxCustom, kBoxDefault},
      {&both, Key::kDown, kBoxNone, 0},
      {&both, Key::kRight, kBoxNone, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.boxes->Move(c.key, c.from), c.to) << "key " << static_cast<int>(c.key) << " from " << c.from;
  }
}

// Hex digits are read up to the first other character as one number, so "#12zz" leaves 0x12 in the
// blue part. Decimal parts keep their low 8 bits: 300 becomes 44. With fewer than three parts, the
// result is the first number, or 0 if there is none, with the top bit set.
TEST(ColourPalette, ColourFromText) {
  const struct {
    std::u16string text;
    Colour colour;
  } cases[] = {
      {u"#FF8000", Rgb(255, 128, 0)}, {u"#ff8000", Rgb(255, 128, 0)}, {u"#", Rgb(0, 0, 0)},
      {u"#12zz", Rgb(0, 0, 0x12)},    {u"12,34,56", Rgb(12, 34, 56)}, {u"300, 34 ,56", Rgb(300 & 0xFF, 34, 56)},
      {u"15", 0x80000000u | 15},      {u"1,2", 0x80000000u | 1},      {u"white", 0x80000000u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColourFromText(c.text), c.colour) << std::string(c.text.begin(), c.text.end());
  }
}

}  // namespace
}  // namespace colour_palette
