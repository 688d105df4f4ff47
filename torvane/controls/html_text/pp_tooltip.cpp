/*
 * Shows a tool's markup text in a balloon popup that can fade and cast a shadow. The owner passes
 * its messages to RelayEvent, which looks up the tool under the mouse and asks for a tip to be
 * shown or hidden. Timers then move state_ through 0 hidden, 1 fading in, 2 shown and 3 fading
 * out. PrepareAndPlace measures the text, places the window and builds the bitmaps that DrawTip
 * later blends for each step. A requested tip waits in pending_ and becomes displayed_ when the
 * window paints, and most behaviour tests read displayed_.
 */
#include "torvane/controls/html_text/pp_tooltip.h"

#include <algorithm>
#include <optional>

namespace {

constexpr WCHAR kClassName[] = L"CPPToolTip";
// Percent of transparency for each timer tick: from 100 down to 0 takes five ticks.
constexpr int kFadeStep = 20;

// A rectangle without width or height is how a tool says it stands for its whole window.
bool EmptyRect(const RECT& rect) { return rect.left == rect.right || rect.top == rect.bottom; }
bool SameRect(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

}  // namespace

BEGIN_MESSAGE_MAP(CPPToolTip, CWnd)
  ON_MESSAGE(WM_PAINT, OnPaintMessage)
  ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientMessage)
  ON_MESSAGE(WM_TIMER, OnTimerMessage)
  ON_MESSAGE(WM_SETCURSOR, OnSetCursorMessage)
  ON_MESSAGE(WM_ACTIVATEAPP, OnActivateAppMessage)
  ON_MESSAGE(WM_TOOLTIP_REDRAW, OnTooltipRedraw)
  ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
END_MESSAGE_MAP()

CPPToolTip::CPPToolTip() {
  // The class is registered once for the process; further tooltips find it already there.
  WNDCLASSW window_class{};
  if (!::GetClassInfoW(::GetModuleHandleW(nullptr), kClassName, &window_class)) {
    window_class.style = CS_SAVEBITS;
    window_class.lpfnWndProc = ::DefWindowProcW;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = kClassName;
    ::RegisterClassW(&window_class);  // a failure shows as Create failing
  }
  // No width limit: measuring does not wrap a tip to a given width.
  drawer_.max_width = 0;
  // 16 is 0x10 in the side bits (0x30), the side on which PrepareAndPlace fills the tail's strip
  // below the body.
  defaults.direction = 16;
  defaults.begin_colour = defaults.middle_colour = defaults.end_colour = ::GetSysColor(COLOR_INFOBK);
  SetFrameColour(::GetSysColor(COLOR_INFOTEXT));
}

CPPToolTip::~CPPToolTip() {
  FreeDrawing();
  tools_.clear();
}

void CPPToolTip::FreeDrawing() {
  balloon_.DeleteObject();
  background_.DeleteObject();
  saved_screen_.DeleteObject();
}

// The window starts hidden and without size; PrepareAndPlace gives it both. The parent matters
// beyond ownership: tool lookups take their points in its client coordinates.
BOOL CPPToolTip::Create(CWnd* parent) {
  parent_ = parent ? parent->m_hWnd : nullptr;
  if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, RECT{0, 0, 0, 0}, parent, 0)) return FALSE;
  corner_ = 16;
  text_margin_ = 12;
  geometry_ = BalloonGeometry{};
  // Redraw requests for this window come back as WM_TOOLTIP_REDRAW, which OnTooltipRedraw answers.
  drawer_.redraw_window = HtmlNotifySlot{reinterpret_cast<std::uintptr_t>(m_hWnd), WM_TOOLTIP_REDRAW, 0};
  ::SetTimer(m_hWnd, IDT_HTML_ANIMATION, 100, nullptr);
  return TRUE;
}

// An initial delay of 0 shows at once, an autopop of 0 leaves the tip up, and a fade time of 0
// skips that fade. The fade times are the length of one step, not of the whole fade: 20 takes
// about 100 ms from invisible to opaque.
void CPPToolTip::SetDelayTimes(UINT initial, UINT autopop, UINT fade_in, UINT fade_out) {
  initial_ms_ = initial;
  autopop_ms_ = autopop;
  fade_in_ms_ = fade_in;
  fade_out_ms_ = fade_out;
}

