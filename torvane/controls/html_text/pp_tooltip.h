// CPPToolTip: a balloon with a tail, a drop shadow and a filled background that shows a text in the HTML drawer's
// markup next to the mouse, for the controls its owner registers. The owner passes every message it pre-translates
// to RelayEvent.
#pragma once

#include "platform/ui/cstring.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"
#include "torvane/controls/html_text/draw_manager.h"
#include "torvane/controls/html_text/html_drawer.h"
#include "torvane/controls/html_text/tooltip_placement.h"
#include "torvane/controls/html_text/html_gdi_canvas.h"
#include "torvane/controls/html_text/html_window_host.h"

#include <map>
#include <vector>

inline constexpr UINT WM_TOOLTIP_REDRAW = 0x465;
inline constexpr UINT_PTR IDT_TOOLTIP_SHOW = 256;
inline constexpr UINT_PTR IDT_TOOLTIP_HIDE = 257;
inline constexpr UINT_PTR IDT_TOOLTIP_FADEIN = 258;
inline constexpr UINT_PTR IDT_TOOLTIP_FADEOUT = 259;
inline constexpr UINT_PTR IDT_HTML_ANIMATION = 260;

struct ToolInfo {
  int tool_number = 0;
  RECT rect = {};
  CString text;
  int override_mask = 0;  // 0x1 style, 0x2 effect and granularity, 0x4 colours, 0x8 direction, 0x10 behaviour,
                          // 0x20 transparency: the fields the tool sets itself
  int style = 0;
  int direction = 0;
  int effect = 0;
  int behaviour = 0;
  BYTE granularity = 0;
  BYTE transparency = 0;
  COLORREF begin_colour = 0;
  COLORREF middle_colour = 0;
  COLORREF end_colour = 0;
};

class CPPToolTip : public CWnd {
 public:
  CPPToolTip();
  ~CPPToolTip() override;

  BOOL Create(CWnd* parent);
  void AddTool(CWnd* window, const CString& text);
  void RegisterTool(HWND window, const ToolInfo& tool);
  void ClearTools();
  void SetFrameColour(COLORREF colour);
  void RelayEvent(const MSG* message);
  void HideNow();
  void SetDelayTimes(UINT initial, UINT autopop, UINT fade_in = 0, UINT fade_out = 0);

  CPPHtmlDrawer& Drawer() { return drawer_; }
  int State() const { return state_; }
  const BalloonPlacement& Placement() const { return placement_; }
  // Where the text is drawn, in the window's coordinates.
  const RECT& TextRect() const { return text_rect_; }
  const RECT& ScreenRect() const { return screen_rect_; }
  ToolInfo defaults;  // taken by a shown tool for every field its override mask leaves out

 protected:
  LRESULT OnPaintMessage(WPARAM, LPARAM);
  LRESULT OnPrintClientMessage(WPARAM, LPARAM);
  LRESULT OnTimerMessage(WPARAM, LPARAM);
  LRESULT OnSetCursorMessage(WPARAM, LPARAM);
  LRESULT OnActivateAppMessage(WPARAM, LPARAM);
  LRESULT OnTooltipRedraw(WPARAM, LPARAM);
  LRESULT OnDestroyMessage(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  bool FindToolWindow(POINT client_point, HWND& window, ToolInfo& tool) const;
  bool FindToolAt(HWND window, POINT client_point, ToolInfo& tool) const;
  void RequestShow(const ToolInfo& tool, HWND window);
  void ShowStep();
  void HideStep();
  void FadeInStep();
  void FadeOutStep();
  void StartHide();
  void RestartAutoPop();
  void MoveWithMouse();
  void PrepareAndPlace();
  void DrawTip(HDC dc, int transparency);
  void FreeDrawing();

  HWND parent_ = nullptr;
  HtmlWindowHost host_;
  HtmlGdiCanvas canvas_;
  CPPHtmlDrawer drawer_{host_};
  int redraw_on_hot_link_ = 1;
  std::map<HWND, std::vector<ToolInfo>> tools_;
  POINT last_mouse_ = {-100000, -100000};
  ToolInfo displayed_;
  HWND displayed_window_ = nullptr;
  ToolInfo pending_;
  HWND pending_window_ = nullptr;
  int state_ = 0;
  int transparency_ = 0;
  int show_after_hide_ = 0;
  int show_after_hide_delay_ = 0;
  CBrush frame_brush_;
  int frame_width_ = 0;
  int frame_height_ = 0;
  int shadow_dx_ = 6;
  int shadow_dy_ = 6;
  int shadow_darkness_ = 50;
  int shadow_blur_x_ = 7;
  int shadow_blur_y_ = 7;
  int gradient_shadow_ = 1;
  UINT autopop_ms_ = 5000;
  UINT initial_ms_ = 500;
  UINT fade_in_ms_ = 0;
  UINT fade_out_ms_ = 0;
  int fade_in_enabled_ = 1;
  int fade_out_enabled_ = 1;
  int corner_ = 16;
  int text_margin_ = 12;
  BalloonGeometry geometry_;
  BalloonPlacement placement_;
  CRgn balloon_;
  CBitmap background_;
  CBitmap saved_screen_;
  RECT text_rect_ = {};
  RECT screen_rect_ = {};  // where the window was placed, its shadow included
};
