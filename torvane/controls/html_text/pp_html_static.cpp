/*
 * Shows a static control's text as drawer markup, painted over a cached background through an
 * off-screen bitmap. Text arrives by WM_SETTEXT, the window caption or ini keys, ends up in text_
 * and causes a synchronous repaint. PaintInto measures it against the client width, settles
 * text_rect_ and hands over to DrawContent, which composes background, text, rounded clip and
 * frame. The drawer's WM_HTML_REDRAW goes straight to DrawContent, so it depends on the layout and
 * rectangle the last PaintInto left. Mouse handlers pass client points to the drawer, whose hot
 * areas come from that same layout.
 */
#include "torvane/controls/html_text/pp_html_static.h"

#include "torvane/core/store/ini_access.h"
#include "torvane/core/program/product.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Tip numbers are written with three digits in the language file.
constexpr int kMaxTips = 999;
// Fifteen seconds for each tip; every tick makes LoadIniText move on to the next one.
constexpr UINT kTipsPeriodMs = 15000;

// Either bit in the window style turns wrapping off. SS_LEFTNOWORDWRAP (0xC) has both, while
// SS_LEFT, SS_CENTER and SS_RIGHT (0, 1, 2) have neither.
constexpr DWORD kNoWordWrapBits = 0x4 | 0x8;

// The digits keep the COLORREF byte order, red last, so pure red is written as 0x0000FF. The mask
// holds the number to six digits, which keeps the tag well inside the buffer.
CString HexColourWrapper(COLORREF colour, const CString& text) {
  WCHAR buffer[48] = {};
  ::wsprintfW(buffer, L"<font color=0x%06X>", static_cast<unsigned>(colour & 0xFFFFFF));
  return CString(buffer) + text + L"</font>";
}

}  // namespace

BEGIN_MESSAGE_MAP(CPPHtmlStatic, CStatic)
  ON_MESSAGE(WM_PAINT, OnPaintMessage)
  ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientMessage)
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
  ON_MESSAGE(WM_SETCURSOR, OnSetCursorMessage)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLeftButtonDown)
  ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
  ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveMessage)
  ON_MESSAGE(WM_TIMER, OnTimerMessage)
  ON_MESSAGE(WM_ENABLE, OnEnableMessage)
  ON_MESSAGE(WM_SIZE, OnSizeMessage)
  ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
  ON_MESSAGE(WM_GETTEXT, OnGetTextMessage)
  ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLengthMessage)
  ON_MESSAGE(WM_SETFONT, OnSetFontMessage)
  ON_MESSAGE(WM_GETFONT, OnGetFontMessage)
  ON_MESSAGE(WM_HTML_REDRAW, OnHtmlRedraw)
  ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
END_MESSAGE_MAP()

CPPHtmlStatic::CPPHtmlStatic()
    : text_colour_(::GetSysColor(COLOR_WINDOWTEXT)),
      begin_colour_(::GetSysColor(COLOR_BTNFACE)),
      middle_colour_(::GetSysColor(COLOR_BTNFACE)),
      end_colour_(::GetSysColor(COLOR_BTNFACE)) {
  // This font mainly carries values: ApplyFont reads the height back and writes it as points, so
  // 10 here becomes "font-size:10pt" in the body rule.
  LOGFONTW font{};
  font.lfHeight = 10;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_STRING_PRECIS;
  font.lfClipPrecision = CLIP_CHARACTER_PRECIS;
  ::lstrcpyW(font.lfFaceName, L"Tahoma");
  own_font_.CreateFontIndirect(&font);
  // In COLORREF order 0xFF0000 is blue and 0x0000FF is red: links are plain blue and turn red and
  // underlined under the mouse.
  WCHAR rule[64] = {};
  ::wsprintfW(rule, L"color:0x%06X; text-decoration:none", 0xFF0000u);
  drawer_.PutStyleRule(u"a:link", reinterpret_cast<const char16_t*>(rule));
  ::wsprintfW(rule, L"color:0x%06X; text-decoration:underline", 0x0000FFu);
  drawer_.PutStyleRule(u"a:hover", reinterpret_cast<const char16_t*>(rule));
}

CPPHtmlStatic::~CPPHtmlStatic() = default;

