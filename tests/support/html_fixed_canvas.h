// Canvas and host with fixed metrics for the HTML drawer's native tests, fuzz target and benchmark: every character
// is half the font size wide, a line is the font size high; drawing calls are counted and the texts kept.
#pragma once

#include "torvane/controls/html_text/html_canvas.h"
#include "torvane/controls/html_text/html_drawer.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// One DrawRun call, with the weight and font size that SelectStyle had last set.
struct FixedTextOut {
  int x;
  int y;
  std::u16string text;
  int weight;
  int font_size;
  int width;  // with the justification in force
};

struct FixedStroke {
  int x1;
  int y1;
  int x2;
  int y2;
};

struct FixedFrame {
  HtmlRect rect;
  int line_type;
  int pen_width;
};

class HtmlFixedCanvas : public HtmlCanvas {
 public:
  // With false DrawRun records nothing, so long runs do not pile up texts.
  bool keep_texts = true;
  std::vector<FixedTextOut> texts;
  std::vector<FixedFrame> frames;
  // Takes the rectangles of both FillBackground and TilePicture, in call order.
  std::vector<HtmlRect> fills;
  std::vector<HtmlPictureDraw> pictures;
  std::vector<FixedStroke> strokes;
  // Equals frees once each owned picture has been freed; pictures made from a handle count in
  // neither.
  int loads = 0;
  int frees = 0;
  // Back at 0 when each BeginPass has had its EndPass.
  int passes_open = 0;

  void BeginPass() override { ++passes_open; }
  void EndPass() override { --passes_open; }
  void SelectStyle(const HtmlStyle& style) override {
    font_size_ = style.font_size;
    weight_ = style.weight;
  }
  HtmlFontMetrics Metrics() override {
    // Rounded down, and the descent takes the rest, so that both add up to the font size: 16 gives
    // 12 and 4.
    const int ascent = font_size_ * 4 / 5;
    return HtmlFontMetrics{font_size_, ascent, font_size_ - ascent};
  }
  // At least 1, because FitCount divides by it.
  int CharWidth() const { return std::max(1, font_size_ / 2); }
  HtmlSize MeasureText(std::u16string_view text) override {
    const int spaces = static_cast<int>(std::count(text.begin(), text.end(), u' '));
    // Integer division gives each space the same share: 7 extra over 2 breaks adds 3 per space. No
    // breaks means no justification, and no division by zero.
    const int extra = breaks_ > 0 ? spaces * (extra_ / breaks_) : 0;
    return HtmlSize{static_cast<int>(text.size()) * CharWidth() + extra, font_size_};
  }
  int FitCount(std::u16string_view text, int width) override {
    // Leaves justification out. With characters 10 wide, a width of 45 fits 4; a negative width
    // fits 0.
    return std::clamp(width / CharWidth(), 0, static_cast<int>(text.size()));
  }
  void SetJustification(int extra, int breaks) override {
    extra_ = extra;
    breaks_ = breaks;
  }
  void DrawRun(int x, int y, std::u16string_view text) override {
    if (keep_texts) texts.push_back(FixedTextOut{x, y, std::u16string(text), weight_, font_size_, MeasureText(text).cx});
  }
  int PixelsPerInchY() override { return 96; }
  void StrokeLine(int, int x1, int y1, int x2, int y2, HtmlColour, int) override {
    strokes.push_back(FixedStroke{x1, y1, x2, y2});
  }
  void StrokeFrame(const HtmlRect& rect, HtmlColour, HtmlColour, int line_type, int pen_width) override {
    frames.push_back(FixedFrame{rect, line_type, pen_width});
  }
  void FillBackground(const HtmlRect& rect, int, HtmlColour, HtmlColour, HtmlColour, int) override {
    fills.push_back(rect);
  }
  // A file "WxH" is a picture of that size; resources are 16 by 16; a handle holds width << 16 | height.
  HtmlPicture LoadPicture(HtmlPictureKind kind, const HtmlPictureSource& source) override {
    HtmlPicture picture;
    switch (source.from) {
      case HtmlPictureFrom::kFile: {
        const size_t x = source.path.find(u'x');
        // A path without "x" stands for a file that cannot be loaded: the picture comes back empty
        // and loads does not change.
        if (x == std::u16string::npos) return picture;
        picture.width = Number(source.path.substr(0, x));
        picture.height = Number(source.path.substr(x + 1));
        break;
      }
      case HtmlPictureFrom::kHandle:
        // 0x00200010 is 32 wide and 16 high. The handle stays the caller's, so this returns before
        // the picture is counted or marked as owned.
        picture.width = static_cast<int>(source.handle >> 16);
        picture.height = static_cast<int>(source.handle & 0xFFFF);
        picture.handle = source.handle;
        return picture;
      default:
        if (source.from == HtmlPictureFrom::kLibrary && source.path.empty()) return picture;
        picture.width = picture.height = 16;
        break;
    }
    // An icon takes the size asked for, whatever size the source gave above.
    if (kind == HtmlPictureKind::kIcon) {
      picture.width = source.icon_size.cx;
      picture.height = source.icon_size.cy;
    }
    ++loads;
    // The first load gets 1001, the next 1002, so each loaded picture can be told apart.
    picture.handle = 1000 + loads;
    picture.owned = true;
    return picture;
  }
  void DrawPicture(HtmlPictureKind, const HtmlPicture&, const HtmlPictureDraw& draw) override {
    pictures.push_back(draw);
  }
  void TilePicture(const HtmlRect& rect, const HtmlPicture&) override { fills.push_back(rect); }
  void FreePicture(HtmlPictureKind, const HtmlPicture& picture) override {
    if (picture.owned) ++frees;
  }
  HtmlSize SystemIconSize() override { return HtmlSize{32, 32}; }

