/*
 * Paints a button whose look is held in plain fields, which the setters change before asking for a
 * repaint. DrawItem works from back to front, and the horizontal positions returned by the bitmap,
 * mark and caption steps tell the later steps where to start. The mouse handlers update the hover,
 * drop-part and check fields around the button's default handling, so a click handler in the
 * parent sees the new state. All instances share the gradient function and the table of groups,
 * which the first button loads and the last one releases.
 */
#include "torvane/controls/small/foo_button.h"

#include "platform/ui/win_app.h"

#include <algorithm>

int CExtFooButton::s_instances = 0;
HMODULE CExtFooButton::s_msimg32 = nullptr;
CExtFooButton::GradientFillFn CExtFooButton::s_gradientFill = nullptr;
std::map<CString, std::vector<HWND>> CExtFooButton::s_groups;

namespace {

constexpr int kDropPartWidth = 18;  // a press in the rightmost pixels presses the drop-down part
constexpr COLORREF kLinkColour = 0xE00000;
constexpr int kArrowGap = 4;     // between a label and the drop-down arrow beside it
constexpr int kArrowWidth = 6;
constexpr int kArrowInset = 10;  // an arrow at the right edge starts this far from it

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
}

}  // namespace

BEGIN_MESSAGE_MAP(CExtFooButton, CButton)
  ON_WM_ERASEBKGND()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CExtFooButton::CExtFooButton() : m_crText(::GetSysColor(COLOR_BTNTEXT)) {
  // When the library or its GradientFill cannot be loaded, s_gradientFill stays null and
  // DrawGradient paints bands instead.
  if (s_instances++ == 0) {
    s_msimg32 = ::LoadLibraryW(L"msimg32.dll");
    if (s_msimg32)
      s_gradientFill = reinterpret_cast<GradientFillFn>(reinterpret_cast<void*>(::GetProcAddress(s_msimg32, "GradientFill")));
  }
}

CExtFooButton::~CExtFooButton() {
  if (--s_instances == 0) {
    // The groups go with the last button, so buttons created later have to be registered again.
    s_groups.clear();
    if (s_msimg32) ::FreeLibrary(s_msimg32);
    s_msimg32 = nullptr;
    s_gradientFill = nullptr;
  }
}

void CExtFooButton::Changed() {
  if (m_hWnd) Invalidate(TRUE);
}

// Also resets the arrow, face, link and check fields, so set those after the kind.
void CExtFooButton::SetKind(int kind) {
  m_nKind = kind;
  // Kind 5 splits off a drop-down part; 1 and 3 are framed push buttons; 9 and 10 marks; the rest flat.
  m_bArrowMark = 0;
  m_bSplitMenu = kind == 5;
  m_bNoFace = 0;
  // Of all kinds only 2, 7 and 8 set m_bFlat; 9 and 10 get no face because DrawItem skips DrawFace
  // for marks.
  m_bFlat = kind == 2 || kind == 7 || kind == 8;
  m_bLinkLook = 0;
  m_bCheckState = 0;
  Changed();
}

void CExtFooButton::SetTextLayout(BOOL show_text, BOOL centre, BOOL multi_line) {
  m_bShowText = show_text ? 1 : 0;
  m_bCentreText = centre ? 1 : 0;
  m_bMultiLine = multi_line ? 1 : 0;
  Changed();
}

void CExtFooButton::SetTextColour(COLORREF colour) {
  m_crText = colour;
  Changed();
}

void CExtFooButton::SetFocusStyle(int style) {
  m_nFocusStyle = style;
  Changed();
}

void CExtFooButton::SetBitmap(int resource_id, COLORREF mask_colour) {
  m_nBitmapId = resource_id;
  m_crMask = mask_colour;
  Changed();
}

void CExtFooButton::SetCheckState(BYTE state) {
  if (!IsToggle()) return;
  m_bCheckState = state;
  Changed();
  // Only switching on affects the group; switching a button off leaves the others alone.
  if (m_bCheckState != 1 || m_strGroupName.IsEmpty()) return;
  auto group = s_groups.find(m_strGroupName);
  if (group == s_groups.end()) return;
  for (HWND other : group->second) {
    if (other == m_hWnd || !::IsWindow(other)) continue;
    auto* button = dynamic_cast<CExtFooButton*>(CWnd::FromHandlePermanent(other));
    // The nested call passes 0 and returns at the test for state 1 above, so the recursion goes
    // one level deep.
    if (button && button->m_bCheckState == 1) button->SetCheckState(0);
  }
}

