/*
 * Shows a grid of colour cells with an optional default box above and custom box below, and lets
 * the mouse or keyboard pick one. The constructor does the whole setup; the window must exist
 * before layout, and layout must come before the tips, which read the box rectangles. Hovering and
 * arrow keys meet in MoveSelection, which repaints the boxes concerned and informs the picker.
 * Accepting or cancelling sends the picker a closing message and then destroys the window. One
 * index names a cell or, through special constants, a text box or nothing.
 */
#include "torvane/controls/small/colour_popup.h"

#include <algorithm>

#include "platform/ui/common_dialogs.h"
#include "torvane/controls/small/colour_picker.h"

using colour_palette::kBoxCustom;
using colour_palette::kBoxDefault;
using colour_palette::kBoxNone;
using colour_palette::kColourCount;
using colour_palette::kColours;

namespace {

constexpr WCHAR kPopupClass[] = L"TorvaneColourPopup";

void RegisterPopupClass() {
  WNDCLASSW existing{};
  // Each pop-up comes through here, but a class can be registered only once per module, so an
  // existing one is kept.
  if (::GetClassInfoW(::GetModuleHandleW(nullptr), kPopupClass, &existing)) return;
  WNDCLASSW window_class{};
  window_class.style = CS_VREDRAW | CS_HREDRAW | CS_CLASSDC | CS_SAVEBITS;
  window_class.lpfnWndProc = ::DefWindowProcW;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  // Windows takes a system colour as a class brush in the form index + 1, since 0 means no brush.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kPopupClass;
  ::RegisterClassW(&window_class);
}

}  // namespace

BEGIN_MESSAGE_MAP(CColourPopup, CWnd)
  ON_WM_PAINT()
  ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
  ON_WM_KILLFOCUS()
  ON_WM_ACTIVATEAPP()
  ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPalette)
  ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChanged)
END_MESSAGE_MAP()

CColourPopup::CColourPopup(CPoint at, COLORREF colour, CColourPicker* picker, const WCHAR* default_text,
                           const WCHAR* custom_text)
    : m_strDefaultText(default_text ? default_text : L""),
      m_strCustomText(custom_text ? custom_text : L""),
      m_crInitialColour(colour),
      m_crColour(colour),
      m_pParent(picker) {
  m_nMargin = ::GetSystemMetrics(SM_CXEDGE);
  // Leaves at least 5 pixels for the colour inside the margins: with a margin of 2, a box smaller
  // than 11 becomes 11, and 11 - 4 - 2 = 5.
  if (m_nBoxSize - 2 * m_nMargin - 2 < 5) m_nBoxSize = 2 * m_nMargin + 7;
  // An empty text means the box is left out altogether.
  m_boxes.has_default = !m_strDefaultText.IsEmpty();
  m_boxes.has_custom = !m_strCustomText.IsEmpty();

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = 500;  // the size without the padded border, which every system takes
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
  m_font.CreateFontIndirect(&metrics.lfMessageFont);

  struct {
    LOGPALETTE header;
    // LOGPALETTE has room for one entry; this array supplies the rest directly behind it.
    PALETTEENTRY more[kColourCount - 1];
  } palette{};
  palette.header.palVersion = 0x300;
  palette.header.palNumEntries = kColourCount;
  PALETTEENTRY* entries = palette.header.palPalEntry;
  for (int i = 0; i < kColourCount; ++i) {
    entries[i] = {GetRValue(kColours[i].colour), GetGValue(kColours[i].colour), GetBValue(kColours[i].colour), 0};
  }
  m_palette.CreatePalette(&palette.header);

  RegisterPopupClass();
  // The 100 by 100 size is provisional: LayoutWindow measures the texts through this window and
  // then sets the real one.
  if (!CreateEx(0, kPopupClass, L"", WS_POPUP | WS_VISIBLE, CRect(at.x, at.y, at.x + 100, at.y + 100), picker, 0)) {
    return;
  }
  LayoutWindow(at);
  AddCellTips();
  m_nChosenColourSel = m_boxes.IndexOfColour(colour);
  // With the mouse captured, a release outside the window arrives here as well and can cancel the
  // pop-up.
  SetCapture();
}

