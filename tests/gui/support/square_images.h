// Image lists of coloured squares on a transparent edge, for controls that show images.
#pragma once

#include "platform/ui/gdi.h"

#include <commctrl.h>

namespace gui_test {

// count images of size x size pixels, each a square of its own colour two pixels in from the (masked) edge.
inline HIMAGELIST MakeSquareImages(int size, int count) {
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, count, 0);
  HDC screen = GetDC(nullptr);
  for (int i = 0; i < count; ++i) {
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    CRect all(0, 0, size, size), inner(2, 2, size - 2, size - 2);
    CDC::FromHandle(memory)->FillSolidRect(&all, RGB(255, 0, 255));
    CDC::FromHandle(memory)->FillSolidRect(&inner, RGB((200 + 70 * i) % 256, (60 + 40 * i) % 256, (40 + 90 * i) % 256));
    SelectObject(memory, previous);
    ImageList_AddMasked(list, bitmap, RGB(255, 0, 255));
    DeleteObject(bitmap);
    DeleteDC(memory);
  }
  ReleaseDC(nullptr, screen);
  return list;
}

}  // namespace gui_test
