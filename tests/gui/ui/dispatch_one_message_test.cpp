// The one-message pump that long tasks on the user-interface thread run between their steps.
#include "tests/gui/support/gtest_winelib.h"

#include "platform/ui/modal_loop.h"

#include <functional>
#include <vector>

namespace {

// The window procedure below notes the messages that reach it in seen, so the test can compare
// what ui::DispatchOneMessage answered with what a window really received. The fixture makes a
// message-only window, then empties the thread's queue and the record. Each case posts its
// messages, calls the pump once per expected answer, and then looks at the record and at what is
// still queued. The window, the queue and the calls all belong to the one test thread.
std::vector<UINT> seen;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages that come without being posted, such as those of the window's creation, are kept out
  // of the record.
  if (message >= WM_APP || message == WM_KEYDOWN || message == WM_CHAR) seen.push_back(message);
  return DefWindowProcW(window, message, wparam, lparam);
}

class DispatchOneMessageTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = RecordingProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"DispatchOneMessageTest";
    RegisterClassW(&window_class);
    window = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             window_class.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    // A message left in the thread's queue from before would be dispatched by the first calls and
    // shift their answers.
    MSG drained;
    while (PeekMessageW(&drained, nullptr, 0, 0, PM_REMOVE)) {
    }
    seen.clear();
  }
  void TearDown() override { DestroyWindow(window); }

  HWND window = nullptr;
};

struct Case {
  const char* name;
  std::function<void(HWND)> post;
  // The size is also the number of calls made: the in-order case posts two messages but lists one
  // answer, so the second must not show up in seen.
  std::vector<bool> answers;  // of successive calls
  std::vector<UINT> dispatched;
  int quit_left;  // the exit code of a WM_QUIT still queued after the calls, -1 for none
};

TEST_F(DispatchOneMessageTest, DispatchesOneMessageAtATimeAndLeavesTheQuitQueued) {
  const Case cases[] = {
      {"empty queue", [](HWND) {}, {false}, {}, -1},
      {"one message",
       [](HWND w) { PostMessageW(w, WM_APP + 1, 0, 0); },
       {true, false},
       {WM_APP + 1},
       -1},
      {"in order, one per call",
       [](HWND w) {
         PostMessageW(w, WM_APP + 1, 0, 0);
         PostMessageW(w, WM_APP + 2, 0, 0);
       },
       {true},
       {WM_APP + 1},
       -1},
      {"keys are translated into characters",
       [](HWND w) { PostMessageW(w, WM_KEYDOWN, 'A', 0x001E0001); },
       {true, true, false},
       {WM_KEYDOWN, WM_CHAR},
       -1},
      {"a quit is left for the waiting loop",
       [](HWND) { PostQuitMessage(7); },
       {false, false},
       {},
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    c.post(window);
    for (size_t call = 0; call < c.answers.size(); ++call) EXPECT_EQ(ui::DispatchOneMessage(), c.answers[call]) << call;
    EXPECT_EQ(seen, c.dispatched);
    MSG quit;
    const bool quit_queued = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_EQ(quit_queued ? static_cast<int>(quit.wParam) : -1, c.quit_left);
    // Clears what a case leaves queued, such as WM_APP + 2 of the in-order case, which the next
    // case would otherwise dispatch.
    MSG rest;
    while (PeekMessageW(&rest, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
}

}  // namespace