void CColourPopup::LayoutWindow(CPoint at) {
  const int m = m_nMargin, box = m_nBoxSize;
  int text_width = 0, text_box_height = 0;
  if (m_boxes.has_default || m_boxes.has_custom) {
    CClientDC dc(this);
    const ScopedSelection font(dc, m_font);
    const CSize default_size = dc.GetTextExtent(m_strDefaultText), custom_size = dc.GetTextExtent(m_strCustomText);
    // The wider text sets the width for both boxes, so the second widening below cannot leave the
    // default box too narrow.
    text_width = std::max(default_size.cx, custom_size.cx) + 2 * m;
    text_box_height = std::max(default_size.cy, custom_size.cy) + 4 * m + 2;
  }
  m_windowRect =
      CRect(at.x, at.y, at.x + 2 * m + colour_palette::kColumns * box, at.y + colour_palette::kRows * box + 2 * m);
  if (m_boxes.has_default) {
    if (m_windowRect.Width() < text_width) m_windowRect.right = m_windowRect.left + text_width;
    // With a margin of 2 and text 13 high, text_box_height is 23. This box then runs from 2 to 27,
    // is 25 high, and makes the window 25 + 4 = 29 taller.
    m_defaultTextRect = CRect(m, m, m_windowRect.Width() - m, 2 * m + text_box_height);
    m_windowRect.bottom += m_defaultTextRect.Height() + 2 * m;
  }
  if (m_boxes.has_custom) {
    if (m_windowRect.Width() < text_width) m_windowRect.right = m_windowRect.left + text_width;
    const int height = m_windowRect.Height();
    // The custom box starts at the bottom of the window as measured so far, so this step must
    // follow the one for the default box.
    m_customTextRect = CRect(m, height, m_windowRect.Width() - m, height + m + text_box_height);
    m_windowRect.bottom += m + text_box_height + 2 * m;
  }
  const int screen_width = ::GetSystemMetrics(SM_CXSCREEN), screen_height = ::GetSystemMetrics(SM_CYSCREEN);
  if (m_windowRect.right > screen_width) m_windowRect.OffsetRect(screen_width - m_windowRect.right, 0);
  // The left edge is corrected last and therefore wins if the window is wider than the screen.
  if (m_windowRect.left < 0) m_windowRect.OffsetRect(-m_windowRect.left, 0);
  if (m_windowRect.bottom > screen_height) {
    CRect picker;
    m_pParent->GetWindowRect(&picker);
    // Moves the pop-up above the picker: for a picker from 700 to 720 and a pop-up 200 high, the
    // top goes from 720 to 500 and the bottom meets the picker at 700.
    m_windowRect.OffsetRect(0, -(m_windowRect.Height() + picker.Height()));
  }
  MoveWindow(&m_windowRect);
}

void CColourPopup::AddCellTips() {
  if (!m_toolTip.Create(this)) return;
  for (int i = 0; i < kColourCount; ++i) {
    const CRect rect = BoxRect(i);
    // Tool ids start at 1, so no cell has the id 0.
    m_toolTip.AddTool(this, reinterpret_cast<const WCHAR*>(kColours[i].name), &rect, static_cast<UINT_PTR>(i + 1));
  }
}

CRect CColourPopup::BoxRect(int index) const {
  if (index == kBoxCustom) return m_customTextRect;
  if (index == kBoxDefault) return m_defaultTextRect;
  if (index < 0 || index >= kColourCount) return CRect();
  const int left = (index % colour_palette::kColumns) * m_nBoxSize + m_nMargin;
  int top = (index / colour_palette::kColumns) * m_nBoxSize + m_nMargin;
  // The cells begin below the default box; a box 25 high and a margin of 2 put the first row at 2
  // + 27 = 29.
  if (m_boxes.has_default) top += m_defaultTextRect.Height() + m_nMargin;
  return CRect(left, top, left + m_nBoxSize, top + m_nBoxSize);
}

BOOL CColourPopup::PreTranslateMessage(MSG* msg) {
  // The tip control sees no mouse messages of this window unless they are relayed.
  if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(msg);
  // Takes the capture back from another window of this thread. If nobody holds it, as after
  // ReleaseCapture, it is left alone.
  if (::GetCapture() && ::GetCapture() != m_hWnd) SetCapture();
  return CWnd::PreTranslateMessage(msg);
}

void CColourPopup::OnMouseMove(UINT, CPoint point) {
  const CPoint inner(point.x - m_nMargin, point.y - m_nMargin);
  int index;
  if (m_boxes.has_custom && m_customTextRect.PtInRect(inner)) {
    index = kBoxCustom;
  } else if (m_boxes.has_default && m_defaultTextRect.PtInRect(inner)) {
    index = kBoxDefault;
  } else {
    const int y = inner.y - (m_boxes.has_default ? m_defaultTextRect.Height() : 0);
    index = m_boxes.CellIndexAt(y / m_nBoxSize, inner.x / m_nBoxSize);
    // A point on no cell leaves the last box selected, and a release there accepts that box.
    if (index < 0) return;
  }
  // Moving within one box neither repaints it nor sends the picker another message.
  if (index != m_nCurrentSel) MoveSelection(index);
}

