// Posts folded while one like them waits in the window's queue: posted from several Wine threads through the core's
// seam, as the engine's workers post their progress.
#include "tests/gui/support/gtest_winelib.h"

#include "platform/thread.h"
#include "platform/ui/wnd.h"
#include "platform/win32/posted_folding.h"
#include "platform/window.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

constexpr UINT kFolded = WM_APP + 21;
constexpr UINT kPlain = WM_APP + 22;

class PostedFolding : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window.CreateEx(0, nullptr, L"folding", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
    platform::win32::FoldPostedMessages(window.m_hWnd, kFolded);
  }
  void TearDown() override {
    platform::win32::StopFoldingPostedMessages(window.m_hWnd);
    window.DestroyWindow();
  }

  // Posts message with each wparam, times times, from threads Wine made, and waits until they are done.
  void PostFromThreads(UINT message, const std::vector<WPARAM>& wparams, int times) {
    std::atomic<int> done{0};
    const auto handle = reinterpret_cast<platform::WindowHandle>(window.m_hWnd);
    for (WPARAM wparam : wparams) {
      ASSERT_TRUE(platform::StartThread([&done, handle, message, wparam, times] {
        for (int i = 0; i < times; ++i) platform::PostWindowMessage(handle, message, wparam, 7);
        ++done;
      }));
    }
    const DWORD start = ::GetTickCount();
    while (done < static_cast<int>(wparams.size()) && ::GetTickCount() - start < 10000) ::Sleep(1);
    ASSERT_EQ(done.load(), static_cast<int>(wparams.size()));
  }
  // The wparams of the message's posts waiting in the queue, taken off it; sorted, as threads post in any order.
  std::vector<WPARAM> TakeQueued(UINT message) {
    std::vector<WPARAM> taken;
    MSG msg{};
    while (::PeekMessageW(&msg, window.m_hWnd, message, message, PM_REMOVE)) taken.push_back(msg.wParam);
    std::sort(taken.begin(), taken.end());
    return taken;
  }

  CWnd window;
};

TEST_F(PostedFolding, PostsWithTheSameParametersWaitAsOne) {
  PostFromThreads(kFolded, {1, 2, 1, 2}, 500);
  EXPECT_EQ(TakeQueued(kFolded), (std::vector<WPARAM>{1, 2}));
  // Taken off the queue but not yet reported as taken: they still count as waiting.
  PostFromThreads(kFolded, {1, 2}, 10);
  EXPECT_TRUE(TakeQueued(kFolded).empty());
  // The window took the first: its next post goes out, the other still waits.
  platform::win32::PostedMessageTaken(window.m_hWnd, kFolded, 1, 7);
  PostFromThreads(kFolded, {1, 2}, 10);
  EXPECT_EQ(TakeQueued(kFolded), std::vector<WPARAM>{1});
}

TEST_F(PostedFolding, OtherMessagesAndWindowsThatStoppedFoldingPostEachTime) {
  PostFromThreads(kPlain, {3}, 50);
  EXPECT_EQ(TakeQueued(kPlain).size(), 50u);
  platform::win32::StopFoldingPostedMessages(window.m_hWnd);
  PostFromThreads(kFolded, {3}, 50);
  EXPECT_EQ(TakeQueued(kFolded).size(), 50u);
}

TEST_F(PostedFolding, APostThatFailedLeavesNothingWaiting) {
  const HWND gone = window.m_hWnd;
  window.DestroyWindow();
  platform::win32::FoldPostedMessages(gone, kFolded);
  EXPECT_FALSE(platform::win32::PostFolded(gone, kFolded, 1, 0));
  // Were the first post counted as waiting, this one would be folded into it and reported as done.
  EXPECT_FALSE(platform::win32::PostFolded(gone, kFolded, 1, 0));
  platform::win32::StopFoldingPostedMessages(gone);
}

}  // namespace
