/*
 * Draws and runs a row of tabs with scroll and close buttons. m_tabs holds the items and the
 * selection, m_geometry the scroll position and button states, and this class joins them to a
 * window. An operation changes m_tabs first, then calls RecalcLayout, which measures the labels
 * and has the boxes worked out, then invalidates; Paint draws from those boxes. Items may be
 * inserted before the window exists: layout is skipped then and done in PreSubclassWindow.
 */
#include "torvane/controls/tabs/custom_tab_ctrl.h"

#include <algorithm>
#include <memory>

#include "platform/ui/control_bar.h"

using custom_tab::kButtonClose;
using custom_tab::kButtonFirst;
using custom_tab::kButtonLast;
using custom_tab::kButtonNext;
using custom_tab::kButtonNormal;
using custom_tab::kButtonPressed;
using custom_tab::kButtonPrevious;
using custom_tab::TabButton;
using custom_tab::TabItem;

namespace {

constexpr WCHAR kClassName[] = L"CCustomTabCtrl";
// The label edit's control id, by which the message map routes its EN_UPDATE to OnEditUpdate.
constexpr UINT kEditId = 1;

// Six 8 x 7 cells: first, previous, next, last, close, solid. A 0 bit is ink.
constexpr BYTE kGlyphBits[7][6] = {
    {0xBD, 0xFB, 0xDF, 0xBD, 0x3C, 0x00}, {0xB9, 0xF3, 0xCF, 0x9D, 0x99, 0x00}, {0xB1, 0xE3, 0xC7, 0x8D, 0xC3, 0x00},
    {0xA3, 0xC7, 0xE3, 0xC5, 0xE7, 0x00}, {0xB1, 0xE3, 0xC7, 0x8D, 0xC3, 0x00}, {0xB9, 0xF3, 0xCF, 0x9D, 0x99, 0x00},
    {0xBD, 0xFB, 0xDF, 0xBD, 0x3C, 0x00},
};

// The constructor calls this for each control, so a class that is already registered is left as it
// is. CS_DBLCLKS is needed for the double-click handlers, as Windows sends those messages only to
// classes with this style.
void RegisterTabClass() {
  WNDCLASSW existing{};
  if (::GetClassInfoW(::GetModuleHandleW(nullptr), kClassName, &existing)) return;
  WNDCLASSW window_class{};
  window_class.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = ::DefWindowProcW;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<const WCHAR*>(IDC_ARROW));
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kClassName;
  ::RegisterClassW(&window_class);
}

LOGFONTW DefaultTabFont() {
  LOGFONTW font{};
  font.lfHeight = 14;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_STROKE_PRECIS;
  font.lfClipPrecision = CLIP_CHARACTER_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  ::lstrcpynW(font.lfFaceName, L"Arial", LF_FACESIZE);
  return font;
}

RECT ToRect(const custom_tab::Box& box) { return {box.left, box.top, box.right, box.bottom}; }

}  // namespace

BEGIN_MESSAGE_MAP(CCustomTabCtrl, CWnd)
  ON_WM_PAINT()
  ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_MESSAGE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_THEMECHANGED, OnThemeChanged)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
  ON_EN_UPDATE(kEditId, OnEditUpdate)
END_MESSAGE_MAP()

CCustomTabCtrl::CCustomTabCtrl() {
  RegisterTabClass();
  SetTabFonts(DefaultTabFont());
  // 48 bits a row: whole 16-bit words, as monochrome bitmaps want their rows.
  m_bmpGlyphs.Attach(::CreateBitmap(48, 7, 1, 1, kGlyphBits));
}

CCustomTabCtrl::~CCustomTabCtrl() {
  if (m_alive) *m_alive = false;
  if (m_hCursorMove) ::DestroyCursor(m_hCursorMove);
  if (m_hCursorCopy) ::DestroyCursor(m_hCursorCopy);
}

// An unusable font is replaced by the default one. The selected font is made from what
// m_fontNormal really holds, so both match after the fallback too. Nothing is laid out here: new
// label widths count from the next RecalcLayout.
void CCustomTabCtrl::SetTabFonts(const LOGFONTW& font) {
  m_fontNormal.DeleteObject();
  m_fontSelected.DeleteObject();
  if (!m_fontNormal.CreateFontIndirect(&font)) {
    const LOGFONTW fallback = DefaultTabFont();
    m_fontNormal.CreateFontIndirect(&fallback);
  }
  LOGFONTW selected{};
  m_fontNormal.GetLogFont(&selected);
  m_fontSelected.CreateFontIndirect(&selected);
}

