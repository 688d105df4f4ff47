/*
 * Measures a label by selecting the system's current icon-title font into a device context, so the
 * width follows the font set in Windows.
 */
#include "torvane/main/bar_label.h"

#include "platform/ui/gdi.h"

int IconTitleTextWidth(CWnd* window, const WCHAR* text) {
  if (!text || !*text) return 0;
  LOGFONTW icon_font{};
  ::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof icon_font, &icon_font, 0);
  CFont font;
  font.CreateFontIndirect(&icon_font);
  CClientDC dc(window ? window->m_hWnd : nullptr);
  ScopedSelection selected(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  return size.cx;
}
