/*
 * Holds the pop-up's colour table, maps between box indexes, grid positions and colours, steps the
 * hover for arrow keys, and parses colour texts. The cells and the optional default and custom
 * boxes share one index space, in which the special boxes are negative. Move builds on
 * CellIndexAt, so keyboard steps and grid lookups agree on which boxes exist. Nothing here changes
 * state; results depend on the arguments and the two flags in Boxes.
 */
#include "torvane/controls/logic/colour_palette.h"

#include "torvane/controls/logic/leading_number.h"

namespace colour_palette {

// The position in this table is the cell index, filled row by row with eight to a row, so
// reordering entries moves the boxes.
const NamedColour kColours[kColourCount] = {
    {Rgb(0, 0, 0), u"Black"},
    {Rgb(165, 42, 0), u"Brown"},
    {Rgb(0, 64, 64), u"Dark Olive Green"},
    {Rgb(0, 85, 0), u"Dark Green"},
    {Rgb(0, 0, 94), u"Dark Teal"},
    {Rgb(0, 0, 139), u"Dark blue"},
    {Rgb(75, 0, 130), u"Indigo"},
    {Rgb(40, 40, 40), u"Dark grey"},
    {Rgb(139, 0, 0), u"Dark red"},
    {Rgb(255, 104, 32), u"Orange"},
    {Rgb(139, 139, 0), u"Dark yellow"},
    {Rgb(0, 147, 0), u"Green"},
    {Rgb(56, 142, 142), u"Teal"},
    {Rgb(0, 0, 255), u"Blue"},
    {Rgb(123, 123, 192), u"Blue-grey"},
    {Rgb(102, 102, 102), u"Grey - 40"},
    {Rgb(255, 0, 0), u"Red"},
    {Rgb(255, 173, 91), u"Light orange"},
    {Rgb(50, 205, 50), u"Lime"},
    {Rgb(60, 179, 113), u"Sea green"},
    {Rgb(127, 255, 212), u"Aqua"},
    {Rgb(125, 158, 192), u"Light blue"},
    {Rgb(128, 0, 128), u"Violet"},
    {Rgb(127, 127, 127), u"Grey - 50"},
    {Rgb(255, 192, 203), u"Pink"},
    {Rgb(255, 215, 0), u"Gold"},
    {Rgb(255, 255, 0), u"Yellow"},
    {Rgb(0, 255, 0), u"Bright green"},
    {Rgb(64, 224, 208), u"Turquoise"},
    {Rgb(192, 255, 255), u"Skyblue"},
    {Rgb(72, 0, 72), u"Plum"},
    {Rgb(192, 192, 192), u"Light grey"},
    {Rgb(255, 228, 225), u"Rose"},
    {Rgb(210, 180, 140), u"Tan"},
    {Rgb(255, 255, 224), u"Light yellow"},
    {Rgb(152, 251, 152), u"Pale green "},
    {Rgb(175, 238, 238), u"Pale turquoise"},
    {Rgb(104, 131, 139), u"Pale blue"},
    {Rgb(230, 230, 250), u"Lavender"},
    {Rgb(255, 255, 255), u"White"},
};

namespace {

bool IsCell(int index) { return index >= 0 && index < kColourCount; }

}  // namespace

// The special indexes serve as row and column alike, matching what RowOfIndex and ColumnOfIndex
// return for them, so those results convert back to the same box. One of the two is enough to
// match.
int Boxes::CellIndexAt(int row, int column) const {
  if ((row == kBoxCustom || column == kBoxCustom) && has_custom) return kBoxCustom;
  if ((row == kBoxDefault || column == kBoxDefault) && has_default) return kBoxDefault;
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return kBoxNone;
  const int index = column + kColumns * row;
  // Matters once the colour count is no multiple of the column count, since kRows is rounded up
  // and the last row then has gaps.
  return index < kColourCount ? index : kBoxNone;
}

int Boxes::RowOfIndex(int index) const {
  if (index == kBoxCustom) return has_custom ? kBoxCustom : kBoxNone;
  if (index == kBoxDefault) return has_default ? kBoxDefault : kBoxNone;
  return IsCell(index) ? index / kColumns : kBoxNone;
}

int Boxes::ColumnOfIndex(int index) const {
  if (index == kBoxCustom) return has_custom ? kBoxCustom : kBoxNone;
  if (index == kBoxDefault) return has_default ? kBoxDefault : kBoxNone;
  return IsCell(index) ? index % kColumns : kBoxNone;
}

int Boxes::IndexOfColour(Colour colour) const {
  // The default colour has its top byte set, so no table entry can equal it. Without a default box
  // it falls through to the custom box, or to none.
  if (colour == kDefaultColour && has_default) return kBoxDefault;
  for (int index = 0; index < kColourCount; ++index) {
    if (kColours[index].colour == colour) return index;
  }
  return has_custom ? kBoxCustom : kBoxNone;
}

// The boxes form a ring: default, cells 0 to 39, custom, and back to default, skipping whichever
// special box is absent. Up and Down move by a whole row inside the grid and join the ring at its
// top and bottom.
int Boxes::Move(Key key, int hover) const {
  constexpr int kLastCell = kColourCount - 1;
  const int custom_else_last = has_custom ? kBoxCustom : kLastCell;
  const int default_else_custom_else_last = has_default ? kBoxDefault : custom_else_last;
  const int default_else_first = has_default ? kBoxDefault : 0;
  const int custom_else_default_else_first = has_custom ? kBoxCustom : default_else_first;
  if (hover == kBoxDefault && has_default) {
    return key == Key::kLeft || key == Key::kUp ? custom_else_last : 0;
  }
  if (hover == kBoxCustom && has_custom) {
    return key == Key::kLeft || key == Key::kUp ? kLastCell : default_else_first;
  }
  // A special index whose box is absent is no cell either, so it counts as nothing hovered.
  const bool hovered = IsCell(hover);
  const int row = hovered ? hover / kColumns : -1;
  const int column = hovered ? hover % kColumns : -1;
  switch (key) {
    case Key::kLeft:
      if (!hovered || hover == 0) return default_else_custom_else_last;
      // Column 0 wraps to the end of the row above, so 16 goes to 15. Cell 0 was handled before,
      // which keeps row - 1 from going negative.
      return column > 0 ? CellIndexAt(row, column - 1) : CellIndexAt(row - 1, kColumns - 1);
    case Key::kUp:
      if (!hovered || row == 0) return default_else_custom_else_last;
      return CellIndexAt(row - 1, column);
    case Key::kRight:
      if (!hovered) return 0;
      if (hover == kLastCell) return custom_else_default_else_first;
      return column < kColumns - 1 ? CellIndexAt(row, column + 1) : CellIndexAt(row + 1, 0);
    case Key::kDown: {
      if (!hovered) return 0;
      // From cell 35 this asks for row 5, column 3, which is outside the grid, so the hover leaves
      // for the custom box, the default box or cell 0.
      const int below = CellIndexAt(row + 1, column);
      return below != kBoxNone ? below : custom_else_default_else_first;
    }
  }
  return kBoxNone;
}

Colour ColourFromText(std::u16string_view text) {
  // Tested before the commas, so a text starting with # is always read as hexadecimal.
  if (!text.empty() && text.front() == u'#') {
    std::uint32_t value = 0;
    for (char16_t ch : text.substr(1)) {
      int digit = -1;
      if (ch >= u'0' && ch <= u'9')
        digit = ch - u'0';
      else if (ch >= u'a' && ch <= u'f')
        digit = ch - u'a' + 10;
      else if (ch >= u'A' && ch <= u'F')
        digit = ch - u'A' + 10;
      // The first character that is no hex digit ends the number and the digits so far count:
      // "#FF" gives 0x0000FF, pure blue.
      if (digit < 0) break;
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    // The text has red in the high byte while Colour has it in the low one, so "#FF8000" becomes
    // 0x000080FF.
    return Rgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
  }
  const size_t first_comma = text.find(u',');
  const size_t second_comma = first_comma == text.npos ? text.npos : text.find(u',', first_comma + 1);
  // Needs two commas; a text with just one is read as a single number below.
  if (second_comma != text.npos) {
    auto byte_at = [&](size_t from) {
      // Each part is passed with the rest of the text behind it, and only the low byte of the
      // number is kept.
      return static_cast<unsigned>(sort_list::LeadingNumber(text.substr(from))) & 0xFF;
    };
    return Rgb(byte_at(0), byte_at(first_comma + 1), byte_at(second_comma + 1));
  }
  // Bit 31 tells a system colour index from an RGB value, whose top byte is zero.
  return static_cast<Colour>(sort_list::LeadingNumber(text)) | 0x80000000u;
}

}  // namespace colour_palette