// The control owns both cursors from here on and destroys them when they are replaced or when it
// is destroyed itself. A handle it already holds must not be passed again, as it is destroyed
// before it is stored.
void CCustomTabCtrl::SetDragCursors(HCURSOR move, HCURSOR copy) {
  if (m_hCursorMove) ::DestroyCursor(m_hCursorMove);
  if (m_hCursorCopy) ::DestroyCursor(m_hCursorCopy);
  m_hCursorMove = move;
  m_hCursorCopy = copy;
}

// The window exists now, so what the constructor could not do follows: button images, style and
// the first real layout. WS_CLIPCHILDREN keeps Paint from drawing over the label edit.
void CCustomTabCtrl::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  OnThemeChanged(0, 0);
  ModifyStyle(0, WS_CLIPCHILDREN);
  RecalcLayout(custom_tab::TabLayoutFit, m_tabs.selection);
}

CString CCustomTabCtrl::GetItemText(int index) const {
  return m_tabs.Valid(index) ? CString(m_tabs.items[static_cast<size_t>(index)].text) : CString();
}

LPARAM CCustomTabCtrl::GetItemData(int index) const {
  return m_tabs.Valid(index) ? static_cast<LPARAM>(m_tabs.items[static_cast<size_t>(index)].data) : 0;
}

BOOL CCustomTabCtrl::IsItemHighlighted(int index) const {
  return m_tabs.Valid(index) && m_tabs.items[static_cast<size_t>(index)].highlighted;
}

CRect CCustomTabCtrl::GetItemRect(int index) const {
  if (!m_tabs.Valid(index)) return CRect();
  const RECT rect = ToRect(m_tabs.items[static_cast<size_t>(index)].tab);
  return CRect(rect.left, rect.top, rect.right, rect.bottom);
}

CRect CCustomTabCtrl::GetButtonRect(TabButton button) const {
  const RECT rect = ToRect(m_geometry.ButtonRect(button));
  return CRect(rect.left, rect.top, rect.right, rect.bottom);
}

// Operations.

int CCustomTabCtrl::InsertItem(int index, const WCHAR* text, LPARAM data) {
  const int result = m_tabs.Insert(index, CString(text ? text : L"").str(), data);
  if (result < 0) return result;
  RecalcLayout(custom_tab::TabLayoutFit, m_tabs.selection);
  if (m_hWnd) Invalidate(FALSE);
  return result;
}

int CCustomTabCtrl::DeleteItem(int index) {
  const int result = m_tabs.Delete(index);
  if (result < 0) return result;
  RecalcLayout(custom_tab::TabLayoutFit, m_tabs.selection);
  if (m_hWnd) Invalidate(FALSE);
  return 0;
}

// A click leaves first_visible to the EnsureVisible layout, while a selection made by code first
// sets it to the tab's own index and lets the Fit layout start from there. HighlightItem's result
// is not passed on: after a valid index the answer is 0.
int CCustomTabCtrl::SetCurSel(int index, BOOL by_mouse, BOOL ctrl) {
  if (m_tabs.Select(index) < 0) return custom_tab::TabErrBadIndex;
  if (by_mouse) {
    RecalcLayout(custom_tab::TabLayoutEnsureVisible, m_tabs.selection);
  } else {
    m_geometry.first_visible = index;
    RecalcLayout(custom_tab::TabLayoutFit, m_tabs.selection);
  }
  if (m_hWnd) Invalidate(FALSE);
  HighlightItem(index, by_mouse, ctrl);
  return 0;
}

int CCustomTabCtrl::HighlightItem(int index, BOOL by_mouse, BOOL ctrl) {
  bool done_early = false;
  const int result = m_tabs.Highlight(index, by_mouse, ctrl, Styles(), &done_early);
  if (result < 0) return result;
  if (!done_early && by_mouse) RecalcLayout(custom_tab::TabLayoutEnsureVisible, index);
  if (m_hWnd) Invalidate(FALSE);
  return 0;
}

