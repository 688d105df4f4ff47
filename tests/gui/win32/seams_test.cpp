// The winelib build's seams inside the program: the core's threads are plain threads that post to real windows,
// and the program's folder is the host's path of the running program. What both builds share is in
// window_seams_test.cpp.
#include "tests/gui/support/test_files.h"
#include "tests/gui/win32/edit_owner_fixture.h"

#include "platform/program.h"
#include "platform/thread.h"
#include "platform/window.h"

#include <unistd.h>

#include <atomic>

namespace {

using Seams = EditOwnerTest;

TEST_F(Seams, ThreadsOfTheCorePostToWindows) {
  std::atomic<pid_t> thread_id{0};
  const platform::WindowHandle window = Handle(owner);
  ASSERT_TRUE(platform::StartThread([&thread_id, window] {
    thread_id = gettid();  // not GetCurrentThreadId(): the thread is no Wine thread (plain_threads_test.cpp)
    platform::PostWindowMessage(window, WM_APP + 7, 11, 22);
  }));
  MSG msg{};
  const DWORD start = GetTickCount();
  bool received = false;
  while (!received && GetTickCount() - start < 5000) {
    if (PeekMessageW(&msg, owner.m_hWnd, WM_APP + 7, WM_APP + 7, PM_REMOVE)) received = true;
    else Sleep(5);
  }
  ASSERT_TRUE(received);
  EXPECT_EQ(msg.wParam, 11u);
  EXPECT_EQ(msg.lParam, 22);
  EXPECT_NE(thread_id.load(), 0);
  EXPECT_NE(thread_id.load(), gettid());
}

TEST_F(Seams, TheProgramFolderIsTheHostPathOfTheRunningProgram) {
  const std::string folder = platform::ProgramFolder();
  EXPECT_TRUE(gui_test::IsFile(folder + "/gui_seams_test.exe.so")) << folder;
  EXPECT_TRUE(gui_test::IsFile(folder + "/libVelnor.so")) << folder;
}

}  // namespace
