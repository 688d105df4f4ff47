#include "tests/gui/controls/gdi_count.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gui_test {

long GdiHandleHighWater(int probes) {
  std::vector<HBRUSH> brushes;
  long highest = 0;
  for (int i = 0; i < probes; ++i) {
    HBRUSH brush = CreateSolidBrush(RGB(i & 0xFF, 0, 0));
    if (!brush) break;
    brushes.push_back(brush);
    // The entry's index is the low word of a GDI handle.
    highest = std::max(highest, static_cast<long>(reinterpret_cast<std::uintptr_t>(brush) & 0xFFFF));
  }
  for (HBRUSH brush : brushes) DeleteObject(brush);
  return highest;
}

}  // namespace gui_test
