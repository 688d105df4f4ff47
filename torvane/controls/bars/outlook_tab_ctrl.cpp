/*
 * Supplies the drawing hooks, fonts and tooltip window that the base class relies on. The base's
 * Create makes the window, during which OnCreate swaps in the fonts and builds the glyph brush,
 * and then calls InitControl. On a paint the base passes in the rectangles it has laid out and
 * selects the caption or button font; the Draw methods here ask it for the selected, hovered and
 * pressed state and keep none of their own. Text, border and glyph colours and the margins come
 * from virtual getters, so a subclass can change them without drawing anything itself.
 */
#include "torvane/controls/bars/outlook_tab_ctrl.h"

#include "torvane/controls/control_support.h"
#include "torvane/resource/resource.h"

namespace {

// The menu button's glyph, 8 x 13, a word per row (low byte, leftmost pixel in the top bit; 0 bits take the text
// colour): a double chevron pointing right, a gap, a small triangle pointing down.
constexpr WORD kGlyph[13] = {0x33, 0x99, 0xCC, 0x99, 0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC1, 0xE3, 0xF7};
// The key colour of the glyph bitmap: TransparentBlt leaves out pixels of this colour, so
// GetMenuGlyphColor must not return it.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

}  // namespace

BEGIN_MESSAGE_MAP(OutlookTabCtrl, OutlookTabCtrlBase)
  ON_WM_CREATE()
END_MESSAGE_MAP()

OutlookTabCtrl::OutlookTabCtrl() { tooltip_ = &tooltip_control_; }

OutlookTabCtrl::~OutlookTabCtrl() {
  glyph_brush_.DeleteObject();
  if (tooltip_control_.m_hWnd) tooltip_control_.DestroyWindow();
}

// Runs inside the base's Create, after the default GUI fonts were set, so those stay in use when
// the system metrics can't be read. A failed font or glyph doesn't stop creation; only -1 from the
// base does.
int OutlookTabCtrl::OnCreate(LPCREATESTRUCTW create) {
  const int result = OutlookTabCtrlBase::OnCreate(create);
  if (result == -1) return result;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    metrics.lfCaptionFont.lfWeight = FW_BOLD;
    metrics.lfMenuFont.lfWeight = FW_BOLD;
    CFont caption, button;
    // Both fonts must exist before either member is replaced, so caption and buttons change
    // together. Detach passes the handle on, which keeps the local's destructor from deleting it.
    if (caption.CreateFontIndirect(&metrics.lfCaptionFont) && button.CreateFontIndirect(&metrics.lfMenuFont)) {
      caption_font_.DeleteObject();
      caption_font_.Attach(caption.Detach());
      button_font_.DeleteObject();
      button_font_.Attach(button.Detach());
    }
  }
  CBitmap glyph;
  if (glyph.Attach(CreateBitmap(8, 13, 1, 1, nullptr))) {
    BYTE rows[13 * 2] = {};  // monochrome rows are word-aligned
    // Row r goes to byte 2 * r, so the last one, row 12, lands at byte 24 of 26; the odd bytes are
    // padding beyond the 8 pixels.
    for (int row = 0; row < 13; ++row) rows[row * 2] = static_cast<BYTE>(kGlyph[row] & 0xFF);
    SetBitmapBits(glyph, sizeof rows, rows);
    // A pattern brush keeps its own copy of the bitmap, so the local one may be deleted on return.
    glyph_brush_.Attach(CreatePatternBrush(glyph));
  }
  return 0;
}

// The base's Create calls this once the window exists, since the tooltip needs it as parent; a
// FALSE makes Create fail too.
BOOL OutlookTabCtrl::InitControl() { return tooltip_control_.Create(this, TTS_ALWAYSTIP); }

void OutlookTabCtrl::DrawButtonBackground(CDC* dc, const OutlookButtonState& state, const CRect& rect) {
  BOOL highlight = FALSE, hot = FALSE;
  // Both flags can be set at once, when the selected button is being pressed with the cursor on
  // it; highlight is tested first and wins. With neither set the button gets the plain
  // white-to-grey gradient.
  GetButtonState(state, &highlight, &hot);
  COLORREF top = RGB(255, 255, 255), bottom = RGB(213, 209, 201);
  if (highlight) {
    top = RGB(248, 230, 182);
    bottom = RGB(241, 189, 111);
  } else if (hot) {
    top = RGB(247, 227, 171);
    bottom = RGB(225, 142, 24);
  }
  dc->FillGradient(rect, top, bottom, TRUE);
}