// Only stores the values; they count from the next PaintInto, which reads them afresh at each
// paint.
void CPPHtmlStatic::SetMargins(int horizontal, int vertical) {
  horizontal_margin_ = horizontal;
  vertical_margin_ = vertical;
}

// Mode 1 takes over whatever the target dc already shows; other modes fill with the effect and the
// three colours. The cached bitmap has to go, because PaintInto builds one only when none exists.
// Nothing is repainted here.
void CPPHtmlStatic::SetBackground(int mode, int effect, COLORREF begin, COLORREF middle, COLORREF end,
                                  BYTE granularity) {
  background_mode_ = mode;
  background_effect_ = effect;
  begin_colour_ = begin;
  middle_colour_ = middle;
  end_colour_ = end;
  granularity_ = granularity;
  DropBackground();
}

// The region depends on the client size and is built in OnSizeMessage, so with a live window that
// handler is called directly; it ignores its arguments and repaints too. Without a window the
// values wait for a WM_SIZE.
void CPPHtmlStatic::SetRounded(BOOL rounded, int corner_width, int corner_height) {
  rounded_ = rounded;
  corner_width_ = corner_width;
  corner_height_ = corner_height;
  if (m_hWnd) OnSizeMessage(0, 0);
}

// Having a brush is what switches the frame on in DrawContent. The width and height matter only
// for a rounded control, since FrameRect draws a border one unit wide.
void CPPHtmlStatic::SetFrame(COLORREF colour, int width, int height) {
  frame_brush_.DeleteObject();
  frame_brush_.CreateSolidBrush(colour);
  frame_width_ = width;
  frame_height_ = height;
}

// SS_NOTIFY is needed for the links: without it a static answers hit tests as transparent and the
// mouse messages go to the window behind. The caption the window was created with becomes the
// first markup.
void CPPHtmlStatic::PreSubclassWindow() {
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE,
                      (::GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ~(WS_HSCROLL | WS_VSCROLL)) | SS_NOTIFY);
  SetEnabled(!(::GetWindowLongPtrW(m_hWnd, GWL_STYLE) & WS_DISABLED));
  drawer_.redraw_window = HtmlNotifySlot{reinterpret_cast<std::uintptr_t>(m_hWnd), m_hWnd ? WM_HTML_REDRAW : 0, 0};
  ApplyFont(own_font_.m_hObject ? own_font_ : static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT)));
  const int length = ::GetWindowTextLengthW(m_hWnd);
  // One character more than the length, because GetWindowTextW also writes a NUL; the resize below
  // cuts it off again.
  std::u16string caption(static_cast<size_t>(length) + 1, u'\0');
  ::GetWindowTextW(m_hWnd, reinterpret_cast<WCHAR*>(caption.data()), length + 1);
  caption.resize(static_cast<size_t>(length));
  ShowHtml(CString(std::move(caption)));
}

// Two flags must agree: enabled_ gates the links and the embossed drawing here, the drawer's own
// flag its side. Callers repaint themselves.
void CPPHtmlStatic::SetEnabled(BOOL enabled) {
  enabled_ = enabled;
  drawer_.enabled = enabled ? 1 : 0;
}

void CPPHtmlStatic::ShowHtml(const CString& text) {
  text_ = text;
  RedrawControl();
}

// The handle is kept for WM_GETFONT but not owned, so the caller must keep the font alive. Its
// height, face and weight become the drawer's "body" rule; a null or unreadable font leaves the
// earlier rule in force.
void CPPHtmlStatic::ApplyFont(HFONT font) {
  font_ = font;
  if (font) {
    LOGFONTW logfont{};
    if (::GetObjectW(font, sizeof(logfont), &logfont)) {
      WCHAR rule[LF_FACESIZE + 128] = {};
      ::wsprintfW(rule, L"font-size:%dpt; color:0x%06X; font-family:%s; font-weight:%d",
                  static_cast<int>(logfont.lfHeight), static_cast<unsigned>(::GetSysColor(COLOR_WINDOWTEXT)),
                  logfont.lfFaceName, static_cast<int>(logfont.lfWeight));
      std::u16string body(reinterpret_cast<const char16_t*>(rule));
      if (logfont.lfItalic) body += u"; font-style:italic";
      drawer_.PutStyleRule(u"body", body);
    }
  }
  RedrawControl();
}

