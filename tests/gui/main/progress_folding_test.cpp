// The engine's progress posts to the main window wait in its queue as one per job, and are folded until the window's
// refresh looked at the job; then the next one goes out again.
#include "tests/gui/main/main_window_fixture.h"

#include "platform/window.h"
#include "tests/gui/support/message_pump.h"

#include <algorithm>
#include <vector>

namespace {

using gui_test::MainWindow;
using gui_test::PumpUntil;

// The messages of that kind waiting in the window's queue, taken off it.
std::vector<MSG> TakeQueued(HWND window, UINT message) {
  std::vector<MSG> taken;
  MSG msg{};
  while (::PeekMessageW(&msg, window, message, message, PM_REMOVE)) taken.push_back(msg);
  return taken;
}

TEST_F(MainWindow, ProgressPostsAreFoldedPerJobUntilTheRefreshLooked) {
  StoreAccountAndList();
  const int job = StoreJob("Big", torvane::kJobPaused);
  const int other = StoreJob("Other", torvane::kJobPaused);
  StoreTotals(job, 1000, 300, 100, 0);
  StoreTotals(other, 10, 5, 0, 0);
  Open();
  const auto window = reinterpret_cast<platform::WindowHandle>(dialog.m_hWnd);
  auto post_progress = [window](int job_no, int times) {
    for (int i = 0; i < times; ++i) platform::PostWindowMessage(window, torvane::WM_JOB_MESSAGE_SENT, job_no, 0);
  };
  post_progress(job, 1000);
  post_progress(other, 1000);
  std::vector<MSG> queued = TakeQueued(dialog.m_hWnd, torvane::WM_JOB_MESSAGE_SENT);
  ASSERT_EQ(queued.size(), 2u);
  std::vector<WPARAM> jobs{queued[0].wParam, queued[1].wParam};
  std::sort(jobs.begin(), jobs.end());
  EXPECT_EQ(jobs, (std::vector<WPARAM>{static_cast<WPARAM>(job), static_cast<WPARAM>(other)}));

  // Handled, but the refresh has not looked yet: more progress is still folded into what it will read.
  for (MSG& msg : queued) ::DispatchMessageW(&msg);
  StoreTotals(job, 1000, 500, 100, 0);
  StoreTotals(other, 10, 8, 0, 0);
  post_progress(job, 10);
  post_progress(other, 10);
  EXPECT_TRUE(TakeQueued(dialog.m_hWnd, torvane::WM_JOB_MESSAGE_SENT).empty());
  // The refresh: both rows show what was stored before the folded posts, and the next progress of each job is
  // posted again.
  ASSERT_TRUE(PumpUntil([&] { return dialog.JobList().GetItemText(RowOf(job), 3) == L"60%"; }, 3000));
  ASSERT_TRUE(PumpUntil([&] { return dialog.JobList().GetItemText(RowOf(other), 3) == L"80%"; }, 3000));
  post_progress(job, 10);
  queued = TakeQueued(dialog.m_hWnd, torvane::WM_JOB_MESSAGE_SENT);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].wParam, static_cast<WPARAM>(job));
}

}  // namespace