int CCustomTabCtrl::MoveItem(int from, int to) {
  const int result = m_tabs.Move(from, to);
  // The target is a gap between tabs: moving tab 2 to 2 or to 3 leaves it where it is. Such a move
  // needs no layout and is not reported to the parent.
  if (result < 0 || (result == from && (to == from || to == from + 1))) return result;
  RecalcLayout(custom_tab::TabLayoutEnsureVisible, result);
  if (m_hWnd) Invalidate(FALSE);
  NotifyParent(m_tabs.selection, TabNotifyItemMoved);
  return result;
}

int CCustomTabCtrl::CopyItem(int from, int to) {
  if (!m_tabs.Valid(from) || to < 0 || to > m_tabs.Count()) return custom_tab::TabErrBadIndex;
  const std::u16string label = m_tabs.CopyLabel(from);
  const int result = InsertItem(to, reinterpret_cast<const WCHAR*>(label.c_str()),
                                static_cast<LPARAM>(m_tabs.items[static_cast<size_t>(from)].data));
  if (result >= 0) {
    // The copy is selected before the parent hears of it, so a handler finds the new selection in
    // place.
    SetCurSel(result);
    NotifyParent(result, TabNotifyItemCopied);
  } else if (result == custom_tab::TabErrNoMemory) {
    NotifyParent(-1, NM_OUTOFMEMORY);
  }
  return result;
}

int CCustomTabCtrl::FindItemByData(LPARAM data) const {
  for (int i = 0; i < m_tabs.Count(); ++i) {
    if (m_tabs.items[static_cast<size_t>(i)].data == data) return i;
  }
  return -1;
}