void OutlookTabCtrl::DrawCaption(CDC* dc, const CRect& rect) {
  dc->FillSolidRect(&rect, GetCaptionBackColor());
  if (!CurrentItem()) return;
  CRect text = rect;
  // The text is centred in what remains, so an indent of 7 moves its middle right by about 3
  // pixels.
  text.left += GetCaptionTextIndent();
  const COLORREF previous = dc->SetTextColor(GetCaptionTextColor());
  const int mode = dc->SetBkMode(TRANSPARENT);
  dc->DrawText(CurrentItem()->caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  dc->SetBkMode(mode);
  dc->SetTextColor(previous);
}

void OutlookTabCtrl::DrawBorder(CDC* dc) {
  CRect rect;
  GetWindowRect(&rect);
  // GetWindowRect gives screen coordinates, while the window DC passed in starts at the window's
  // own top left corner. The frame drawn is the one pixel that the base's OnNcCalcSize set aside.
  rect.OffsetRect(-rect.left, -rect.top);
  dc->Draw3dRect(&rect, GetBorderColor(), GetBorderColor());
}

void OutlookTabCtrl::DrawGrip(CDC* dc, const CRect& rect) {
  dc->FillGradient(rect, RGB(127, 127, 127), RGB(71, 71, 71), TRUE);
  if (grip_enabled) DrawGripDots(dc, rect, 7, RGB(10, 10, 10), RGB(230, 230, 230));
}

// Sizes the dots from the grip's height and centres them. Height 7 gives step 4 and size 2; seven
// dots in a 200-pixel grip starting at 0 begin at x = 100 - 14 = 86 and then 90, 94 and so on. The
// light square goes first because the dark one, a pixel up and left, must overlap it.
void OutlookTabCtrl::DrawGripDots(CDC* dc, const CRect& rect, int count, COLORREF dark, COLORREF light) {
  const int step = rect.Height() - 3;
  const int size = step / 2;
  int x = (rect.left + rect.right) / 2 - step * count / 2;
  for (int dot = 0; dot < count; ++dot, x += step) {
    const CRect lit(x + 1, rect.top + 3, x + 1 + size, rect.top + 3 + size);
    const CRect shade(x, rect.top + 2, x + size, rect.top + 2 + size);
    dc->FillSolidRect(&lit, light);
    dc->FillSolidRect(&shade, dark);
  }
}

void OutlookTabCtrl::DrawMenuButton(CDC* dc, const CRect& rect) {
  DrawButtonBackground(dc, StateOfMenuButton(), rect);
  if (!glyph_brush_.m_hObject) return;
  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(dc, 8, 13)) return;
  CMemDC memory(*dc, bitmap);
  if (!memory.HoldsBitmap()) return;
  const CRect all(0, 0, 8, 13);
  memory.FillSolidRect(&all, kMagenta);  // also leaves magenta as the background colour
  // With a monochrome pattern brush, 0 bits take the text colour and 1 bits the background colour,
  // here magenta, which the final blit drops.
  memory.SetTextColor(GetMenuGlyphColor());
  // Brush patterns are aligned to the brush origin, so it must match the bitmap's corner or the
  // glyph would come out shifted and wrapped.
  SetBrushOrgEx(memory, 0, 0, nullptr);
  memory.FillRect(&all, &glyph_brush_);
  dc->TransparentBlt(rect.left + (rect.Width() - 8) / 2, rect.top + (rect.Height() - 13) / 2, 8, 13, &memory, 0, 0,
                     8, 13, kMagenta);
}