void CPPToolTip::AddTool(CWnd* window, const CString& text) {
  ToolInfo tool;
  tool.text = text;
  RegisterTool(window ? window->m_hWnd : nullptr, tool);
}

// A window can hold several tools, told apart by their rectangles; the same rectangle replaces the
// earlier entry. AddTool leaves the rectangle empty, so a second call for one window changes its
// text.
void CPPToolTip::RegisterTool(HWND window, const ToolInfo& tool) {
  std::vector<ToolInfo>& list = tools_[window];
  for (ToolInfo& existing : list) {
    if (SameRect(existing.rect, tool.rect)) {
      existing = tool;
      return;
    }
  }
  list.push_back(tool);
}

void CPPToolTip::ClearTools() { tools_.clear(); }

void CPPToolTip::SetFrameColour(COLORREF colour) {
  frame_brush_.DeleteObject();
  frame_brush_.CreateSolidBrush(colour);
  frame_width_ = frame_height_ = frame_brush_.m_hObject ? 1 : 0;
}

// The point comes in parent_ coordinates and is mapped to the window before the test. An empty
// rectangle covers the whole window only while it is the window's sole tool, because PtInRect does
// not match an empty rectangle.
bool CPPToolTip::FindToolAt(HWND window, POINT client_point, ToolInfo& tool) const {
  const auto found = tools_.find(window);
  if (found == tools_.end() || found->second.empty()) return false;
  const std::vector<ToolInfo>& list = found->second;
  if (list.size() == 1 && EmptyRect(list[0].rect)) {
    tool = list[0];
    return true;
  }
  POINT point = client_point;
  ::MapWindowPoints(parent_, window, &point, 1);
  for (const ToolInfo& candidate : list) {
    if (::PtInRect(&candidate.rect, point)) {
      tool = candidate;
      return true;
    }
  }
  return false;
}

bool CPPToolTip::FindToolWindow(POINT client_point, HWND& window, ToolInfo& tool) const {
  POINT screen = client_point;
  ::ClientToScreen(parent_, &screen);
  HWND under = ::WindowFromPoint(screen);
  if (!under || !::GetParent(under)) return false;
  HWND candidate = under;
  HWND above = ::GetParent(under);
  WCHAR class_name[16] = {};
  ::GetClassNameW(above, class_name, 16);
  const LONG_PTR combo_style = ::GetWindowLongPtrW(above, GWL_STYLE);
  // Only the first eight characters count, so a longer class name that begins with "combobox"
  // matches too, while a shorter name fails on length.
  if (::CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, class_name, std::min(8, ::lstrlenW(class_name)),
                       L"combobox", 8) == CSTR_EQUAL &&
      (combo_style & 0x3) == CBS_DROPDOWN) {
    candidate = above;  // the edit field of a drop-down combo box stands for the combo box
  } else {
    POINT inside = screen;
    ::ScreenToClient(under, &inside);
    // WindowFromPoint passes over disabled windows, so the children are searched again with
    // disabled ones included. A disabled control is then found and refused below, instead of its
    // parent answering for it.
    if (HWND child = ::ChildWindowFromPointEx(under, inside, CWP_ALL)) candidate = child;
  }
  if (!::IsWindowEnabled(candidate)) return false;
  if (!FindToolAt(candidate, client_point, tool)) return false;
  window = candidate;
  return true;
}

