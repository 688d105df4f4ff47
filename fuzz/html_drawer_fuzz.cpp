// Any bytes as a style sheet and a marked-up text for the HTML drawer: measured and drawn twice on a canvas of fixed
// metrics. Every pass must end, keep its sizes within the drawer's bounds, and leave the same hot areas each time.
#include "tests/support/html_fixed_canvas.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class CheckedCanvas : public HtmlFixedCanvas {
 public:
  void SelectStyle(const HtmlStyle& style) override {
    Check(style.font_size >= 1 && style.font_size <= html_limits::kFontSize);
    Check(style.border_width >= 0 && style.border_width <= html_limits::kBorderWidth);
    Check(style.margin >= 0 && style.padding >= 0);
    Check(style.text_colour <= 0xFFFFFF && style.background_colour <= 0xFFFFFF);
    HtmlFixedCanvas::SelectStyle(style);
  }
  void DrawPicture(HtmlPictureKind kind, const HtmlPicture& picture, const HtmlPictureDraw& draw) override {
    Check(draw.width > 0 && draw.width <= html_limits::kBoxSize);
    Check(draw.height > 0 && draw.height <= html_limits::kBoxSize);
    if (kind == HtmlPictureKind::kStrip) Check(draw.item_width > 0 && draw.item_height > 0);
    HtmlFixedCanvas::DrawPicture(kind, picture, draw);
  }
};

std::u16string Widen(const uint8_t* data, size_t size) { return std::u16string(data, data + size); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16384) return 0;
  const uint8_t options = data[0];
  std::u16string all = Widen(data + 1, size - 1);
  HtmlFixedHost host;
  CheckedCanvas canvas;
  canvas.keep_texts = false;
  CPPHtmlDrawer drawer(host);
  drawer.max_width = (options & 0x3) * 60;
  drawer.enabled = (options & 0x4) ? 0 : 1;
  drawer.newline_conversion = (options & 0x8) ? 0 : 1;
  drawer.redraw_window = HtmlNotifySlot{1, 0x8064, 0};
  drawer.link_window = HtmlNotifySlot{2, 0x8063, 0};
  // Before a NUL: a style sheet; after it: the markup.
  const size_t nul = all.find(u'\0');
  if (nul != std::u16string::npos) {
    const std::u16string sheet = all.substr(0, nul);
    drawer.LoadStyleSheet(&sheet);
    all.erase(0, nul + 1);
  }

  HtmlSize measured;
  drawer.MeasureHtml(canvas, all, measured);
  Check(measured.cx >= 0 && measured.cy >= 0);
  Check(canvas.passes_open == 0);
  size_t cells = 0;
  for (const HtmlTableLayout& table : drawer.table_layouts()) cells += table.rows.size() * table.column_widths.size();
  Check(cells <= static_cast<size_t>(html_limits::kTableCells));
  Check(drawer.table_layouts().size() <= all.size());

  const HtmlRect rect{0, 0, measured.cx + (options >> 4) * 16, measured.cy};
  drawer.DrawMeasuredHtml(canvas, rect);
  const std::vector<HtmlHotArea> first = drawer.hot_areas();
  // Hover over each area (the owner redraws on each change), click the last, then draw again.
  host.on_notify = [&] { drawer.DrawMeasuredHtml(canvas, rect); };
  for (const HtmlHotArea& area : first) drawer.UpdateHotLinkAt(area.rect.left, area.rect.top);
  drawer.UpdateHotLinkAt(-1, -1);
  if (!first.empty()) drawer.ClickAt(first.back().rect.left, first.back().rect.top);
  host.on_notify = nullptr;
  drawer.DrawMeasuredHtml(canvas, rect);
  Check(drawer.hot_areas().size() == first.size());
  for (int tick = 0; tick < 3; ++tick) drawer.StepAnimations();
  Check(canvas.passes_open == 0);
  Check(canvas.loads == canvas.frees);
  return 0;
}
