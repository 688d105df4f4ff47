// The HTML host opening a page for editing: a new editor in a window, the page loaded, design mode on and the HTML
// read back; median milliseconds of ROUNDS turns (bench/gui/html_host_bench.sh compares it with the engine's own
// load).
//   html_host_bench FILE [ROUNDS]
#include "torvane/controls/web_host/html_edit_ctrl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

class Parent : public CWnd {
 public:
  int completed = 0;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    if (HIWORD(wparam) == CWebBrowser2::kDocumentComplete) ++completed;
    return CWnd::OnCommand(wparam, lparam);
  }
};

bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeout_ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: html_host_bench FILE [ROUNDS]\n");
    return 2;
  }
  CString file = CString::FromUtf8(argv[1]);
  int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    Parent parent;
    parent.CreateEx(0, nullptr, L"HTML host bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 520), nullptr,
                    0);
    CHtmlEditCtrl2 editor;
    auto start = std::chrono::steady_clock::now();
    editor.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 780, 480), &parent, 1087);
    // The first document of a new view is the empty page: the page asked for is the second.
    editor.Navigate(file);
    CString html;
    if (!PumpUntil([&] { return parent.completed > 0 && !editor.GetBusy(); }, 60000) || !editor.SetDesignMode(TRUE) ||
        editor.GetDocumentHtml(html, TRUE) != S_OK) {
      std::fprintf(stderr, "the page did not open\n");
      return 1;
    }
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    parent.DestroyWindow();
  }
  std::sort(times.begin(), times.end());
  std::printf("%.1f\n", times[times.size() / 2]);
  return 0;
}
