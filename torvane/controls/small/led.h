// CExtLed: one 16 x 16 LED cut from the LED bitmap (resource 130: columns lit, dark, grey; rows red, green, yellow,
// blue, then larger), drawn transparent over what its parent painted; timer 1 blinks it.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"

class CExtLed : public CStatic {
 public:
  static constexpr UINT kBitmapId = 130;
  static constexpr int kSize = 16;
  enum State { kLit = 0, kDark = 1, kGrey = 2 };
  enum Row { kRed = 0, kGreen = 16, kYellow = 32, kBlue = 48, kLarge = 64 };

  BOOL CreateLed(CWnd* parent);
  // Stores the cell and draws it at once.
  void SetLed(int row_offset, int state, int extra_offset);
  void DrawLed(HDC dc, int state, int row_offset, int extra_offset);

  int m_nRowOffset = 0;
  int m_nState = kDark;
  int m_nExtraOffset = 0;
  int m_bBlinking = 0;  // kept for the owner, which starts the timer
  UINT m_nBitmapId = 0;

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnTimer(UINT_PTR id);
  LRESULT OnPrintClient(WPARAM dc, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  CBitmap m_bitmap;
};
