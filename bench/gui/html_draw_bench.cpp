// The task pane's 5 KB of markup measured and drawn into a memory DC by the HTML drawer, beside DrawText of the same
// words without markup in the same run. Prints both times per drawing and their ratio.
#include "bench/html_task_pane_text.h"
#include "torvane/controls/html_text/html_drawer.h"
#include "torvane/controls/html_text/html_gdi_canvas.h"
#include "torvane/controls/html_text/html_window_host.h"

#include <windows.h>

#include <cstdio>

namespace {

// Ticks become milliseconds per run: 4,000,000 ticks at 10,000,000 a second are 400 ms, which over
// 200 runs gives 2 ms.
double MillisecondsPerRun(int runs, LARGE_INTEGER start, LARGE_INTEGER end) {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart) / runs;
}

}  // namespace

int main() {
  constexpr int kWidth = 240;
  constexpr int kHeight = 2000;
  constexpr int kRuns = 200;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // Made from the screen DC because a new memory DC holds a monochrome bitmap, and one compatible
  // with it would be monochrome too.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
  // The former bitmap is kept so that it can be selected back before this one is deleted.
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  const std::u16string markup = TaskPaneMarkup();
  const std::u16string words = WithoutMarkup(markup);

  HtmlWindowHost host;
  HtmlGdiCanvas canvas;
  canvas.SetDC(dc);
  CPPHtmlDrawer drawer(host);
  // The same width as the DrawText rectangle, so both sides wrap their lines at 240.
  drawer.max_width = kWidth;
  LARGE_INTEGER start, end;
  ::QueryPerformanceCounter(&start);
  for (int run = 0; run < kRuns; ++run) {
    HtmlSize size;
    drawer.MeasureHtml(canvas, markup, size);
    // Takes no markup of its own: it draws what the MeasureHtml call just before it laid out, so
    // the order matters.
    drawer.DrawMeasuredHtml(canvas, HtmlRect{0, 0, kWidth, kHeight});
  }
  ::QueryPerformanceCounter(&end);
  const double html = MillisecondsPerRun(kRuns, start, end);

  // Created before the clock starts, so the plain time leaves out making the font.
  HFONT font = ::CreateFontW(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Verdana");
  HGDIOBJ old_font = ::SelectObject(dc, font);
  ::QueryPerformanceCounter(&start);
  for (int run = 0; run < kRuns; ++run) {
    // Set afresh in each run, because DT_CALCRECT overwrites it with the measured size, which the
    // second call then draws into.
    RECT rect{0, 0, kWidth, kHeight};
    ::DrawTextW(dc, reinterpret_cast<const WCHAR*>(words.c_str()), static_cast<int>(words.size()), &rect,
                DT_WORDBREAK | DT_CALCRECT);
    ::DrawTextW(dc, reinterpret_cast<const WCHAR*>(words.c_str()), static_cast<int>(words.size()), &rect,
                DT_WORDBREAK);
  }
  ::QueryPerformanceCounter(&end);
  const double plain = MillisecondsPerRun(kRuns, start, end);
  ::SelectObject(dc, old_font);
  ::DeleteObject(font);

  std::printf("markup %zu characters, words %zu characters\n", markup.size(), words.size());
  std::printf("HTML drawer measure + draw: %.3f ms\nDrawText measure + draw:    %.3f ms\nratio: %.2f\n", html, plain,
              html / plain);
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  // No limit is applied here: the times are only printed, whatever the ratio.
  return 0;
}
