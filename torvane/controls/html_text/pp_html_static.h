// CPPHtmlStatic: a static control that shows a text in the HTML drawer's markup (headings, colours, fonts, tables,
// pictures and links); its texts can come from the language file, rotating a tip of the day.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/cstring.h"
#include "platform/ui/gdi.h"
#include "torvane/controls/html_text/html_drawer.h"
#include "torvane/controls/html_text/html_gdi_canvas.h"
#include "torvane/controls/html_text/html_window_host.h"

inline constexpr UINT WM_HTML_LINK = 0x8063;
inline constexpr UINT WM_HTML_REDRAW = 0x8064;
// OnTimerMessage handles this id alone and leaves other timers to the default handling.
inline constexpr UINT_PTR IDT_HTML_TIPS = 261;

// The setters below store values for the next paint; SetRounded is the one that also repaints,
// once a window exists.
class CPPHtmlStatic : public CStatic {
 public:
  CPPHtmlStatic();
  ~CPPHtmlStatic() override;

  CString LoadIniText(const CString& section, const CString& file, BOOL set_text);
  void ShowHtml(const CString& text);
  void ApplyFont(HFONT font);
  void RedrawControl();
  // A null dc draws straight into the window. PaintInto must have run before, since it sets
  // text_rect_ and the drawer's layout.
  void DrawContent(HDC dc);

  CPPHtmlDrawer& Drawer() { return drawer_; }
  const CString& HtmlText() const { return text_; }
  const RECT& TextRect() const { return text_rect_; }
  int TipIndex() const { return tip_index_; }

  // Settings the owners make.
  void SetMargins(int horizontal, int vertical);
  // Horizontal choice in bits 0-1, vertical in bits 2-3; zero in a part leaves it to the window
  // style.
  void SetAlignment(int flags) { alignment_ = flags; }
  void SetTextColour(COLORREF colour) { text_colour_ = colour; }
  void SetBackground(int mode, int effect, COLORREF begin, COLORREF middle, COLORREF end, BYTE granularity = 5);
  void SetRounded(BOOL rounded, int corner_width, int corner_height);
  void SetFrame(COLORREF colour, int width, int height);

 protected:
  void PreSubclassWindow() override;
  LRESULT OnPaintMessage(WPARAM, LPARAM);
  LRESULT OnPrintClientMessage(WPARAM dc, LPARAM);
  // Lays the text out in the client area and draws it into dc.
  void PaintInto(HDC dc);
  // Claims the erasing is done: DrawContent covers the client area in one copy, so erasing first
  // would only flicker.
  LRESULT OnEraseBackground(WPARAM, LPARAM) { return 1; }
  LRESULT OnSetCursorMessage(WPARAM, LPARAM);
  LRESULT OnLeftButtonDown(WPARAM, LPARAM);
  LRESULT OnMouseMoveMessage(WPARAM, LPARAM);
  LRESULT OnMouseLeaveMessage(WPARAM, LPARAM);
  LRESULT OnTimerMessage(WPARAM, LPARAM);
  LRESULT OnEnableMessage(WPARAM, LPARAM);
  LRESULT OnSizeMessage(WPARAM, LPARAM);
  LRESULT OnSetTextMessage(WPARAM, LPARAM);
  LRESULT OnGetTextMessage(WPARAM, LPARAM);
  LRESULT OnGetTextLengthMessage(WPARAM, LPARAM) { return text_.GetLength(); }
  LRESULT OnSetFontMessage(WPARAM, LPARAM);
  LRESULT OnGetFontMessage(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(font_); }
  LRESULT OnHtmlRedraw(WPARAM, LPARAM);
  LRESULT OnDestroyMessage(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void SetEnabled(BOOL enabled);
  void DropBackground();
  POINT CursorInClient() const;

  int tip_index_ = 0;
  CString ini_section_;
  CString ini_file_;
  // Cached background, empty until a paint builds it and emptied whenever it has to be rebuilt.
  CBitmap background_;
  CRgn rounded_region_;
  BOOL rounded_ = FALSE;
  int corner_width_ = 0;
  int corner_height_ = 0;
  CBrush frame_brush_;
  int frame_width_ = 0;
  int frame_height_ = 0;
  int horizontal_margin_ = 0;
  int vertical_margin_ = 0;
  // The shown text in client coordinates, set by PaintInto; clicks outside it follow no link.
  RECT text_rect_ = {};
  SIZE output_size_ = {};
  // Must stay above drawer_, which is constructed with it: members are built in this order and
  // destroyed in reverse.
  HtmlWindowHost host_;
  HtmlGdiCanvas canvas_;
  CPPHtmlDrawer drawer_{host_};
  int alignment_ = 0;
  CString text_;
  BOOL enabled_ = TRUE;
  COLORREF text_colour_;
  // Borrowed from whoever set it; own_font_ is the control's own.
  HFONT font_ = nullptr;
  CFont own_font_;
  COLORREF begin_colour_;
  COLORREF middle_colour_;
  COLORREF end_colour_;
  // 1 copies what lies in the target dc, any other value fills with the colours.
  int background_mode_ = 2;
  int background_effect_ = 0;
  BYTE granularity_ = 5;
};