void CExtFooButton::PreSubclassWindow() {
  // The low four bits hold the button type, where 0 is a plain push button. They must be read
  // before the next line overwrites them with BS_OWNERDRAW.
  if (GetStyle() & 0x0F) m_bIsDefault = 1;
  ModifyStyle(0x0F, BS_OWNERDRAW, SWP_FRAMECHANGED);
}

BOOL CExtFooButton::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  ::FillRect(*dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  return static_cast<BOOL>(Default());
}

void CExtFooButton::OnSetFocus(CWnd*) {
  Invalidate();
  Default();
}

void CExtFooButton::OnKillFocus(CWnd*) {
  Invalidate();
  Default();
}

void CExtFooButton::OnLButtonDown(UINT, CPoint point) {
  m_bDropPressed = 0;
  if (m_bSplitMenu) {
    CRect client;
    GetClientRect(&client);
    // In a button 100 wide, presses from x = 82 to 99 hit the drop-down part. The flag is set
    // before Default, which repaints the button as pressed.
    if (point.x >= client.right - kDropPartWidth && client.PtInRect(point)) m_bDropPressed = 1;
  }
  Default();
}

void CExtFooButton::OnLButtonUp(UINT, CPoint point) {
  if (IsToggle()) {
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
      // Kind 10 and grouped buttons can only be switched on by a click, while the others flip
      // between 0 and 1. This comes before Default, which notifies the parent, so its handler
      // reads the new state.
      SetCheckState(m_nKind == 10 || !m_strGroupName.IsEmpty() ? 1 : static_cast<BYTE>(1 - m_bCheckState));
    }
  }
  Default();
  // Cleared only after Default, so that the parent's click handler can still tell which part was
  // pressed.
  m_bDropPressed = 0;
  Invalidate();
}

void CExtFooButton::OnMouseMove(UINT, CPoint) {
  if (m_bFlat && !m_nHover) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, HOVER_DEFAULT};
    // Windows reports one leave per request, so each entry asks again. If the request fails,
    // m_nHover stays 0 and the next move retries.
    m_nHover = ::TrackMouseEvent(&track);
    Invalidate();
  }
  Default();
}

void CExtFooButton::OnMouseLeave() {
  m_nHover = 0;
  m_bDropPressed = 0;
  Invalidate();
}

BOOL CExtFooButton::OnSetCursor(CWnd*, UINT, UINT) {
  if (m_bLinkLook) ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<const WCHAR*>(IDC_HAND)));
  return FALSE;
}

void CExtFooButton::DrawItem(LPDRAWITEMSTRUCT item) {
  HDC dc = item->hDC;
  const RECT rect = item->rcItem;
  const UINT state = item->itemState;
  CRect client;
  GetClientRect(&client);
  if (!IsMark()) DrawFace(dc, rect, state);
  // A return of 0 means that no bitmap was drawn; otherwise it is the bitmap's right edge.
  int text_left = DrawBitmap(dc, client, state);
  if (IsMark()) text_left = DrawMark(dc, rect, text_left, state);
  // DrawCaption leaves this untouched when it draws no text; DrawArrow then limits the position to
  // its place at the right edge.
  int label_right = client.right;
  const int caption_right = DrawCaption(dc, client, text_left, state, &label_right);
  DrawArrow(dc, client, state, label_right);
  if (!m_bNoFace && !m_bFlat && m_nFocusStyle != 0 && (state & ODS_FOCUS)) {
    RECT focus{text_left + 4, client.top + 4, caption_right - 4, client.bottom - 4};
    ::DrawFocusRect(dc, &focus);
  }
  DrawDefaultFrame(dc, rect, state);
}