void CColourPopup::OnLButtonUp(UINT, CPoint point) {
  Default();
  CRect window;
  GetWindowRect(&window);
  // GetWindowRect gives screen coordinates, so the point has to be converted before the test.
  ClientToScreen(&point);
  if (window.PtInRect(point)) {
    FinishChoice(ColourMsgSelEndOk);
  } else {
    Cancel();
  }
}

void CColourPopup::OnKeyDown(UINT key, UINT, UINT) {
  using Key = colour_palette::Boxes::Key;
  switch (key) {
    case VK_RETURN:
    case VK_SPACE:
      // The closing keys return at once, because the window may be gone and Default must not run
      // after that.
      FinishChoice(ColourMsgSelEndOk);
      return;
    case VK_ESCAPE:
      Cancel();
      return;
    case VK_LEFT:
      MoveSelection(m_boxes.Move(Key::kLeft, m_nCurrentSel));
      break;
    case VK_UP:
      MoveSelection(m_boxes.Move(Key::kUp, m_nCurrentSel));
      break;
    case VK_RIGHT:
      MoveSelection(m_boxes.Move(Key::kRight, m_nCurrentSel));
      break;
    case VK_DOWN:
      MoveSelection(m_boxes.Move(Key::kDown, m_nCurrentSel));
      break;
    default:
      break;
  }
  Default();
}

void CColourPopup::MoveSelection(int index) {
  // An index past the last cell counts as the custom box.
  if (index >= kColourCount) index = kBoxCustom;
  {
    CClientDC dc(this);
    if (m_nCurrentSel >= 0 || m_nCurrentSel == kBoxCustom || m_nCurrentSel == kBoxDefault) {
      const int previous = m_nCurrentSel;
      // Cleared before painting, since PaintBox draws the box equal to m_nCurrentSel as hovered
      // and the old one must lose that look.
      m_nCurrentSel = kBoxNone;
      PaintBox(&dc, previous);
    }
    m_nCurrentSel = index;
    PaintBox(&dc, index);
  }
  COLORREF shown = m_crColour;
  if (index == kBoxCustom) {
    // The custom box has no colour until the dialog is answered, so the picker is shown the
    // initial one and m_crColour stays as it was.
    shown = m_crInitialColour;
  } else if (index == kBoxDefault) {
    shown = m_crColour = CLR_DEFAULT;
  } else if (index >= 0) {
    shown = m_crColour = kColours[index].colour;
  }
  m_pParent->SendMessage(ColourMsgSelChange, shown, 0);
}

void CColourPopup::Cancel() {
  ::ReleaseCapture();
  m_crColour = m_crInitialColour;
  m_pParent->SendMessage(ColourMsgSelEndCancel, m_crInitialColour, 0);
  // While the colour dialog is open this window is its owner and has to stay; otherwise destroying
  // it is the last step, after the picker was told.
  if (!m_bChildWindowVisible) DestroyWindow();
}

void CColourPopup::FinishChoice(UINT message) {
  ::ReleaseCapture();
  if (message == ColourMsgSelEndCancel) m_crColour = m_crInitialColour;
  if (message == ColourMsgSelEndOk && m_nCurrentSel == kBoxCustom) {
    // Set before the dialog opens, so that switching to another application meanwhile does not
    // cancel the pop-up.
    m_bChildWindowVisible = TRUE;
    CColorDialog dialog(m_crInitialColour, CC_FULLOPEN | CC_ANYCOLOR, this);
    if (dialog.DoModal() == IDOK) {
      m_crColour = dialog.GetColor();
    } else {
      // Leaving the dialog without a colour cancels the whole choice, so the picker returns to its
      // initial colour.
      message = ColourMsgSelEndCancel;
      m_crColour = m_crInitialColour;
    }
    // Cleared before the test below, so the pop-up closes whichever way the dialog ended.
    m_bChildWindowVisible = FALSE;
  }
  m_pParent->SendMessage(message, m_crColour, 0);
  if (!m_bChildWindowVisible) DestroyWindow();
}

void CColourPopup::OnKillFocus(CWnd*) {
  Default();
  ::ReleaseCapture();
}

void CColourPopup::OnActivateApp(BOOL active, DWORD) {
  Default();
  // Leaving the application closes the pop-up as Escape does, unless the colour dialog is open.
  if (active) return;
  if (m_bChildWindowVisible) {
    ::ReleaseCapture();
  } else {
    Cancel();
  }
}

LRESULT CColourPopup::OnQueryNewPalette(WPARAM, LPARAM) {
  Invalidate();
  return Default();
}

LRESULT CColourPopup::OnPaletteChanged(WPARAM wparam, LPARAM) {
  const LRESULT result = Default();
  // The message names the window that changed the palette; skipping our own change avoids
  // repainting because of our own painting.
  if (reinterpret_cast<HWND>(wparam) != m_hWnd) Invalidate();
  return result;
}

