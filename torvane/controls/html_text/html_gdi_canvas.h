// HtmlGdiCanvas: the HTML drawer's canvas on a GDI device context.
#pragma once

#include "platform/ui/gdi.h"
#include "torvane/controls/html_text/draw_manager.h"
#include "torvane/controls/html_text/html_canvas.h"

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>

class HtmlGdiCanvas : public HtmlCanvas {
 public:
  HtmlGdiCanvas() = default;
  HtmlGdiCanvas(const HtmlGdiCanvas&) = delete;
  HtmlGdiCanvas& operator=(const HtmlGdiCanvas&) = delete;

  // The device context of the next passes; not owned.
  void SetDC(HDC dc) { dc_ = dc; }
  HDC dc() const { return dc_; }

  void BeginPass() override;
  void EndPass() override;
  void SelectStyle(const HtmlStyle& style) override;
  HtmlFontMetrics Metrics() override;
  HtmlSize MeasureText(std::u16string_view text) override;
  int FitCount(std::u16string_view text, int width) override;
  void SetJustification(int extra, int breaks) override;
  void DrawRun(int x, int y, std::u16string_view text) override;
  int PixelsPerInchY() override;
  void StrokeLine(int pen_width, int x1, int y1, int x2, int y2, HtmlColour colour, int line_type) override;
  void StrokeFrame(const HtmlRect& rect, HtmlColour first, HtmlColour second, int line_type, int pen_width) override;
  void FillBackground(const HtmlRect& rect, int effect, HtmlColour begin, HtmlColour middle, HtmlColour end,
                      int granularity) override;
  HtmlPicture LoadPicture(HtmlPictureKind kind, const HtmlPictureSource& source) override;
  void DrawPicture(HtmlPictureKind kind, const HtmlPicture& picture, const HtmlPictureDraw& draw) override;
  void TilePicture(const HtmlRect& rect, const HtmlPicture& picture) override;
  void FreePicture(HtmlPictureKind kind, const HtmlPicture& picture) override;
  HtmlSize SystemIconSize() override;

 private:
  using FontKey = std::tuple<int, int, int, int, int, std::u16string>;
  HFONT FontFor(const HtmlStyle& style);

  HDC dc_ = nullptr;
  CPPDrawManager draw_manager_;  // lines, frames, backgrounds and pictures with their effects
  int saved_background_mode_ = 0;
  COLORREF saved_text_colour_ = 0;
  COLORREF saved_background_colour_ = 0;
  std::map<FontKey, CFont> fonts_;  // created once and kept: a repaint makes no fonts
  std::optional<ScopedSelection> pass_font_;  // after the fonts: deselected before they go
};