 private:
  static int Number(std::u16string_view text) {
    int value = 0;
    for (char16_t c : text) {
      if (c < u'0' || c > u'9') break;
      // The cap keeps the next multiplication far from overflow, however many digits follow.
      // Reading stops at the first character that is no digit; no digits at all give 0.
      value = std::min(value * 10 + (c - u'0'), 100000);
    }
    return value;
  }
  int font_size_ = 16;
  int weight_ = 400;
  int extra_ = 0;
  int breaks_ = 0;
};

struct HtmlNotice {
  std::uintptr_t window;
  unsigned message;
  std::uintptr_t wparam;
  std::intptr_t lparam;
  std::u16string text;  // the link text of a link message
};


class HtmlFixedHost : public HtmlDrawerHost {
 public:
  std::vector<HtmlNotice> notices;
  std::vector<std::u16string> opened;
  unsigned link_message = 0;
  bool has_hand_cursor = true;

  // The index repeated in all three channels, so a test can tell from a colour which index was
  // asked for: 5 gives 0x050505.
  HtmlColour SystemColour(int index) override { return 0x010101u * static_cast<unsigned>(index); }
  void SendNotify(std::uintptr_t window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) override {
    HtmlNotice notice{window, message, wparam, lparam, {}};
    // In a link message wparam must point to zero-terminated UTF-16 text; it is copied here, so
    // the notice does not depend on that memory later.
    if (message == link_message) notice.text = reinterpret_cast<const char16_t*>(wparam);
    notices.push_back(notice);
    // Runs after the notice is stored, so the callback finds it as the last one in notices.
    if (on_notify) on_notify();
  }
  bool SetLinkCursor() override { return has_hand_cursor; }
  void OpenUrl(const std::u16string& url) override { opened.push_back(url); }
  std::u16string LoadResourceText(int id) override {
    if (id == 7) return u"Open\nOpen a file";
    if (id == 8) return u"Open";
    return {};
  }
  std::function<void()> on_notify;
};

// The drawing of a whole text with the fixed canvas: what tests, the fuzz target and the benchmark drive.
struct HtmlFixedDrawing {
  // Declared before drawer, which is constructed with a reference to it and must be destroyed
  // first.
  HtmlFixedHost host;
  HtmlFixedCanvas canvas;
  CPPHtmlDrawer drawer{host};

  HtmlFixedDrawing() {
    // Round numbers: characters 10 wide, lines 20 high (ascent 16, descent 4).
    drawer.PutStyleRule(u"body", u"font-size:20px; font-family:Verdana");
  }
  // Comes before Draw, which passes the drawer no text of its own.
  HtmlSize Measure(std::u16string_view text) {
    HtmlSize size;
    drawer.MeasureHtml(canvas, text, size);
    return size;
  }
  // Only texts and strokes start afresh; frames, fills, pictures and the counters add up over
  // several draws.
  void Draw(int width = 400, int height = 400) {
    canvas.texts.clear();
    canvas.strokes.clear();
    drawer.DrawMeasuredHtml(canvas, HtmlRect{0, 0, width, height});
  }
  // Joins the runs in drawing order with nothing between them, so line breaks show only in the y
  // values of texts.
  std::u16string DrawnText() const {
    std::u16string all;
    for (const FixedTextOut& text : canvas.texts) all += text.text;
    return all;
  }
};
