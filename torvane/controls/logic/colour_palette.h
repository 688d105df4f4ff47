// The colour pop-up's palette: its 40 named colours, the boxes a pop-up shows and how the keys move between them,
// and the colour texts of an HTML body's background. Plain C++, tested natively.
#pragma once

#include <cstdint>
#include <string_view>

namespace colour_palette {

// 0x00BBGGRR, as the system takes colours.
using Colour = std::uint32_t;
constexpr Colour Rgb(unsigned red, unsigned green, unsigned blue) { return red | (green << 8) | (blue << 16); }
// The default box's colour: no explicit colour.
constexpr Colour kDefaultColour = 0xFF000000;

struct NamedColour {
  Colour colour;
  const char16_t* name;
};
constexpr int kColourCount = 40;
constexpr int kColumns = 8;
constexpr int kRows = (kColourCount + kColumns - 1) / kColumns;
extern const NamedColour kColours[kColourCount];

// Box indexes besides the cells 0 .. 39.
constexpr int kBoxNone = -1;
constexpr int kBoxCustom = -2;
constexpr int kBoxDefault = -3;

// Which boxes a pop-up has besides its cells.
struct Boxes {
  bool has_default = false;
  bool has_custom = false;

  int CellIndexAt(int row, int column) const;
  int RowOfIndex(int index) const;
  int ColumnOfIndex(int index) const;
  int IndexOfColour(Colour colour) const;
  // The box a key moves the hover to from `hover` (kBoxNone: nothing hovered). Keys: the arrows.
  enum class Key { kLeft, kUp, kRight, kDown };
  int Move(Key key, int hover) const;
};

// "#RRGGBB", "r,g,b", or a number taken as a system colour index (returned with bit 31 set).
Colour ColourFromText(std::u16string_view text);

}  // namespace colour_palette