// Paints before it returns. With a rounded region the parent's area under the control is repainted
// as well, because DrawContent clips to the region and cannot restore the corners outside it.
void CPPHtmlStatic::RedrawControl() {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return;
  if (rounded_region_) {
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HWND parent = ::GetParent(m_hWnd);
    if (parent) {
      RECT rect{};
      ::GetWindowRect(m_hWnd, &rect);
      ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
      ::InvalidateRect(parent, &rect, TRUE);
      ::UpdateWindow(parent);
    }
  } else {
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    ::UpdateWindow(m_hWnd);
  }
}

void CPPHtmlStatic::DropBackground() {
  background_.DeleteObject();
}

LRESULT CPPHtmlStatic::OnPaintMessage(WPARAM, LPARAM) {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  PaintInto(dc);
  ::EndPaint(m_hWnd, &paint);
  return 0;
}

// A picture of the window (printing) shows what the screen shows, not the static's plain text.
LRESULT CPPHtmlStatic::OnPrintClientMessage(WPARAM dc, LPARAM) {
  PaintInto(reinterpret_cast<HDC>(dc));
  return 0;
}

void CPPHtmlStatic::PaintInto(HDC dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // Built at the first paint and reused until DropBackground. An empty client area is skipped, as
  // it would give no usable bitmap.
  if (!background_.m_hObject && width > 0 && height > 0) {
    background_.Attach(::CreateCompatibleBitmap(dc, width, height));
    CMemDC memory(dc, background_);
    if (background_mode_ == 1) {
      ::BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    } else {
      HtmlGdiCanvas fill;
      fill.SetDC(memory);
      fill.FillBackground(HtmlRect{0, 0, width, height}, background_effect_, begin_colour_, middle_colour_,
                          end_colour_, granularity_);
    }
  }
  // A colour of -1 leaves the markup's own colours alone. The wrapper goes round a copy, so
  // WM_GETTEXT still returns the text as it was set.
  const CString html = text_colour_ == static_cast<COLORREF>(-1) ? text_ : HexColourWrapper(text_colour_, text_);
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE));
  const bool no_wrap = (style & kNoWordWrapBits) != 0;
  // A client 200 wide with margins of 10 wraps at 179. A max_width of 0 means no limit, and
  // unwrapped text is then widened to at least this width, so that alignment inside the markup has
  // the whole line to work with.
  const int wrap_width = width - 2 * horizontal_margin_ - 1;
  drawer_.max_width = no_wrap ? 0 : std::max(0, wrap_width);
  HtmlSize size;
  canvas_.SetDC(dc);
  drawer_.MeasureHtml(canvas_, html.str(), size);
  if (no_wrap) size.cx = std::max(size.cx, wrap_width);
  output_size_ = SIZE{size.cx, size.cy};
  const int shown_width = std::min(size.cx, width);
  const int shown_height = std::min(size.cy, height);

  // Bits 0-1 are 1 left, 2 right, 3 centre; bits 2-3 are 4 top, 8 bottom, 12 middle. Zero in
  // either part falls back to the window style, so 0 with SS_CENTER gives 3. Centring a text 80
  // wide in a client 200 wide puts x at 60.
  int horizontal = alignment_ & 0x3;
  int vertical = alignment_ & 0xC;
  if (horizontal == 0) {
    switch (style & SS_TYPEMASK) {
      case SS_LEFT: horizontal = 1; break;
      case SS_CENTER: horizontal = 3; break;
      case SS_RIGHT: horizontal = 2; break;
      default: break;
    }
  }
  if (vertical == 0) vertical = (style & SS_CENTERIMAGE) ? 12 : 4;
  int x = client.left + horizontal_margin_;
  if (horizontal == 2) x = client.right - shown_width - horizontal_margin_;
  else if (horizontal == 3) x = client.left + (client.right - shown_width - client.left) / 2;
  int y = client.top + vertical_margin_;
  if (vertical == 8) y = client.bottom - vertical_margin_ - shown_height;
  else if (vertical == 12) y = client.top + (client.bottom - shown_height - client.top) / 2;
  text_rect_ = RECT{x, y, x + shown_width, y + shown_height};
  DrawContent(dc);
}