// The record lives on the stack for the length of the SendMessage call, so a parent that needs it
// later must copy it. An item that is not valid, such as the -1 sent with NM_OUTOFMEMORY, leaves
// the tab's fields at zero. The result is the parent's answer, or 0 without a parent.
LRESULT CCustomTabCtrl::NotifyParent(int item, int code, CPoint point) {
  TabNotifyRecord record{};
  record.hdr.hwndFrom = m_hWnd;
  record.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  record.hdr.code = static_cast<UINT>(code);
  record.iItem = item;
  record.ptHit = point;
  if (m_tabs.Valid(item)) {
    const TabItem& tab = m_tabs.items[static_cast<size_t>(item)];
    // Longer labels are cut. copy_n writes no end mark; the zeroed record provides it, so pszText
    // must be longer than kMaxLabel.
    const size_t length = std::min(tab.text.size(), custom_tab::kMaxLabel);
    std::copy_n(tab.text.data(), length, record.pszText);
    record.lParam = static_cast<LPARAM>(tab.data);
    record.rectText = ToRect(tab.text_box);
    record.fSelected = tab.selected;
    record.fHighlighted = tab.highlighted;
  }
  const HWND parent = ::GetParent(m_hWnd);
  if (!parent) return 0;
  return ::SendMessageW(parent, WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
}

// Layout.

std::vector<int> CCustomTabCtrl::MeasureLabels() const {
  std::vector<int> widths;
  widths.reserve(static_cast<size_t>(m_tabs.Count()));
  CClientDC dc(HWND_DESKTOP);
  // Widths are taken in the selected font for selected and other tabs alike, so a change of
  // selection does not alter them. The result has one entry per item, in item order, and a failed
  // measurement counts as 0.
  ScopedSelection font(dc, m_fontSelected);
  for (const TabItem& tab : m_tabs.items) {
    RECT rect{0, 0, 0, 0};
    const int drawn = ::DrawTextW(dc, reinterpret_cast<const WCHAR*>(tab.text.c_str()),
                                  static_cast<int>(tab.text.size()), &rect, DT_CALCRECT | DT_SINGLELINE);
    widths.push_back(drawn > 0 ? rect.right - rect.left : 0);
  }
  return widths;
}

void CCustomTabCtrl::RecalcLayout(int mode, int index) {
  // Without a window there is no client area to fit into; PreSubclassWindow calls again later.
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  m_geometry.width = client.Width();
  m_geometry.height = client.Height();
  m_geometry.styles = Styles();
  m_geometry.RecalcLayout(m_tabs, MeasureLabels(), mode, index);
  if (mode == custom_tab::TabLayoutEditing) PlaceLabelEdit(index);
}

void CCustomTabCtrl::PlaceLabelEdit(int index) {
  if (!m_ctrlEdit.m_hWnd || !m_tabs.Valid(index)) return;
  CRect client;
  GetClientRect(&client);
  // While the text box runs past the client area, each round scrolls on by one tab, lays out anew
  // and reads the box again. Once first_visible has reached the selection, the edit is cut off at
  // the right edge instead.
  for (;;) {
    const TabItem& tab = m_tabs.items[static_cast<size_t>(index)];
    CClientDC dc(this);
    RECT measured{0, 0, 0, 0};
    {
      const ScopedSelection font(dc, m_fontSelected);
      CString probe(tab.text);
      // Only the height of the result is used; the added letter gives an empty label a height too.
      probe += L"X";
      dc.DrawText(probe, &measured, DT_CALCRECT | DT_SINGLELINE);
    }
    const int f = measured.bottom - measured.top;
    RECT rect = ToRect(tab.text_box);
    if (f < rect.bottom - rect.top) {
      rect.top += (rect.bottom - rect.top - f) / 2;
      rect.bottom -= (rect.bottom - rect.top - f) / 2;
    }
    rect.left += 2;
    if (rect.right > client.right) {
      if (m_geometry.first_visible < m_tabs.selection) {
        ++m_geometry.first_visible;
        m_geometry.RecalcLayout(m_tabs, MeasureLabels(), custom_tab::TabLayoutRecompute, index);
        continue;
      }
      rect.right = client.right;
    }
    m_ctrlEdit.MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    return;
  }
}

void CCustomTabCtrl::OnSize(UINT, int width, int height) {
  Default();
  // A minimised window reports a zero size; the last layout is kept then.
  if (width > 0 && height > 0) RecalcLayout(custom_tab::TabLayoutFit, m_tabs.selection);
}

// Takes a strip as high as the control off the frame's free rectangle and leaves the rest to
// whoever is asked next. With a free area down to 600 and a height of 24, a control at the bottom
// is placed at 576 and free.bottom becomes 576.
LRESULT CCustomTabCtrl::OnSizeParent(WPARAM, LPARAM lparam) {
  auto* layout = reinterpret_cast<ui::SizeParentParams*>(lparam);
  CRect window;
  GetWindowRect(&window);
  const int height = window.Height();
  RECT& free = layout->rect;
  if (Styles() & TabsOnTop) {
    MoveWindow(free.left, free.top, free.right - free.left, height, TRUE);
    free.top += height;
  } else {
    MoveWindow(free.left, free.bottom - height, free.right - free.left, height, TRUE);
    free.bottom -= height;
  }
  return 0;
}

LRESULT CCustomTabCtrl::OnThemeChanged(WPARAM, LPARAM) {
  // The spin control's images when the style has them; the classic look otherwise.
  m_images.reset();
  auto images = std::make_unique<TabButtonImages>();
  std::copy(std::begin(m_rgbArrow), std::end(m_rgbArrow), images->arrows);
  CCustomTabThemeUtil theme;
  // The theme must open before its images are read. If either step fails, a null pointer selects
  // the classic buttons.
  const bool themed = theme.OpenTheme(m_hWnd) && ReadTabButtonImages(theme, images.get());
  SetButtonImages(themed ? std::move(images) : nullptr);
  return 0;
}

void CCustomTabCtrl::SetButtonImages(std::unique_ptr<TabButtonImages> images) {
  m_images = std::move(images);
  for (int state = 0; state < 4; ++state) {
    m_rgbArrow[state] = m_images ? m_images->arrows[state] : ::GetSysColor(COLOR_BTNTEXT);
  }
  if (m_hWnd) Invalidate(FALSE);
}

// Painting.

void CCustomTabCtrl::DrawGlyph(CDC& dc, CPoint at, int cell, COLORREF colour) {
  CBitmap cell_bitmap;
  if (!cell_bitmap.Attach(::CreateCompatibleBitmap(dc, 8, 7))) return;
  CMemDC mono(dc, m_bmpGlyphs), colour_dc(dc, cell_bitmap);
  if (!mono.m_hDC || !colour_dc.m_hDC) return;
  // Ink (0 bits) takes the arrow colour, the background white.
  colour_dc.SetTextColor(colour);
  colour_dc.SetBkColor(RGB(255, 255, 255));
  // Blitting from monochrome to colour turns 0 bits into the text colour and 1 bits into the
  // background colour, which gives a coloured glyph on white.
  colour_dc.BitBlt(0, 0, 8, 7, &mono, cell * 8, 0, SRCCOPY);
  const COLORREF old_bk = dc.SetBkColor(RGB(255, 255, 255));
  const COLORREF old_text = dc.SetTextColor(RGB(0, 0, 0));
  // XOR, AND, XOR draws the ink and leaves the ground alone. Ink pixels are set to 0 by the mask
  // and then take the glyph's colour; elsewhere the destination is XORed with white twice and
  // comes back unchanged. The mask needs black text on white, hence the colours set above.
  dc.BitBlt(at.x, at.y, 8, 7, &colour_dc, 0, 0, SRCINVERT);
  dc.BitBlt(at.x, at.y, 8, 7, &mono, cell * 8, 0, SRCAND);
  dc.BitBlt(at.x, at.y, 8, 7, &colour_dc, 0, 0, SRCINVERT);
  dc.SetBkColor(old_bk);
  dc.SetTextColor(old_text);
}

void CCustomTabCtrl::DrawButton(CDC& dc, TabButton button, int glyph_cell) {
  const int state = m_geometry.buttons[button];
  // State 0 means that the button is not shown, so image and colour indexes start at state - 1.
  if (!state) return;
  RECT rect = ToRect(m_geometry.ButtonRect(button));
  // Worked out before the classic branch widens rect, so the glyph does not move. A button from 10
  // to 28 puts the 8-pixel glyph at 10 + (18 - 8) / 2 = 15.
  const CPoint glyph(rect.left + (rect.right - rect.left - 8) / 2, rect.top + (rect.bottom - rect.top - 7) / 2);
  if (m_images) {
    const TabButtonImage& image = button == kButtonNext || button == kButtonLast ? m_images->right : m_images->left;
    DrawThemedButton(dc, image.margins, rect, image.bitmap, image.side_by_side, state - 1);
  } else {
    if (button == kButtonNext) rect.left -= 1;
    ::DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (state == kButtonPressed ? DFCS_PUSHED : 0));
  }
  DrawGlyph(dc, glyph, glyph_cell, m_rgbArrow[std::clamp(state - 1, 0, 3)]);
}