// Positions are taken from the message's pt, which is in screen coordinates. Moves drive showing
// and hiding; clicks, wheel and keys hide the tip at once.
void CPPToolTip::RelayEvent(const MSG* message) {
  if (!message || !m_hWnd) return;
  switch (message->message) {
    case WM_MOUSEMOVE: {
      // Windows also sends WM_MOUSEMOVE when the mouse has not moved, for instance when a window
      // appears under it; without this test the tip could react to its own appearance.
      if (message->pt.x == last_mouse_.x && message->pt.y == last_mouse_.y) return;
      last_mouse_ = message->pt;
      POINT point = message->pt;
      ::ScreenToClient(parent_, &point);
      const bool visible = ::IsWindowVisible(m_hWnd);
      // The mouse is on the balloon itself. Bit 0x8 keeps the tip up and restarts its time,
      // otherwise it hides; a tip that follows the mouse (0x2) skips this and goes on to the tool
      // lookup.
      if (visible && ::WindowFromPoint(message->pt) == m_hWnd && !(displayed_.behaviour & 0x2)) {
        if (displayed_.behaviour & 0x8) RestartAutoPop();
        else StartHide();
        return;
      }
      HWND window = nullptr;
      ToolInfo tool;
      if (!FindToolWindow(point, window, tool)) {
        // Forgetting the displayed tool lets its tip show again when the mouse returns to it.
        displayed_window_ = nullptr;
        displayed_.rect = RECT{};
        ::KillTimer(m_hWnd, IDT_TOOLTIP_SHOW);
        StartHide();
        return;
      }
      // Still the same tool. The order decides when several bits are set: 0x2 follows the mouse,
      // then 0x4 stays put, then a tip without 0x1 hides. That tool stays recorded as displayed,
      // so further moves inside it do not bring the tip back; with 0x1 the tip is requested anew.
      if (window == displayed_window_ && SameRect(tool.rect, displayed_.rect)) {
        if (displayed_.behaviour & 0x2) {
          RestartAutoPop();
          MoveWithMouse();
          return;
        }
        if (displayed_.behaviour & 0x4) {
          RestartAutoPop();
          return;
        }
        if (!(displayed_.behaviour & 0x1)) {
          StartHide();
          return;
        }
      }
      RequestShow(tool, window);
      return;
    }
    case WM_LBUTTONDOWN:
      if (::IsWindowVisible(m_hWnd) && ::WindowFromPoint(message->pt) == m_hWnd) {
        POINT point = message->pt;
        ::ScreenToClient(m_hWnd, &point);
        // A click on the balloon reaches the drawer relative to the text's top left corner, before
        // the tip is hidden.
        drawer_.ClickAt(point.x - text_rect_.left, point.y - text_rect_.top);
      }
      HideNow();
      return;
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: case WM_MOUSEWHEEL: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
      HideNow();
      return;
    default:
      return;
  }
}

void CPPToolTip::RequestShow(const ToolInfo& tool, HWND window) {
  // Cleared first, because HideStep without a fade runs FadeOutStep at once, which would act on an
  // old request.
  show_after_hide_ = 0;
  if (state_ == 1) {
    ::KillTimer(m_hWnd, IDT_TOOLTIP_FADEIN);
    HideStep();
  } else if (state_ == 2) {
    HideStep();
  }
  pending_ = tool;
  pending_window_ = window;
  // Still fading out: FadeOutStep picks up the pending tip when it ends. If the hide finished at
  // once, state_ is 0 and showing goes on below.
  if (state_ != 0) {
    show_after_hide_ = 1;
    show_after_hide_delay_ = initial_ms_ != 0;
    return;
  }
  // Setting the same timer again restarts it, so the tip appears only after the mouse has rested
  // for the whole delay.
  if (initial_ms_ != 0) ::SetTimer(m_hWnd, IDT_TOOLTIP_SHOW, initial_ms_, nullptr);
  else ShowStep();
}

