// Parse and layout of a task pane's 5 KB of markup, measured and drawn on a canvas of fixed metrics: the drawer's own
// cost, without a device's text measuring.
#include "bench/html_task_pane_text.h"
#include "tests/support/html_fixed_canvas.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MeasureTaskPane(benchmark::State& state) {
  HtmlFixedDrawing drawing;
  drawing.canvas.keep_texts = false;
  drawing.drawer.max_width = 240;
  const std::u16string text = TaskPaneMarkup();
  for (auto _ : state) {
    HtmlSize size;
    drawing.drawer.MeasureHtml(drawing.canvas, text, size);
    benchmark::DoNotOptimize(size);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_MeasureTaskPane);

void BM_MeasureAndDrawTaskPane(benchmark::State& state) {
  HtmlFixedDrawing drawing;
  drawing.canvas.keep_texts = false;
  drawing.drawer.max_width = 240;
  const std::u16string text = TaskPaneMarkup();
  for (auto _ : state) {
    HtmlSize size;
    drawing.drawer.MeasureHtml(drawing.canvas, text, size);
    drawing.drawer.DrawMeasuredHtml(drawing.canvas, HtmlRect{0, 0, size.cx, size.cy});
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_MeasureAndDrawTaskPane);

}  // namespace

BENCHMARK_MAIN();
