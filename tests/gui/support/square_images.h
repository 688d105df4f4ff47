// Image lists for controls that show images: drawn image by image on magenta, the mask colour.
#pragma once

#include "platform/ui/gdi.h"

#include <commctrl.h>

namespace gui_test {

// count images of size x size pixels; draw(dc, index, cell) paints image index over the magenta cell.
template <class Draw>
HIMAGELIST MakeImages(int size, int count, Draw draw) {
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, count, 0);
  HDC screen = GetDC(nullptr);
  for (int i = 0; i < count; ++i) {
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const CRect cell(0, 0, size, size);
    CDC::FromHandle(memory)->FillSolidRect(&cell, RGB(255, 0, 255));
    draw(CDC::FromHandle(memory), i, cell);
    SelectObject(memory, previous);
    ImageList_AddMasked(list, bitmap, RGB(255, 0, 255));
    DeleteObject(bitmap);
    DeleteDC(memory);
  }
  ReleaseDC(nullptr, screen);
  return list;
}

// Squares of their own colour, two pixels in from the (masked) edge.
inline HIMAGELIST MakeSquareImages(int size, int count) {
  return MakeImages(size, count, [](CDC* dc, int i, CRect cell) {
    cell.DeflateRect(2, 2);
    dc->FillSolidRect(&cell, RGB((200 + 70 * i) % 256, (60 + 40 * i) % 256, (40 + 90 * i) % 256));
  });
}

}  // namespace gui_test