void CCustomTabCtrl::DrawTab(CDC& dc, const TabItem& tab) {
  const bool on_top = (Styles() & TabsOnTop) != 0;
  const bool lit = tab.selected || tab.highlighted;
  const COLORREF background = ::GetSysColor(lit ? COLOR_WINDOW : COLOR_BTNFACE);
  const COLORREF text = ::GetSysColor(lit ? COLOR_WINDOWTEXT : COLOR_BTNTEXT);
  // Both pens are declared before the selection that uses them, so they are destroyed after it has
  // ended.
  CPen dark(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT));
  CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));

  POINT polygon[6];
  for (size_t i = 0; i < 6; ++i) polygon[i] = {tab.polygon[i].x, tab.polygon[i].y};
  CRgn region;
  region.Attach(::CreatePolygonRgn(polygon, 6, WINDING));
  CBrush fill(background);
  if (region.GetSafeHandle()) dc.FillRgn(&region, &fill);

  const int l = tab.tab.left, t = tab.tab.top, r = tab.tab.right, b = tab.tab.bottom;
  // A slanted side is half as wide as the tab is high. With l 0, t 0, r 80, b 20 a tab on top runs
  // through (0,20), (10,0), (70,0) and (80,20).
  const int m = (b - t) / 2;
  const ScopedSelection pen(dc, dark);  // switched to shadow and back on the way
  if (tab.shape == custom_tab::TabShapeFull || tab.shape == custom_tab::TabShapeOverlapped) {
    const POINT p0 = on_top ? POINT{l, b} : POINT{l, t};
    const POINT p1 = on_top ? POINT{l + m, t} : POINT{l + m, b};
    const POINT p2 = on_top ? POINT{r - m, t} : POINT{r - m, b};
    const POINT p3 = on_top ? POINT{r, b} : POINT{r, t};
    dc.MoveTo(p0.x, p0.y);
    dc.LineTo(p1.x, p1.y);
    if (!on_top) dc.SelectObject(&shadow);
    dc.LineTo(p2.x, p2.y);
    dc.SelectObject(&shadow);
    if (!tab.selected) {
      dc.MoveTo(p2.x - 1, p2.y);
      dc.LineTo(p3.x - 1, p3.y);
    }
    dc.SelectObject(&dark);
    dc.MoveTo(p2.x, p2.y);
    dc.LineTo(p3.x, p3.y);

    RECT label{l + (b - t) / 2, t + 2, r - (b - t) / 2, b - 1};
    const ScopedSelection font(dc, lit ? m_fontSelected : m_fontNormal);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(text);
    dc.DrawText(CString(tab.text), &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else if (tab.shape != custom_tab::TabShapeHidden) {
    // Other visible shapes show just one slope, running in the same direction as the right side of
    // a full tab, and no label.
    const POINT p0 = on_top ? POINT{l, t} : POINT{l, b};
    const POINT p1 = on_top ? POINT{l + m, b} : POINT{l + m, t};
    dc.MoveTo(p0.x, p0.y);
    dc.LineTo(p1.x, p1.y);
    if (!tab.selected) {
      dc.SelectObject(&shadow);
      dc.MoveTo(p0.x - 1, p0.y);
      dc.LineTo(p1.x - 1, p1.y);
    }
  }
}

void CCustomTabCtrl::OnPaint() {
  CPaintDC paint(this);
  Paint(paint);
}

LRESULT CCustomTabCtrl::OnPrintClient(WPARAM dc, LPARAM) {
  Paint(*CDC::FromHandle(reinterpret_cast<HDC>(dc)));
  return 0;
}

void CCustomTabCtrl::Paint(CDC& paint) {
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  CMemDC dc(&paint, client);
  if (!dc.HoldsBitmap()) return;  // a frame that cannot be drawn is skipped
  const int w = client.Width(), h = client.Height();
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  CPen frame_pen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
  const int area = m_geometry.TabAreaStart();

  if (m_geometry.buttons[kButtonClose] || m_geometry.buttons[kButtonPrevious]) {
    const ScopedSelection pen(dc, frame_pen);
    const ScopedSelection brush(dc, ::GetStockObject(WHITE_BRUSH));
    dc.Rectangle(0, 1, area, h);
  }
  DrawButton(dc, kButtonClose, 4);
  DrawButton(dc, kButtonFirst, 0);
  DrawButton(dc, kButtonPrevious, 1);
  DrawButton(dc, kButtonNext, 2);
  DrawButton(dc, kButtonLast, 3);

  for (const TabItem& tab : m_tabs.items) {
    // The selected tab is left for last, so that it lies over the slopes of its neighbours.
    if (tab.shape != custom_tab::TabShapeHidden && !tab.selected) DrawTab(dc, tab);
  }
  const TabItem* selected =
      m_tabs.Valid(m_tabs.selection) ? &m_tabs.items[static_cast<size_t>(m_tabs.selection)] : nullptr;
  if (selected && selected->shape != custom_tab::TabShapeHidden) DrawTab(dc, *selected);

  const ScopedSelection pen(dc, frame_pen);
  const int y = (Styles() & TabsOnTop) ? h - 1 : 1;
  // The line is left open along the selected tab, so that the tab joins the area beyond it;
  // without a visible selection it runs through.
  if (selected && selected->shape != custom_tab::TabShapeHidden) {
    dc.MoveTo(area, y);
    dc.LineTo(selected->tab.left, y);
    dc.MoveTo(selected->tab.right, y);
    dc.LineTo(w, y);
  } else {
    dc.MoveTo(area, y);
    dc.LineTo(w, y);
  }
  const HCURSOR cursor = ::GetCursor();
  // The drop mark shows during a drag, recognised by one of the control's own cursors being in
  // use. The count is checked because back() below needs an item.
  if (m_nPressedPart >= 0 && m_nDropTarget >= 0 && cursor && (cursor == m_hCursorMove || cursor == m_hCursorCopy) &&
      m_tabs.Count() > 0) {
    const int quarter = h / 4;
    // A target equal to the count means behind the last tab. The 3 centres the 7-pixel mark: with
    // h 24 and a text box starting at 100, x is 100 - 6 - 3 = 91 and the tip lies at 94.
    int x = m_nDropTarget >= m_tabs.Count()
                ? m_tabs.items.back().text_box.right + quarter - 3
                : m_tabs.items[static_cast<size_t>(m_nDropTarget)].text_box.left - quarter - 3;
    x = std::min(x, w - 7);
    // LineTo leaves out its end point, so the rows are 7, 5, 3 and 1 pixels wide and form an arrow
    // pointing down. The limit of w - 7 keeps the widest row from passing the right edge.
    for (int row = 0; row < 4; ++row) {
      dc.MoveTo(x + row, 1 + row);
      dc.LineTo(x + 7 - row, 1 + row);
    }
  }
}