// Draws from the last measured layout without measuring again. A null target means the window
// itself, through a client dc held until the end of the method.
void CPPHtmlStatic::DrawContent(HDC target) {
  std::optional<CClientDC> own_dc;
  if (!target) own_dc.emplace(m_hWnd);
  HDC dc = target ? target : own_dc->m_hDC;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int width = client.right;
  const int height = client.bottom;
  if (width > 0 && height > 0) {
    // Declared before the memory dc so that it is destroyed after it: GDI does not delete a bitmap
    // that is still selected into a dc.
    CBitmap bitmap;
    bitmap.Attach(::CreateCompatibleBitmap(dc, width, height));
    CMemDC work(dc, bitmap);
    if (background_.m_hObject) {
      CMemDC cache(dc, background_);
      ::BitBlt(work, 0, 0, width, height, cache, 0, 0, SRCCOPY);
    }
    canvas_.SetDC(work);
    const HtmlRect rect{text_rect_.left, text_rect_.top, text_rect_.right, text_rect_.bottom};
    if (!enabled_) {
      // Embossed: a light copy one pixel down and right, the shadow colour on top.
      drawer_.disabled_colour = ::GetSysColor(COLOR_BTNHIGHLIGHT);
      drawer_.DrawMeasuredHtml(canvas_, HtmlRect{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1});
      drawer_.disabled_colour = ::GetSysColor(COLOR_BTNSHADOW);
    }
    drawer_.DrawMeasuredHtml(canvas_, rect);
    // The clip keeps the pixels outside the rounded corners untouched. It is removed at the end
    // because the dc may belong to the caller.
    if (rounded_region_.m_hObject) ::SelectClipRgn(dc, rounded_region_);
    ::BitBlt(dc, 0, 0, width, height, work, 0, 0, SRCCOPY);
    if (frame_brush_.m_hObject) {
      if (rounded_region_.m_hObject) {
        ::FrameRgn(dc, rounded_region_, frame_brush_, frame_width_, frame_height_);
      } else {
        ::FrameRect(dc, &client, frame_brush_);
      }
    }
    if (rounded_region_.m_hObject) ::SelectClipRgn(dc, nullptr);
  }
}

POINT CPPHtmlStatic::CursorInClient() const {
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(m_hWnd, &point);
  return point;
}

// WM_SETCURSOR carries no position, so the cursor is asked for. TRUE stops the default handling
// from putting the arrow back over a link.
LRESULT CPPHtmlStatic::OnSetCursorMessage(WPARAM, LPARAM) {
  const POINT point = CursorInClient();
  if (enabled_ && drawer_.UpdateHotLinkAt(point.x, point.y)) return TRUE;
  return Default();
}

LRESULT CPPHtmlStatic::OnLeftButtonDown(WPARAM, LPARAM lparam) {
  // The casts keep the sign: a low word of 0xFFFF is -1, not 65535.
  const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  if (enabled_ && ::PtInRect(&text_rect_, point)) {
    const int index = drawer_.FindHotAreaAt(point.x, point.y);
    if (index >= 0) drawer_.FollowLink(index);
  }
  return Default();
}

LRESULT CPPHtmlStatic::OnMouseMoveMessage(WPARAM, LPARAM) {
  // A leave request is used up once WM_MOUSELEAVE arrives, so each move asks again.
  TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
  ::TrackMouseEvent(&track);
  return Default();
}

LRESULT CPPHtmlStatic::OnMouseLeaveMessage(WPARAM, LPARAM) {
  // The cursor is normally outside by now, so this lookup lets the drawer give up its hot link.
  const POINT point = CursorInClient();
  drawer_.UpdateHotLinkAt(point.x, point.y);
  return 0;
}

LRESULT CPPHtmlStatic::OnTimerMessage(WPARAM wparam, LPARAM) {
  if (wparam != IDT_HTML_TIPS) return Default();
  LoadIniText(ini_section_, ini_file_, TRUE);
  return 0;
}

// The default handling runs first, so the repaint covers anything the standard static draws for
// the new state.
LRESULT CPPHtmlStatic::OnEnableMessage(WPARAM wparam, LPARAM) {
  const LRESULT result = Default();
  SetEnabled(wparam != 0);
  RedrawControl();
  return result;
}