void OutlookTabCtrl::DrawIcon(CDC* dc, const CImageList& list, int index, CPoint at, const OutlookButtonState& state) {
  // While anything is pressed no icon lifts, not even the one under the cursor.
  const bool lifted = PressedTarget().area == OutlookTarget::kNone && state.hovered && !state.selected;
  if (lifted) {
    const CSize size = list.GetIconSize();
    // This creates a new icon that the caller owns, hence the DestroyIcon once the silhouette is
    // drawn.
    HICON icon = ImageList_GetIcon(list, index, ILD_NORMAL);
    CBrush shadow(GetIconShadowColor());
    dc->DrawState(at, size, icon, DSS_MONO, shadow);
    DestroyIcon(icon);
    ImageList_Draw(list, index, *dc, at.x - 2, at.y - 2, ILD_TRANSPARENT);
  } else {
    ImageList_Draw(list, index, *dc, at.x, at.y, ILD_TRANSPARENT);
  }
}

void OutlookTabCtrl::DrawButton(CDC* dc, OutlookItem* item, OutlookItem*, BOOL separator) {
  const OutlookButtonState state = StateOf(item);
  CRect rect = item->rect;
  // The separator takes one pixel off the rectangle, at the top in modes 1 and 2 and at the bottom
  // otherwise. RecalcLayout allows for that pixel, and PaintContent decides which button goes
  // without it.
  if (separator) {
    if (layout_mode == 1 || layout_mode == 2) {
      const CRect line(rect.left, rect.top, rect.right, rect.top + 1);
      dc->FillSolidRect(&line, GetSeparatorColor());
      rect.top += 1;
    } else {
      const CRect line(rect.left, rect.bottom - 1, rect.right, rect.bottom);
      dc->FillSolidRect(&line, GetSeparatorColor());
      rect.bottom -= 1;
    }
  }
  DrawButtonBackground(dc, state, rect);
  rect.left += 5;
  CRect text = rect;
  text.right -= 2;
  // A disabled item falls back to the normal images when there is no disabled list. An enabled
  // item doesn't borrow the disabled list, so it is drawn without an image if that is the only
  // one.
  const CImageList& list = item->disabled && LargeDisabledImages().m_hImageList ? LargeDisabledImages() : LargeImages();
  if (item->large_image != -1 && (LargeImages().m_hImageList || LargeDisabledImages().m_hImageList) &&
      list.m_hImageList) {
    const CSize size = list.GetIconSize();
    const CPoint at(rect.left + GetImageMargin(), rect.top + (rect.Height() - size.cy) / 2);
    DrawIcon(dc, list, item->large_image, at, state);
    // With the default margin of 5, a 24-pixel icon starts the text 5 + 24 + 10 = 39 pixels from
    // the button's left edge; without an image it starts at 10.
    text.left += size.cx + 2 * GetImageMargin();
  } else {
    text.left += GetImageMargin();
  }
  const COLORREF previous = dc->SetTextColor(item->disabled ? GetDisabledTextColor(state) : GetButtonTextColor(state));
  dc->DrawText(item->caption, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  dc->SetTextColor(previous);
}

// Shows just the centred icon; the caption appears as the tooltip that RebuildTooltips registers.
// An item without an image still gets its background.
void OutlookTabCtrl::DrawRowButton(CDC* dc, OutlookItem* item, OutlookItem*) {
  const OutlookButtonState state = StateOf(item);
  DrawButtonBackground(dc, state, item->rect);
  if (item->small_image == -1 || (!SmallImages().m_hImageList && !SmallDisabledImages().m_hImageList)) return;
  const CImageList& list = item->disabled && SmallDisabledImages().m_hImageList ? SmallDisabledImages() : SmallImages();
  if (!list.m_hImageList) return;
  const CSize size = list.GetIconSize();
  DrawIcon(dc, list, item->small_image,
           CPoint(item->rect.left + (item->rect.Width() - size.cx) / 2,
                  item->rect.top + (item->rect.Height() - size.cy) / 2),
           state);
}

// Reached from a click, after SelectItem has already switched the current item, so the handler
// sees the new selection. SendMessage waits for that handler; a direct SelectItem call sends
// nothing.
void OutlookTabCtrl::OnItemSelected(OutlookItem*) {
  if (HWND main = torvane::ApplicationMainWindow(m_hWnd)) ::SendMessageW(main, WM_COMMAND, ID_PANE_SWITCH, 0);
}
