// Parse and layout of a task pane's 5 KB of markup, measured and drawn on a canvas of fixed metrics: the drawer's own
// cost, without a device's text measuring.
#include "bench/html_task_pane_text.h"
#include "tests/support/html_fixed_canvas.h"

#include <benchmark/benchmark.h>

namespace {

// Measures the text, and draws it too when the argument is 1.
void BM_TaskPane(benchmark::State& state) {
  const bool draw = state.range(0) != 0;
  HtmlFixedDrawing drawing;
  drawing.canvas.keep_texts = false;
  drawing.drawer.max_width = 240;
  const std::u16string text = TaskPaneMarkup();
  for (auto _ : state) {
    HtmlSize size;
    drawing.drawer.MeasureHtml(drawing.canvas, text, size);
    if (draw) drawing.drawer.DrawMeasuredHtml(drawing.canvas, HtmlRect{0, 0, size.cx, size.cy});
    benchmark::DoNotOptimize(size);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_TaskPane)->ArgName("draw")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