LRESULT CPPHtmlStatic::OnSizeMessage(WPARAM, LPARAM) {
  const LRESULT result = Default();
  rounded_region_.DeleteObject();
  if (rounded_) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    rounded_region_.CreateRoundRectRgn(client.left, client.top, client.right, client.bottom, corner_width_,
                                       corner_height_);
  }
  // A mode 1 picture is kept, since copying the dc again could pick up the control's own text.
  if (background_mode_ != 1) DropBackground();
  RedrawControl();
  return result;
}

// The text is not passed on to the default handling; text_ is the one copy that WM_GETTEXT and its
// length answer from.
LRESULT CPPHtmlStatic::OnSetTextMessage(WPARAM, LPARAM lparam) {
  ShowHtml(CString(reinterpret_cast<const WCHAR*>(lparam)));
  return TRUE;
}

LRESULT CPPHtmlStatic::OnGetTextMessage(WPARAM wparam, LPARAM lparam) {
  auto* buffer = reinterpret_cast<WCHAR*>(lparam);
  const int capacity = static_cast<int>(wparam);
  if (!buffer || capacity <= 0) return 0;
  // The capacity counts the NUL: ten characters into room for six copies five and returns 5.
  const int length = std::min(text_.GetLength(), capacity - 1);
  std::copy_n(text_.GetString(), length, buffer);
  buffer[length] = 0;
  return length;
}

LRESULT CPPHtmlStatic::OnSetFontMessage(WPARAM wparam, LPARAM) {
  ApplyFont(reinterpret_cast<HFONT>(wparam));
  return 0;
}

LRESULT CPPHtmlStatic::OnHtmlRedraw(WPARAM, LPARAM) {
  DrawContent(nullptr);
  return 1;
}

LRESULT CPPHtmlStatic::OnDestroyMessage(WPARAM, LPARAM) {
  // With the region gone and rounded_ off, the redraw takes the plain path and a late WM_SIZE
  // cannot build the region again.
  rounded_region_.DeleteObject();
  rounded_ = FALSE;
  RedrawControl();
  return Default();
}

// Empty arguments keep the remembered section and file. Every call moves to the next tip, even
// when set_text is FALSE and the text is only returned.
CString CPPHtmlStatic::LoadIniText(const CString& section, const CString& file, BOOL set_text) {
  if (!section.IsEmpty()) ini_section_ = section;
  const std::string section_utf8 = ini_section_.ToUtf8();
  // The count comes from a file anyone may edit: it is held to the three digits of the tip keys.
  const int tips = std::clamp(torvane::ReadIniInt(section_utf8, "TipsOfDayCnt", 0, file.ToUtf8()), 0, kMaxTips);
  // Must come before ini_file_ is stored: the empty name marks the first load, so later loads, the
  // timer's included, do not start the timer again.
  if (tips > 0 && ini_file_.IsEmpty() && m_hWnd) ::SetTimer(m_hWnd, IDT_HTML_TIPS, kTipsPeriodMs, nullptr);
  if (!file.IsEmpty()) ini_file_ = file;
  const std::string file_utf8 = ini_file_.ToUtf8();
  std::string text;
  const int parts = std::clamp(torvane::ReadIniInt(section_utf8, "HtmlTipsCnt", 2, file_utf8), 0, kMaxTips);
  char key[32] = {};
  for (int n = 1; n <= parts; ++n) {
    // The precision pads to three digits: 7 gives "HtmlTips007".
    std::snprintf(key, sizeof(key), "HtmlTips%.3d", n);
    text += torvane::ReadIniString("", section_utf8, key, file_utf8);
  }
  if (tips > 0) {
    // Counts from 1 and wraps: with three tips the order is 1, 2, 3, 1. An index left above a
    // count that has since shrunk also returns to 1.
    tip_index_ = tip_index_ + 1 > tips ? 1 : tip_index_ + 1;
    std::snprintf(key, sizeof(key), "TipsOfDay%.3d", tip_index_);
    text += torvane::ReadIniString("", section_utf8, key, file_utf8);
  }
  const CString result = CString::FromUtf8(torvane::ExpandPlaceholders(text));
  // Sent as WM_SETTEXT, so the text takes the same route as one set from outside.
  if (set_text && m_hWnd) ::SendMessageW(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(result.GetString()));
  return result;
}