void CPPToolTip::ShowStep() {
  ::KillTimer(m_hWnd, IDT_TOOLTIP_SHOW);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  // Shows only if the cursor still stands where the last relayed move left it; if it has gone on,
  // perhaps over a window whose moves are not relayed, a tip that is up is hidden instead.
  if (cursor.x == last_mouse_.x && cursor.y == last_mouse_.y) {
    if (state_ != 0) return;
    state_ = 1;
    PrepareAndPlace();
    if (fade_in_enabled_ && fade_in_ms_ != 0) {
      ::SetTimer(m_hWnd, IDT_TOOLTIP_FADEIN, fade_in_ms_, nullptr);
    } else {
      state_ = 2;
      // Reads pending_, not displayed_, which may still hold the earlier tip until the window
      // paints. Bit 0x10 means no automatic hiding.
      if (autopop_ms_ != 0 && !(pending_.behaviour & 0x10)) {
        ::SetTimer(m_hWnd, IDT_TOOLTIP_HIDE, autopop_ms_, nullptr);
      }
    }
  } else if (state_ == 1) {
    ::KillTimer(m_hWnd, IDT_TOOLTIP_FADEIN);
    HideStep();
  } else if (state_ == 2) {
    HideStep();
  }
}

void CPPToolTip::HideStep() {
  ::KillTimer(m_hWnd, IDT_TOOLTIP_SHOW);
  ::KillTimer(m_hWnd, IDT_TOOLTIP_FADEIN);
  ::KillTimer(m_hWnd, IDT_TOOLTIP_HIDE);
  // A fade already under way goes on from where it is.
  if (state_ == 3) return;
  state_ = 3;
  if (fade_out_enabled_ && fade_out_ms_ != 0) {
    ::SetTimer(m_hWnd, IDT_TOOLTIP_FADEOUT, fade_out_ms_, nullptr);
  } else {
    // From 100 the step below reaches its end in one call and hides the window.
    transparency_ = 100;
    FadeOutStep();
  }
}

// Steps down to the tip's own transparency and stops exactly there: for a tip of 30 the values are
// 80, 60, 40 and then 30, not 20. The automatic hiding time starts only when the fade is over.
void CPPToolTip::FadeInStep() {
  transparency_ = std::max(0, transparency_ - kFadeStep);
  if (transparency_ > displayed_.transparency) {
    DrawTip(nullptr, transparency_);
    return;
  }
  transparency_ = displayed_.transparency;
  ::KillTimer(m_hWnd, IDT_TOOLTIP_FADEIN);
  state_ = 2;
  RestartAutoPop();
  DrawTip(nullptr, transparency_);
}

void CPPToolTip::FadeOutStep() {
  // Ends at exactly 100: from 30 the values are 50, 70, 90, 100.
  transparency_ = transparency_ >= 80 ? 100 : transparency_ + kFadeStep;
  if (transparency_ < 100) {
    DrawTip(nullptr, transparency_);
    return;
  }
  ::KillTimer(m_hWnd, IDT_TOOLTIP_FADEOUT);
  if (displayed_.behaviour & 0x1) {
    displayed_window_ = nullptr;
    displayed_.rect = RECT{};
  }
  ::ShowWindow(m_hWnd, SW_HIDE);
  state_ = 0;
  // A tip requested during the fade starts now, after its delay if there is one.
  if (show_after_hide_) {
    show_after_hide_ = 0;
    if (show_after_hide_delay_) ::SetTimer(m_hWnd, IDT_TOOLTIP_SHOW, initial_ms_, nullptr);
    else ShowStep();
  }
}

void CPPToolTip::StartHide() {
  if (state_ == 1) {
    ::KillTimer(m_hWnd, IDT_TOOLTIP_FADEIN);
    HideStep();
  } else if (state_ == 2) {
    HideStep();
  }
}

// Setting a running timer again starts its time over, so activity on the tool keeps the tip up.
void CPPToolTip::RestartAutoPop() {
  if (autopop_ms_ != 0 && !(displayed_.behaviour & 0x10)) ::SetTimer(m_hWnd, IDT_TOOLTIP_HIDE, autopop_ms_, nullptr);
}

// Hides without fading. The loop stops the hide and fade-in timers only as long as their ids lie
// between these two.
void CPPToolTip::HideNow() {
  state_ = 0;
  for (UINT_PTR timer = IDT_TOOLTIP_SHOW; timer <= IDT_TOOLTIP_FADEOUT; ++timer) ::KillTimer(m_hWnd, timer);
  if (m_hWnd && ::IsWindowVisible(m_hWnd)) {
    if (displayed_.behaviour & 0x1) {
      displayed_window_ = nullptr;
      displayed_.rect = RECT{};
    }
    ::ShowWindow(m_hWnd, SW_HIDE);
  }
}