void CExtFooButton::DrawFace(HDC dc, const RECT& rect, UINT state) {
  if (m_bNoFace || m_bLinkLook) return;
  CDC* cdc = CDC::FromHandle(dc);
  // A flat button shows nothing until the mouse is over it, then a thin edge whose two colours
  // swap while it is pressed. If it is checked or has a gradient, it takes the framed path below.
  if (m_bFlat && m_bCheckState == 0 && !m_bGradientFace) {
    if (!m_nHover) return;
    CRect client;
    GetClientRect(&client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    const bool down = state & ODS_SELECTED;
    cdc->Draw3dRect(&client, ::GetSysColor(down ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
                    ::GetSysColor(down ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
    if (m_bSplitMenu && m_bDropPressed) DrawDropPart(dc, rect);
    return;
  }
  UINT look = DFCS_BUTTONPUSH;
  if (m_bCheckState == 1) {
    look |= DFCS_CHECKED;
  } else if ((state & ODS_SELECTED) && !m_bSplitMenu) {
    look |= DFCS_PUSHED;
  }
  if (state & ODS_DISABLED) look |= DFCS_INACTIVE;
  RECT face = rect;
  ::DrawFrameControl(dc, &face, DFC_BUTTON, look);
  // The gradient stays inside the frame's edges. COLORREF keeps blue in the high byte, so 0xD8C8C8
  // is red C8, green C8 and blue D8.
  if (m_bGradientFace)
    DrawGradient(dc, RECT{rect.left + 1, rect.top + 1, rect.right - 2, rect.bottom - 2},
                 m_nHover ? RGB(0xDC, 0xDC, 0xDC) : 0xD8C8C8);
  if (m_bSplitMenu && m_bDropPressed) DrawDropPart(dc, rect);
}

void CExtFooButton::DrawDropPart(HDC dc, const RECT& rect) {
  RECT part{rect.right - 14, rect.top, rect.right, rect.bottom - 1};
  ::DrawFrameControl(dc, &part, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_CHECKED);
}

void CExtFooButton::DrawGradient(HDC dc, const RECT& rect, COLORREF colour) {
  if (s_gradientFill) {
    // Vertex channels have 16 bits with the 8-bit value in the high byte, so C8 becomes C800. The
    // fill runs from near white at the top to the colour at the bottom.
    TRIVERTEX vertices[2] = {{rect.left, rect.top, 0xFF00, 0xFF00, 0xFF00, 0},
                             {rect.right, rect.bottom, static_cast<COLOR16>(GetRValue(colour) << 8),
                              static_cast<COLOR16>(GetGValue(colour) << 8), static_cast<COLOR16>(GetBValue(colour) << 8),
                              0}};
    GRADIENT_RECT mesh{0, 1};
    s_gradientFill(dc, vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
    return;
  }
  // Each band ends where the next begins, so there are no gaps. On a low button many bands are
  // empty: at height 20 a step is about 0.08 pixel, and some 13 bands pass before one covers a
  // row.
  const double step = (rect.bottom - rect.top) / 255.0;
  for (int i = 0; i < 255; ++i) {
    // For a channel of 200 this runs from 255 at i = 0 to 201 at i = 254.
    auto channel = [i](int c) { return static_cast<int>(255 + i * (c - 255) / 255); };
    RECT band{rect.left, rect.top + static_cast<int>(step * i), rect.right, rect.top + static_cast<int>(step * (i + 1))};
    CBrush brush(RGB(channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour))));
    if (!brush.m_hObject) continue;
    ::FillRect(dc, &band, brush);
  }
}

int CExtFooButton::DrawBitmap(HDC dc, const RECT& client, UINT state) {
  CBitmap bitmap;
  if (m_nBitmapId) {
    // The resource takes precedence over the file, and either one is loaded anew at each paint.
    bitmap.Attach(::LoadBitmapW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(m_nBitmapId)));
  } else if (!m_strBitmapFile.IsEmpty()) {
    bitmap.Attach(::LoadImageW(nullptr, m_strBitmapFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  }
  BITMAP form{};
  if (!bitmap.m_hObject || !bitmap.GetBitmap(&form)) return 0;
  const int width = form.bmWidth, height = form.bmHeight;
  // Beside text or a mark the bitmap starts 5 pixels in; alone it is centred, so one 16 wide in a
  // client 100 wide starts at 42.
  int x = m_bShowText || IsMark() ? client.left + 5 : (client.right - width) / 2;
  int y = (client.bottom - height) / 2;
  if (!IsMark() && !m_bNoFace && !m_bLinkLook && !m_bDropPressed && (state & ODS_SELECTED)) ++x, ++y;
  CDC source;
  source.CreateCompatibleDC(CDC::FromHandle(dc));
  ScopedSelection source_bitmap(source, bitmap);
  if (state & ODS_DISABLED) {
    // Embossed: a mono copy painted in highlight one pixel down-right, then in shadow.
    CDC mono;
    mono.CreateCompatibleDC(CDC::FromHandle(dc));
    CBitmap mono_bitmap;
    mono_bitmap.Attach(::CreateBitmap(width, height, 1, 1, nullptr));
    // Copying from colour to mono turns pixels of the source's background colour white and the
    // rest black. Setting that colour to m_crMask thus separates the picture from its surround.
    ScopedSelection mono_selected(mono, mono_bitmap);
    ::SetBkColor(source, m_crMask);
    ::BitBlt(mono, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // A mono source is expanded with the target's text and background colours, so these must be
    // pure black and white for the raster operation; the old ones are restored below.
    const COLORREF text = ::SetTextColor(dc, RGB(0, 0, 0)), back = ::SetBkColor(dc, RGB(255, 255, 255));
    for (auto [dx, colour] : {std::pair{1, COLOR_BTNHIGHLIGHT}, std::pair{0, COLOR_BTNSHADOW}}) {
      ScopedSelection brush(dc, ::GetSysColorBrush(colour));
      ::BitBlt(dc, x + dx, y + dx, width, height, mono, 0, 0, 0xB8074A);
    }
    ::SetTextColor(dc, text);
    ::SetBkColor(dc, back);
  } else {
    ::TransparentBlt(dc, x, y, width, height, source, 0, 0, width, height, m_crMask);
  }
  return x + width;
}

int CExtFooButton::DrawMark(HDC dc, const RECT& rect, int left, UINT state) {
  const int size = ::GetSystemMetrics(SM_CXSIZE) - 5;
  const int x = left ? left + 5 : 0;
  // The mark is centred vertically: in a rect from 0 to 30, a size of 13 gives top 8 and bottom
  // 21.
  RECT mark{x, rect.top + (rect.bottom - rect.top - size) / 2, x + size, 0};
  mark.bottom = mark.top + size;
  UINT look = m_nKind == 10 ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
  if (m_bCheckState == 1) look |= DFCS_CHECKED;
  if (state & ODS_SELECTED) look |= DFCS_PUSHED;
  if (state & ODS_DISABLED) look |= DFCS_INACTIVE;
  ::DrawFrameControl(dc, &mark, DFC_BUTTON, look);
  return mark.right;
}

void CExtFooButton::DrawArrow(HDC dc, const RECT& client, UINT state, int label_right) {
  if (!m_bArrowMark && !m_bSplitMenu) return;
  const int colour = m_bLinkLook ? COLOR_HOTLIGHT : (state & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT;
  {
    CPen line(PS_INSIDEFRAME, 1, ::GetSysColor(colour));
    ScopedSelection pen(dc, line);
    const int p = (state & ODS_SELECTED) || m_bDropPressed ? 1 : 0;
    // On the label's middle line: right after the label, or in the split part at the right edge.
    const int edge = client.right - kArrowInset;
    // In a client 100 wide the edge is 90: a label ending at 60 puts the arrow at 64, and one
    // ending at 95 puts it at 90. A press adds one pixel.
    const int x = (ArrowBesideLabel() ? std::min(label_right + kArrowGap, edge) : edge) + p;
    const int y = client.top + (client.bottom - client.top - 3) / 2 + p;
    // LineTo leaves out its end point, so the three lines are 5, 3 and 1 pixels long and form a
    // triangle pointing down.
    Line(dc, x, y, x + 5, y);
    Line(dc, x + 1, y + 1, x + 4, y + 1);
    Line(dc, x + 2, y + 2, x + 3, y + 2);
  }
  if (m_bSplitMenu && !m_bDropPressed) {
    RECT separator{client.right - 15, client.top + 3, client.right - 13, client.bottom - 3};
    ::DrawEdge(dc, &separator, BDR_SUNKENOUTER, BF_RECT);
  }
}

int CExtFooButton::DrawCaption(HDC dc, const RECT& client, int left, UINT state, int* label_right) {
  // Room is kept for the arrow: a client 100 wide leaves the caption 88 with a split part and 89
  // with an arrow mark.
  int right = client.right - (m_bSplitMenu ? 12 : m_bArrowMark ? kArrowInset + 1 : 0);
  if (!m_bShowText) return right;
  if (!m_bCentreText) left += 5;
  if (right - left <= 0) return right;
  const UINT format = m_bMultiLine ? DT_WORDBREAK | DT_VCENTER | DT_WORD_ELLIPSIS
                                   : DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (m_bCentreText ? DT_CENTER : 0);
  const CString text = GetWindowText();
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  LOGFONTW look{};
  CFont link_font;
  if (m_bLinkLook && font && ::GetObjectW(font, sizeof look, &look)) link_font.CreateFontIndirect(&look);
  ScopedSelection selected_font(dc, link_font.m_hObject ? link_font.m_hObject
                                    : font               ? static_cast<HGDIOBJ>(font)
                                                         : ::GetStockObject(DEFAULT_GUI_FONT));
  RECT measured = client;
  ::DrawTextW(dc, text, text.GetLength(), &measured, format | DT_CALCRECT);
  const int text_width = measured.right - measured.left, text_height = measured.bottom - measured.top;
  // The text is centred by its measured height, because DT_VCENTER works only on single lines;
  // draw_format drops that flag.
  RECT caption{left, client.top + (client.bottom - client.top - text_height) / 2, right, 0};
  caption.bottom = caption.top + text_height;
  if (m_bCentreText && ArrowBesideLabel() && text_width < right - left) {
    // The label and its arrow centred together over the whole width.
    caption.left += (client.right - left - text_width - kArrowGap - kArrowWidth) / 2;
    caption.right = caption.left + text_width;
  } else if (m_bCentreText && text_width < right - left) {
    // In a space 100 wide, text of 40 gets an inset of 30 on both sides. Wider text skips this and
    // is cut with an ellipsis.
    const int inset = (right - left - text_width) / 2;
    caption.left += inset;
    caption.right -= inset;
  }
  // Taken before the pressed shift below, since DrawArrow adds its own pixel for a press.
  if (label_right) *label_right = std::min<int>(caption.left + text_width, right);
  if (!IsMark() && !m_bNoFace && !m_bLinkLook && !m_bDropPressed && (state & ODS_SELECTED)) ::OffsetRect(&caption, 1, 1);
  const int old_mode = ::SetBkMode(dc, TRANSPARENT);
  const COLORREF old_colour = ::GetTextColor(dc);
  const UINT draw_format = format & ~static_cast<UINT>(DT_VCENTER);
  if (state & ODS_DISABLED) {
    // Disabled text is drawn twice: a highlight copy one pixel down-right, then the grey text over
    // it.
    RECT raised = caption;
    ::OffsetRect(&raised, 1, 1);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    ::DrawTextW(dc, text, text.GetLength(), &raised, draw_format);
    ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
  } else {
    ::SetTextColor(dc, m_bLinkLook ? kLinkColour : m_crText);
  }
  ::DrawTextW(dc, text, text.GetLength(), &caption, draw_format);
  ::SetTextColor(dc, old_colour);
  ::SetBkMode(dc, old_mode);
  return right;
}

void CExtFooButton::DrawDefaultFrame(HDC dc, const RECT& rect, UINT state) {
  const bool framed_kind = m_nKind == 1 || m_nKind == 3 || m_nKind == 5;
  // The frame needs all of these together: kind 1, 3 or 5, focus style 2, the focus itself and
  // m_bIsDefault.
  if (!framed_kind || m_nFocusStyle != 2 || !(state & ODS_FOCUS) || !m_bIsDefault) return;
  HBRUSH dark = ::GetSysColorBrush(COLOR_3DDKSHADOW);
  if (state & ODS_SELECTED) {
    // While pressed, the inner bevel is replaced by a second dark frame one pixel up and left.
    RECT moved = rect;
    ::OffsetRect(&moved, -1, -1);
    ::FrameRect(dc, &moved, dark);
  } else {
    {
      // Unpressed, a bevel is drawn inside the outer frame: dark lines at the right and bottom,
      // highlight at the top and left, then shadow one pixel further in. The outer frame comes
      // last and covers the line ends that reach the border.
      CPen line(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
      ScopedSelection pen(dc, line);
      ::MoveToEx(dc, rect.right - 2, rect.top + 1, nullptr);
      ::LineTo(dc, rect.right - 2, rect.bottom - 2);
      ::LineTo(dc, rect.left, rect.bottom - 2);
    }
    {
      CPen line(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
      ScopedSelection pen(dc, line);
      ::MoveToEx(dc, rect.right - 3, rect.top + 1, nullptr);
      ::LineTo(dc, rect.left + 1, rect.top + 1);
      ::LineTo(dc, rect.left + 1, rect.bottom - 2);
    }
    CPen line(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    ScopedSelection pen(dc, line);
    ::MoveToEx(dc, rect.right - 3, rect.top + 2, nullptr);
    ::LineTo(dc, rect.right - 3, rect.bottom - 3);
    ::LineTo(dc, rect.left + 1, rect.bottom - 3);
  }
  ::FrameRect(dc, &rect, dark);
}
