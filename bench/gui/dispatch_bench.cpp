// Message dispatch: SendMessage to a window whose procedure is raw Win32 against one handled through our message map,
// both doing the same work per message. Rounds taken in turns; medians compared with the limit. A round whose
// handler did not see every message fails the run.
#include "platform/ui/wnd.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr UINT kMessage = WM_APP + 1;
constexpr int kMessages = 1000000;
constexpr int kRounds = 9;
constexpr double kLimit = 1.2;

long raw_count = 0;

LRESULT CALLBACK RawProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kMessage) {
    raw_count += static_cast<long>(wparam);
    return raw_count;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

class MappedWindow : public CWnd {
 public:
  long count = 0;

 protected:
  LRESULT OnCounted(WPARAM wparam, LPARAM) {
    count += static_cast<long>(wparam);
    return count;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MappedWindow, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_MESSAGE(kMessage, OnCounted)
END_MESSAGE_MAP()

double SecondsFor(HWND window) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kMessages; ++i) SendMessageW(window, kMessage, 1, 0);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  WNDCLASSW raw_class{};
  raw_class.lpfnWndProc = RawProc;
  raw_class.hInstance = GetModuleHandleW(nullptr);
  raw_class.lpszClassName = L"RawBenchWindow";
  RegisterClassW(&raw_class);
  HWND raw = CreateWindowExW(0, L"RawBenchWindow", L"raw", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
  MappedWindow mapped;
  if (!raw || !mapped.CreateEx(0, nullptr, L"mapped", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0)) {
    std::fprintf(stderr, "cannot create the windows\n");
    return 2;
  }
  std::vector<double> raw_times, mapped_times;
  // A round counts only when its window's handler saw every message: a message lost or sent elsewhere costs less.
  auto timed = [](HWND window, const long& count, const char* name, std::vector<double>& times) {
    const long before = count;
    times.push_back(SecondsFor(window));
    if (count - before == kMessages) return true;
    std::printf("RUN FAILED: the %s handled %ld of %d messages\n", name, count - before, kMessages);
    return false;
  };
  for (int round = 0; round < kRounds; ++round) {
    if (!timed(raw, raw_count, "raw procedure", raw_times) ||
        !timed(mapped.m_hWnd, mapped.count, "message map", mapped_times)) {
      DestroyWindow(raw);
      return 1;
    }
  }
  const double raw_median = Median(raw_times), mapped_median = Median(mapped_times);
  const double ratio = mapped_median / raw_median;
  std::printf("%d messages, medians of %d rounds in turns: raw procedure %.3f s (%.0f ns each), message map %.3f s "
              "(%.0f ns each)\n",
              kMessages, kRounds, raw_median, raw_median * 1e9 / kMessages, mapped_median,
              mapped_median * 1e9 / kMessages);
  std::printf("message map / raw: %.3f (limit %.2f): %s\n", ratio, kLimit, ratio <= kLimit ? "within" : "OVER the limit");
  DestroyWindow(raw);
  return ratio <= kLimit ? 0 : 1;
}
