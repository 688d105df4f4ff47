#include "torvane/main/bar_label.h"

int IconTitleTextWidth(CWnd* window, const WCHAR* text) {
  if (!text || !*text) return 0;
  LOGFONTW icon_font{};
  ::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof icon_font, &icon_font, 0);
  HFONT font = ::CreateFontIndirectW(&icon_font);
  const HWND owner = window ? window->m_hWnd : nullptr;
  HDC dc = ::GetDC(owner);
  HGDIOBJ old = ::SelectObject(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(owner, dc);
  ::DeleteObject(font);
  return size.cx;
}