void CColourPopup::OnPaint() {
  CPaintDC dc(this);
  Paint(&dc);
}

LRESULT CColourPopup::OnPrintClient(WPARAM dc, LPARAM) {
  // The sender supplies the device context here, so painting goes straight to it without
  // BeginPaint.
  Paint(CDC::FromHandle(reinterpret_cast<HDC>(dc)));
  return 0;
}

void CColourPopup::Paint(CDC* target) {
  CDC& dc = *target;
  if (m_boxes.has_default) PaintBox(&dc, kBoxDefault);
  for (int i = 0; i < kColourCount; ++i) PaintBox(&dc, i);
  if (m_boxes.has_custom) PaintBox(&dc, kBoxCustom);
  CRect client;
  GetClientRect(&client);
  // The frame comes last because the boxes fill their backgrounds and could cover it.
  dc.DrawEdge(&client, EDGE_RAISED, BF_RECT);
}

void CColourPopup::PaintTextBox(CDC* dc, int index, CRect rect) {
  // Hovering takes precedence: a box both hovered and chosen is drawn raised, not sunken.
  const bool hovered = m_nCurrentSel == index, chosen = m_nChosenColourSel == index;
  dc->FillSolidRect(&rect, ::GetSysColor(chosen && !hovered ? COLOR_3DLIGHT : COLOR_BTNFACE));
  if (index == kBoxDefault) {
    CRect frame = rect;
    frame.DeflateRect(2 * m_nMargin, 2 * m_nMargin);
    CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    // Declared after the pen so that it is undone first; a pen still selected into a device
    // context cannot be deleted.
    const ScopedSelection pen_selection(*dc, pen);
    const ScopedSelection brush(*dc, ::GetStockObject(NULL_BRUSH));
    dc->Rectangle(frame.left, frame.top, frame.right, frame.bottom);
  }
  if (hovered) {
    dc->DrawEdge(&rect, BDR_RAISEDINNER, BF_RECT);
  } else if (chosen) {
    dc->DrawEdge(&rect, BDR_SUNKENOUTER, BF_RECT);
  }
  const ScopedSelection font(*dc, m_font);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  dc->DrawText(index == kBoxDefault ? m_strDefaultText : m_strCustomText, &rect,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CColourPopup::PaintBox(CDC* dc, int index) {
  const int m = m_nMargin;
  if (index == kBoxCustom) {
    if (!m_boxes.has_custom) return;
    CRect rect = m_customTextRect;
    // Leaves a strip for the separator, whose dark and light lines take one pixel each; a margin
    // of 2 is filled exactly.
    rect.top += m;
    dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    // An etched separator above the box.
    const CRect shadow(rect.left + 2 * m, m_customTextRect.top, rect.right - 2 * m, m_customTextRect.top + 1);
    dc->FillSolidRect(&shadow, ::GetSysColor(COLOR_BTNSHADOW));
    const CRect light(shadow.left, shadow.top + 1, shadow.right, shadow.bottom + 1);
    dc->FillSolidRect(&light, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    rect.DeflateRect(1, 1);
    PaintTextBox(dc, index, rect);
    return;
  }
  if (index == kBoxDefault) {
    if (!m_boxes.has_default) return;
    CRect rect = m_defaultTextRect;
    dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    rect.DeflateRect(1, 1);
    PaintTextBox(dc, index, rect);
    return;
  }
  if (index < 0 || index >= kColourCount) return;
  const bool palette_device = (dc->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0;
  // The pop-up's own palette matters only on palette devices; others show the colours directly.
  const ScopedPalette palette(*dc, palette_device ? static_cast<HPALETTE>(m_palette) : nullptr);
  CRect rect = BoxRect(index);
  const bool hovered = m_nCurrentSel == index, chosen = m_nChosenColourSel == index;
  dc->FillSolidRect(&rect, ::GetSysColor(chosen && !hovered ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
  if (hovered) {
    dc->DrawEdge(&rect, BDR_RAISEDINNER, BF_RECT);
  } else if (chosen) {
    dc->DrawEdge(&rect, BDR_SUNKENOUTER, BF_RECT);
  }
  // A box of 18 with a margin of 2 leaves a swatch of 18 - 6 = 12 pixels; the smallest box, 11,
  // leaves 5.
  rect.DeflateRect(m + 1, m + 1);
  CBrush brush(kColours[index].colour | 0x02000000);
  CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  {
    const ScopedSelection brush_selection(*dc, brush);
    const ScopedSelection pen_selection(*dc, pen);
    dc->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
  }
}
