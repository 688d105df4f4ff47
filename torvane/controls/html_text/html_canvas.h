// What the HTML drawer needs from a device: fonts and text measuring, text, lines, frames, fills and pictures
// (HtmlCanvas), and what it needs from the window system around it (HtmlDrawerHost). The program implements both
// with GDI and window messages; native tests, the fuzz target and the benchmark use fixed-metric versions.
#pragma once

#include "torvane/controls/html_text/html_types.h"

#include <cstdint>
#include <string>
#include <string_view>

struct HtmlFontMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
};

enum class HtmlPictureKind { kBitmap, kIcon, kStrip };
enum class HtmlPictureFrom { kResource, kFile, kLibrary, kHandle };

struct HtmlPictureSource {
  HtmlPictureFrom from = HtmlPictureFrom::kResource;
  int id = 0;                // resource id, or library resource id
  std::u16string path;       // file, or library
  std::uint64_t handle = 0;  // a picture handle the caller keeps
  HtmlSize icon_size;        // the size an icon is loaded at
};

struct HtmlPicture {
  std::uint64_t handle = 0;  // 0: nothing loaded
  bool owned = false;        // loaded for this tag, freed after it
  int width = 0;
  int height = 0;
};

struct HtmlPictureDraw {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int index = 0;  // strips: picture number and item size
  int item_width = 0;
  int item_height = 0;
  bool masked = false;
  HtmlColour mask_colour = 0xFF00FF;
  int effects = 0;
  bool shadow = false;
  int shadow_dx = 0;
  int shadow_dy = 0;
  int blur_x = 0;
  int blur_y = 0;
  HtmlColour shadow_colour = 0;
};

class HtmlCanvas {
 public:
  virtual ~HtmlCanvas() = default;
  // Around a pass: the device's font, colours and background mode are kept and given back.
  virtual void BeginPass() = 0;
  virtual void EndPass() = 0;
  // Font of the style, its text colour, background colour and background mode.
  virtual void SelectStyle(const HtmlStyle& style) = 0;
  virtual HtmlFontMetrics Metrics() = 0;
  virtual HtmlSize MeasureText(std::u16string_view text) = 0;
  // How many leading characters of the text fit in the width.
  virtual int FitCount(std::u16string_view text, int width) = 0;
  virtual void SetJustification(int extra, int breaks) = 0;
  virtual void DrawRun(int x, int y, std::u16string_view text) = 0;
  virtual int PixelsPerInchY() = 0;
  virtual void StrokeLine(int pen_width, int x1, int y1, int x2, int y2, HtmlColour colour, int line_type) = 0;
  virtual void StrokeFrame(const HtmlRect& rect, HtmlColour first, HtmlColour second, int line_type,
                           int pen_width) = 0;
  virtual void FillBackground(const HtmlRect& rect, int effect, HtmlColour begin, HtmlColour middle,
                              HtmlColour end, int granularity) = 0;
  virtual HtmlPicture LoadPicture(HtmlPictureKind kind, const HtmlPictureSource& source) = 0;
  virtual void DrawPicture(HtmlPictureKind kind, const HtmlPicture& picture, const HtmlPictureDraw& draw) = 0;
  virtual void TilePicture(const HtmlRect& rect, const HtmlPicture& picture) = 0;
  virtual void FreePicture(HtmlPictureKind kind, const HtmlPicture& picture) = 0;
  // The system's icon size, of which icon sizes in percent are taken.
  virtual HtmlSize SystemIconSize() = 0;
};

// System colour numbers as the window system counts them.
enum HtmlSystemColour {
  kSysScrollbar = 0, kSysBackground = 1, kSysActiveCaption = 2, kSysInactiveCaption = 3, kSysMenu = 4,
  kSysWindow = 5, kSysWindowFrame = 6, kSysMenuText = 7, kSysWindowText = 8, kSysCaptionText = 9,
  kSysActiveBorder = 10, kSysInactiveBorder = 11, kSysAppWorkspace = 12, kSysHighlight = 13,
  kSysHighlightText = 14, kSysBtnFace = 15, kSysBtnShadow = 16, kSysGrayText = 17, kSysBtnText = 18,
  kSysInactiveCaptionText = 19, kSysBtnHighlight = 20, kSys3dDkShadow = 21, kSys3dLight = 22,
  kSysInfoText = 23, kSysInfoBk = 24
};

class HtmlDrawerHost {
 public:
  virtual ~HtmlDrawerHost() = default;
  virtual HtmlColour SystemColour(int index) = 0;
  // Sends a notify message; window 0 or message 0 is never passed.
  virtual void SendNotify(std::uintptr_t window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) = 0;
  // Shows the hand cursor; false when there is none.
  virtual bool SetLinkCursor() = 0;
  virtual void OpenUrl(const std::u16string& url) = 0;
  virtual std::u16string LoadResourceText(int id) = 0;
};
