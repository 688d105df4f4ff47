/*
 * Paints one cell of the LED bitmap, centred and with magenta left transparent. SetLed, the paint
 * handler, the blink timer and WM_PRINTCLIENT all end in DrawLed, which works from the stored
 * state and offsets. CreateLed has to load the bitmap first, because DrawLed draws nothing without
 * it.
 */
#include "torvane/controls/small/led.h"

BEGIN_MESSAGE_MAP(CExtLed, CStatic)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
END_MESSAGE_MAP()

BOOL CExtLed::CreateLed(CWnd* parent) {
  m_bitmap.LoadBitmap(kBitmapId);
  // The window starts with an empty rectangle, so the owner has to size it before the LED can be
  // seen.
  if (!Create(L"", WS_CHILD | WS_VISIBLE, CRect(), parent, 0xFFFF)) return FALSE;
  m_nBitmapId = kBitmapId;
  return TRUE;
}

void CExtLed::SetLed(int row_offset, int state, int extra_offset) {
  m_nRowOffset = row_offset;
  m_nState = state;
  m_nExtraOffset = extra_offset;
  if (!m_hWnd) return;
  CClientDC dc(this);
  DrawLed(dc, m_nState, m_nRowOffset, m_nExtraOffset);
}

void CExtLed::DrawLed(HDC dc, int state, int row_offset, int extra_offset) {
  if (!m_bitmap.GetSafeHandle()) return;
  CRect client;
  GetClientRect(&client);
  int x = client.left, y = client.top;
  // A 20 x 18 client gives an offset of 2 and 1; a client smaller than the LED in either direction
  // draws from its top left corner.
  if (client.Width() >= kSize && client.Height() >= kSize) {
    x += (client.Width() - kSize) / 2;
    y += (client.Height() - kSize) / 2;
  }
  // State picks the column and the two offsets add up to the row: dark yellow with no extra offset
  // is the cell at 16, 32.
  const int cell_x = kSize * state, cell_y = row_offset + extra_offset;
  CBitmap work_bitmap, mask_bitmap;
  work_bitmap.Attach(::CreateCompatibleBitmap(dc, kSize, kSize));
  mask_bitmap.Attach(::CreateBitmap(kSize, kSize, 1, 1, nullptr));
  // The picture is built off screen to avoid flicker. Under a magenta pixel the two XORs cancel
  // out and the old background returns; elsewhere the black mask clears the pixel and the second
  // XOR leaves the cell's own colour.
  if (work_bitmap.m_hObject && mask_bitmap.m_hObject) {
    CMemDC cell(dc, m_bitmap), work(dc, work_bitmap), mask(dc, mask_bitmap);
    ::BitBlt(work, 0, 0, kSize, kSize, dc, x, y, SRCCOPY);
    // Magenta is the background: white in the mask, so the AND keeps what lies under it.
    ::SetBkColor(cell, RGB(255, 0, 255));
    ::BitBlt(mask, 0, 0, kSize, kSize, cell, cell_x, cell_y, SRCCOPY);
    ::SetBkColor(work, RGB(255, 255, 255));
    ::SetTextColor(work, RGB(0, 0, 0));
    ::BitBlt(work, 0, 0, kSize, kSize, cell, cell_x, cell_y, SRCINVERT);
    ::BitBlt(work, 0, 0, kSize, kSize, mask, 0, 0, SRCAND);
    ::BitBlt(work, 0, 0, kSize, kSize, cell, cell_x, cell_y, SRCINVERT);
    ::BitBlt(dc, x, y, kSize, kSize, work, 0, 0, SRCCOPY);
  }
}

void CExtLed::OnPaint() {
  CPaintDC dc(this);
  DrawLed(dc, m_nState, m_nRowOffset, m_nExtraOffset);
}

void CExtLed::OnTimer(UINT_PTR id) {
  if (id == 1) {
    // Lit and grey both turn dark, so a grey LED joins the blinking at its first tick.
    m_nState = m_nState == kDark ? kLit : kDark;
    CClientDC dc(this);
    DrawLed(dc, m_nState, m_nRowOffset, m_nExtraOffset);
  }
  Default();
}

LRESULT CExtLed::OnPrintClient(WPARAM dc, LPARAM) {
  DrawLed(reinterpret_cast<HDC>(dc), m_nState, m_nRowOffset, m_nExtraOffset);
  return 0;
}
