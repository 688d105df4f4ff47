// Work for a window on a thread of its own: the result comes back on the window's thread through its messages, only
// the latest request's result arrives, and a request outlived by its window or its owner object is dropped unseen.
#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/message_pump.h"

#include "platform/ui/wnd.h"
#include "platform/win32/window_work.h"

#include <future>
#include <memory>
#include <vector>

namespace {

using platform::win32::WindowWork;

constexpr DWORD kWait = 10000;

// Holds a request's work until opened.
struct Gate {
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
};

auto HeldWork(const Gate& gate, int value) {
  return [opened = gate.opened, value] {
    opened.wait();
    return value;
  };
}

void HandleWaitingMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

// Waits until the request's thread has ended, then handles what it posted.
bool Ended(const std::weak_ptr<const void>& request) {
  if (!gui_test::PumpUntil([&] { return request.expired(); }, kWait)) return false;
  HandleWaitingMessages();
  return true;
}

class WindowWorkTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  }
  void TearDown() override {
    if (owner.m_hWnd) owner.DestroyWindow();
  }
  CWnd owner;
};

TEST_F(WindowWorkTest, TheResultComesBackOnTheWindowsThreadFromItsMessages) {
  WindowWork work;
  DWORD work_thread = 0;
  DWORD done_thread = 0;
  int result = 0;
  ASSERT_TRUE(work.Start([&work_thread] {
    work_thread = ::GetCurrentThreadId();
    return 42;
  }, [&](int value) {
    done_thread = ::GetCurrentThreadId();
    result = value;
  }, owner.m_hWnd));
  const std::weak_ptr<const void> request = work.InFlight();
  // However quick the work, its result waits for the window's messages.
  ::Sleep(50);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(work.IsRunning());

  ASSERT_TRUE(gui_test::PumpUntil([&] { return result != 0; }, kWait));
  EXPECT_EQ(result, 42);
  EXPECT_EQ(done_thread, ::GetCurrentThreadId());
  EXPECT_NE(work_thread, 0u);
  EXPECT_NE(work_thread, ::GetCurrentThreadId());
  EXPECT_FALSE(work.IsRunning());
  EXPECT_TRUE(Ended(request)) << "the request outlived its thread";

  // Work without a result, and a done that starts the next request.
  int calls = 0;
  std::function<void()> again = [&] {
    if (++calls < 3) {
      ASSERT_TRUE(work.Start([] {}, again));
    }
  };
  ASSERT_TRUE(work.Start([] {}, again));
  ASSERT_TRUE(gui_test::PumpUntil([&] { return calls == 3; }, kWait));
  EXPECT_FALSE(work.IsRunning());
}

TEST_F(WindowWorkTest, OnlyTheLatestRequestsResultArrivesWhicheverEndsFirst) {
  for (const bool older_ends_first : {true, false}) {
    SCOPED_TRACE(older_ends_first ? "older ends first" : "newer ends first");
    WindowWork work;
    std::vector<int> results;
    const auto keep = [&results](int value) { results.push_back(value); };
    Gate older_gate, newer_gate;
    ASSERT_TRUE(work.Start(HeldWork(older_gate, 1), keep, owner.m_hWnd));
    const std::weak_ptr<const void> older = work.InFlight();
    ASSERT_TRUE(work.Start(HeldWork(newer_gate, 2), keep, owner.m_hWnd));
    const std::weak_ptr<const void> newer = work.InFlight();
    EXPECT_TRUE(work.IsRunning());

    if (older_ends_first) {
      older_gate.open.set_value();
      ASSERT_TRUE(Ended(older));
      EXPECT_TRUE(results.empty()) << "the overtaken request's result arrived";
      EXPECT_TRUE(work.IsRunning());
      newer_gate.open.set_value();
      ASSERT_TRUE(Ended(newer));
    } else {
      newer_gate.open.set_value();
      ASSERT_TRUE(Ended(newer));
      EXPECT_EQ(results, std::vector<int>{2});
      older_gate.open.set_value();
      ASSERT_TRUE(Ended(older));
    }
    EXPECT_EQ(results, std::vector<int>{2});
    EXPECT_FALSE(work.IsRunning());
  }
}

// A window object that owns its work, as the windows hold theirs.
class WorkingWindow : public CWnd {
 public:
  WindowWork work;
};

TEST_F(WindowWorkTest, ARequestOutlivedByItsWindowOrGivenUpIsDroppedUnseen) {
  enum class End { kWindowObjectDestroyed, kOwnerWindowDestroyed, kCancelled };
  for (const End end : {End::kWindowObjectDestroyed, End::kOwnerWindowDestroyed, End::kCancelled}) {
    SCOPED_TRACE(static_cast<int>(end));
    auto window = std::make_unique<WorkingWindow>();
    ASSERT_TRUE(window->CreateEx(0, nullptr, L"working", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
    bool called = false;
    Gate gate;
    WorkingWindow* const held = window.get();
    ASSERT_TRUE(window->work.Start(HeldWork(gate, 7), [&called, held](int) {
      called = true;
      held->SetWindowText(L"done");  // what a window does with its result: touches itself
    }, window->m_hWnd));
    const std::weak_ptr<const void> request = window->work.InFlight();
    switch (end) {
      case End::kWindowObjectDestroyed:
        window->DestroyWindow();
        window.reset();
        break;
      case End::kOwnerWindowDestroyed:
        window->DestroyWindow();
        break;
      case End::kCancelled:
        window->work.Cancel();
        EXPECT_FALSE(window->work.IsRunning());
        break;
    }
    gate.open.set_value();
    ASSERT_TRUE(Ended(request)) << "the request outlived its thread";
    EXPECT_FALSE(called);
    if (window) {
      EXPECT_FALSE(window->work.IsRunning());
      if (window->m_hWnd) window->DestroyWindow();
    }
  }
}

}  // namespace