// Keeps the tail's tip on the mouse: with the tail at (40, 90) and the mouse at (300, 200) the
// window goes to (260, 110). The placement is not worked out again, so the tail stays on its side.
void CPPToolTip::MoveWithMouse() {
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  ::MoveWindow(m_hWnd, last_mouse_.x - placement_.tail.x, last_mouse_.y - placement_.tail.y, width, height, TRUE);
}

void CPPToolTip::PrepareAndPlace() {
  ToolInfo& tool = pending_;
  // A set bit keeps the tool's own value, a clear one takes the default: 0x8 keeps just the
  // direction. The results are written into pending_, from where ShowStep and the paint read them.
  const int mask = tool.override_mask;
  if (!(mask & 0x1)) tool.style = defaults.style;
  if (!(mask & 0x2)) {
    tool.effect = defaults.effect;
    tool.granularity = defaults.granularity;
  }
  if (!(mask & 0x4)) {
    tool.begin_colour = defaults.begin_colour;
    tool.middle_colour = defaults.middle_colour;
    tool.end_colour = defaults.end_colour;
  }
  if (!(mask & 0x8)) tool.direction = defaults.direction;
  if (!(mask & 0x10)) tool.behaviour = defaults.behaviour;
  if (!(mask & 0x20)) tool.transparency = defaults.transparency;
  if (tool.text.IsEmpty()) return;

  HtmlSize text;
  {
    CClientDC window_dc(m_hWnd);
    canvas_.SetDC(window_dc);
    drawer_.MeasureHtml(canvas_, tool.text.str(), text);
  }
  // The margin counts on both sides: a text of 100 by 20 with a margin of 12 needs a body of 124
  // by 44.
  const HtmlSize body{text.cx + 2 * text_margin_, text.cy + 2 * text_margin_};
  // Spans all monitors; left and top are negative when one lies left of or above the primary.
  const HtmlRect screen{::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                        ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                        ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  placement_ = ComputePlacement(tool.direction, body, HtmlPoint{last_mouse_.x, last_mouse_.y}, screen, geometry_);
  const int dx = placement_.body_offset.x;
  const int dy = placement_.body_offset.y;
  text_rect_ = RECT{text_margin_ + dx, text_margin_ + dy, text_margin_ + dx + text.cx, text_margin_ + dy + text.cy};

  FreeDrawing();
  const BalloonOutline outline = BalloonShape(placement_, geometry_);
  // The extra pixel takes in the last column and row, which a region leaves out.
  balloon_.CreateRoundRectRgn(outline.body.left, outline.body.top, outline.body.right + 1, outline.body.bottom + 1,
                              corner_, corner_);
  if (outline.has_tail) {
    POINT triangle[3];
    for (int i = 0; i < 3; ++i) triangle[i] = POINT{outline.tail[i].x, outline.tail[i].y};
    CRgn tail;
    tail.CreatePolygonRgn(triangle, 3, ALTERNATE);
    balloon_.CombineRgn(&balloon_, &tail, RGN_OR);
  }

  const int width = placement_.window.cx;
  const int height = placement_.window.cy;
  CClientDC screen_dc(HWND_DESKTOP);
  background_.CreateCompatibleBitmap(&screen_dc, width, height);
  {
    CMemDC dc(screen_dc, background_);
    HtmlGdiCanvas fill;
    fill.SetDC(dc);
    const HtmlRect body_rect = outline.body;
    fill.FillBackground(body_rect, tool.effect, tool.begin_colour, tool.middle_colour, tool.end_colour, 5);
    // The tail continues the background: the body's row or column one pixel inside its edge, repeated.
    const int side = placement_.direction & 0x30;
    if (side == 0x00) ::StretchBlt(dc, 0, 0, width, body_rect.top, dc, 0, body_rect.top + 1, width, 1, SRCCOPY);
    else if (side == 0x10) ::StretchBlt(dc, 0, body_rect.bottom, width, height - body_rect.bottom, dc, 0, body_rect.bottom - 2, width, 1, SRCCOPY);
    else if (side == 0x20) ::StretchBlt(dc, 0, 0, body_rect.left, height, dc, body_rect.left + 1, 0, 1, height, SRCCOPY);
    else ::StretchBlt(dc, body_rect.right, 0, width - body_rect.right, height, dc, body_rect.right - 2, 0, 1, height, SRCCOPY);
  }
  // With a fade the tip starts fully transparent and FadeInStep brings it in; otherwise it starts
  // at its final value.
  transparency_ = (fade_in_enabled_ && fade_in_ms_ != 0) ? 100 : tool.transparency;

  const int left = last_mouse_.x - placement_.tail.x;
  const int top = last_mouse_.y - placement_.tail.y;
  // The window grows right and down by the shadow's offset; placement_ keeps the size without it.
  const int full_width = width + shadow_dx_;
  const int full_height = height + shadow_dy_;
  screen_rect_ = RECT{left, top, left + full_width, top + full_height};
  // What lies under the window, taken before it shows: the shadow and fading blend over it.
  saved_screen_.CreateCompatibleBitmap(&screen_dc, full_width, full_height);
  {
    CMemDC dc(screen_dc, saved_screen_);
    ::BitBlt(dc, 0, 0, full_width, full_height, screen_dc, left, top, SRCCOPY);
  }

  CRgn window_region;
  // CombineRgn needs a region that already exists as its target, so an empty one is made first.
  window_region.CreateRectRgn(0, 0, 0, 0);
  window_region.CombineRgn(&balloon_, nullptr, RGN_COPY);
  // The window is cut to its region, so the shadow's shape has to be added or the shadow would not
  // be seen.
  if (shadow_dx_ != 0 || shadow_dy_ != 0) {
    CRgn shadow;
    shadow.CreateRectRgn(0, 0, 0, 0);
    shadow.CombineRgn(&balloon_, nullptr, RGN_COPY);
    shadow.OffsetRgn(shadow_dx_, shadow_dy_);
    window_region.CombineRgn(&window_region, &shadow, RGN_OR);
  }
  ::SetWindowRgn(m_hWnd, static_cast<HRGN>(window_region.Detach()), FALSE);  // the window owns the region now
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, left, top, full_width, full_height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

// Builds the whole picture off screen and copies it once, so fade steps do not flicker. 0 is
// opaque and 100 invisible. Without the bitmaps from PrepareAndPlace there is nothing to draw.
void CPPToolTip::DrawTip(HDC target, int transparency) {
  if (!background_.m_hObject || !saved_screen_.m_hObject) return;
  std::optional<CClientDC> own_dc;
  if (!target) own_dc.emplace(m_hWnd);
  HDC dc = target ? target : own_dc->m_hDC;
  const int width = placement_.window.cx;
  const int height = placement_.window.cy;
  const int full_width = width + shadow_dx_;
  const int full_height = height + shadow_dy_;

  CBitmap balloon_bitmap, composite_bitmap;
  balloon_bitmap.Attach(::CreateCompatibleBitmap(dc, full_width, full_height));
  composite_bitmap.Attach(::CreateCompatibleBitmap(dc, full_width, full_height));
  {
    CMemDC balloon(dc, balloon_bitmap);
    {
      CMemDC background(dc, background_);
      ::BitBlt(balloon, 0, 0, width, height, background, 0, 0, SRCCOPY);
    }
    canvas_.SetDC(balloon);
    drawer_.DrawMeasuredHtml(canvas_, HtmlRect{text_rect_.left, text_rect_.top, text_rect_.right, text_rect_.bottom});
    if (frame_brush_.m_hObject && frame_width_ && frame_height_) {
      ::FrameRgn(balloon, balloon_, frame_brush_, frame_width_, frame_height_);
    }

    // Starts from the saved screen, then the shadow, then the balloon, each blended over what is
    // there. Starting afresh each time keeps the steps of a fade from adding up.
    CMemDC composite(dc, composite_bitmap);
    {
      CMemDC saved(dc, saved_screen_);
      ::BitBlt(composite, 0, 0, full_width, full_height, saved, 0, 0, SRCCOPY);
    }
    if (shadow_dx_ != 0 || shadow_dy_ != 0) {
      // The shadow's mask: white, with the balloon's outline in a grey that fades with the balloon.
      const int grey = ::MulDiv(255, 100 - shadow_darkness_, 100);
      // With a darkness of 50 the grey is 128; at a transparency of 40 it rises by 50 to 178, and
      // at 100 it is 255, the white of the mask.
      const int level = grey + (255 - grey) * transparency / 100;
      CBitmap mask;
      mask.Attach(::CreateCompatibleBitmap(dc, width, height));
      {
        CMemDC mask_dc(dc, mask);
        RECT all{0, 0, width, height};
        ::FillRect(mask_dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        CBrush shade(RGB(level, level, level));
        ::FillRgn(mask_dc, balloon_, shade);
      }
      CPPDrawManager::PaintMaskShadow(height, composite, shadow_dx_, shadow_dy_, width, mask, gradient_shadow_ != 0,
                                      shadow_blur_x_, shadow_blur_y_);
    }
    ::SelectClipRgn(composite, balloon_);
    // Clipped to the balloon, because the bitmap is a full rectangle and its corners would cover
    // the shadow and the screen beneath.
    CPPDrawManager::PaintBlended(balloon, composite, 0, 0, width, height, 100 - transparency);
    ::SelectClipRgn(composite, nullptr);
    ::BitBlt(dc, 0, 0, full_width, full_height, composite, 0, 0, SRCCOPY);
  }
}

LRESULT CPPToolTip::OnPaintMessage(WPARAM, LPARAM) {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  // The pending tip counts as displayed from here on; the comparisons in RelayEvent work with this
  // record.
  displayed_ = pending_;
  displayed_window_ = pending_window_;
  DrawTip(dc, transparency_);
  ::EndPaint(m_hWnd, &paint);
  return 0;
}

// A picture of the window (printing) shows the balloon as the screen does, without fading.
LRESULT CPPToolTip::OnPrintClientMessage(WPARAM dc, LPARAM) {
  DrawTip(reinterpret_cast<HDC>(dc), 0);
  return 0;
}

LRESULT CPPToolTip::OnTimerMessage(WPARAM wparam, LPARAM) {
  switch (wparam) {
    case IDT_TOOLTIP_SHOW:
      ShowStep();
      return 0;
    case IDT_TOOLTIP_HIDE:
      HideStep();
      return 0;
    case IDT_TOOLTIP_FADEIN:
      FadeInStep();
      return 0;
    case IDT_TOOLTIP_FADEOUT:
      FadeOutStep();
      return 0;
    case IDT_HTML_ANIMATION:
      // Pictures advance only while the tip is fully shown; during a fade the fade steps do the
      // drawing.
      if (::IsWindowVisible(m_hWnd) && state_ == 2 && drawer_.StepAnimations()) DrawTip(nullptr, transparency_);
      return 0;
    default:
      return Default();
  }
}

LRESULT CPPToolTip::OnSetCursorMessage(WPARAM, LPARAM) {
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(m_hWnd, &point);
  if (!drawer_.UpdateHotLinkAt(point.x, point.y)) ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  // The cursor has been set either way, so the default handling must not change it.
  return TRUE;
}

LRESULT CPPToolTip::OnActivateAppMessage(WPARAM wparam, LPARAM) {
  // A topmost window would otherwise stay above the program the user has switched to.
  if (!wparam) HideNow();
  return Default();
}

LRESULT CPPToolTip::OnTooltipRedraw(WPARAM, LPARAM) {
  if (redraw_on_hot_link_) DrawTip(nullptr, 0);
  return 1;
}

LRESULT CPPToolTip::OnDestroyMessage(WPARAM, LPARAM) {
  // Stops the show, hide and fade timers; the animation timer has run since Create and is stopped
  // separately.
  HideNow();
  ::KillTimer(m_hWnd, IDT_HTML_ANIMATION);
  return Default();
}
