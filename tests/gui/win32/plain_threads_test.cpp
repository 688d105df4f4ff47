// The core's threads inside the program are plain threads, unknown to Wine: what they ask of the window services is
// run for them on a Wine thread and reaches real windows as from one; a message box waits for the user without holding
// up the others; signals sent to the process never land on them; and a thread whose window caller ended (the process
// ends) gets failures instead of waiting for ever.
#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/message_pump.h"

#include "platform/program.h"
#include "platform/thread.h"
#include "platform/ui/wnd.h"
#include "platform/win32/posted_folding.h"
#include "platform/win32/text_buffer.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_caller.h"
#include "platform/window.h"

#include <asm/prctl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr UINT kPosted = WM_APP + 31;
constexpr UINT kTripled = WM_APP + 32;  // sent; answers three times its wparam

// A window that answers sent messages and counts posts, on the test's thread.
struct Target {
  std::atomic<int> posts{0};
  std::atomic<WPARAM> last_wparam{0};
  std::atomic<LPARAM> last_lparam{0};
  std::atomic<int> sends_from_other_threads{0};
};
Target target_state;

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kPosted) {
    target_state.last_wparam = wparam;
    target_state.last_lparam = lparam;
    ++target_state.posts;
    return 0;
  }
  if (message == kTripled) {
    if (InSendMessage()) ++target_state.sends_from_other_threads;
    return static_cast<LRESULT>(wparam * 3);
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The thread's native id, and whether it carries a Wine thread (Wine finds the thread's block through GS).
pid_t NativeThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }
unsigned long GsBase() {
  unsigned long base = 0;
  syscall(SYS_arch_prctl, ARCH_GET_GS, &base);
  return base;
}

class PlainThreads : public testing::Test {
 protected:
  void SetUp() override {
    target_state.posts = 0;
    target_state.sends_from_other_threads = 0;
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = TargetProc;
    window_class.lpszClassName = L"PlainThreadsTarget";
    RegisterClassW(&window_class);  // fails harmlessly when an earlier test registered it
    target = CreateWindowExW(0, L"PlainThreadsTarget", L"target", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_TRUE(target);
    edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 280, 150, target, nullptr,
                           nullptr, nullptr);
    ASSERT_TRUE(edit);
  }
  void TearDown() override { DestroyWindow(target); }

  static platform::WindowHandle Handle(HWND window) { return reinterpret_cast<platform::WindowHandle>(window); }

  // Runs body on a thread of the core's and dispatches this thread's messages until it returned.
  static bool RunOnPlainThread(std::function<void()> body, DWORD timeout_ms = 10000) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    if (!platform::StartThread([body = std::move(body), done] {
          body();
          *done = true;
        })) {
      return false;
    }
    return gui_test::PumpUntil([&] { return done->load(); }, timeout_ms);
  }

  HWND target = nullptr;
  HWND edit = nullptr;
};

TEST_F(PlainThreads, ThreadsOfTheCoreAreNoWineThreads) {
  std::atomic<unsigned long> base{1};
  std::atomic<pid_t> id{0};
  ASSERT_TRUE(RunOnPlainThread([&] {
    base = GsBase();
    id = NativeThreadId();
  }));
  EXPECT_NE(GsBase(), 0u);  // this test's thread is Wine's
  EXPECT_EQ(base.load(), 0u);
  EXPECT_NE(id.load(), NativeThreadId());
}

TEST_F(PlainThreads, WindowServicesReachRealWindowsAsFromAWineThread) {
  HWND gone = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  const platform::WindowHandle window = Handle(target);
  const platform::WindowHandle e = Handle(edit);
  struct Seen {
    bool is_window = false, gone_is_window = true, posted = false;
    std::intptr_t sent = 0;
    std::string text, program;
    int length = 0;
  } seen;
  ASSERT_TRUE(RunOnPlainThread([&] {
    seen.is_window = platform::IsWindow(window);
    seen.gone_is_window = platform::IsWindow(Handle(gone));
    seen.posted = platform::PostWindowMessage(window, kPosted, 5, -6);
    seen.sent = platform::SendWindowMessage(window, kTripled, 14, 0);
    platform::EditSetText(e, "Grüße\r\n");
    platform::EditSetSelection(e, 7, 7);
    platform::EditReplaceSelection(e, "東京");
    platform::EditScrollCaret(e);
    seen.text = platform::EditText(e);
    seen.length = platform::EditTextLength(e);
    seen.program = platform::ProgramFilePath();
  }));
  EXPECT_TRUE(seen.is_window);
  EXPECT_FALSE(seen.gone_is_window);
  EXPECT_TRUE(seen.posted);
  EXPECT_EQ(seen.sent, 42);
  EXPECT_EQ(target_state.sends_from_other_threads.load(), 1);
  ASSERT_TRUE(gui_test::PumpUntil([] { return target_state.posts.load() == 1; }, 5000));
  EXPECT_EQ(target_state.last_wparam.load(), 5u);
  EXPECT_EQ(target_state.last_lparam.load(), -6);
  EXPECT_EQ(seen.text, "Grüße\r\n東京");
  EXPECT_EQ(seen.length, 9);
  WCHAR shown[32] = {};
  GetWindowTextW(edit, shown, 32);
  EXPECT_EQ(platform::win32::Narrow(shown), "Grüße\r\n東京");
  EXPECT_FALSE(seen.program.empty());
  EXPECT_EQ(seen.program, platform::ProgramFilePath());
}

// The main window folds the workers' progress posts and stops when it is destroyed; meanwhile the workers' look at it
// before each post is answered without a Win32 call.
TEST_F(PlainThreads, AWindowThatFoldsPostsIsAWindowUntilItStopsFolding) {
  const platform::WindowHandle window = Handle(target);
  platform::win32::FoldPostedMessages(target, kPosted);
  std::atomic<bool> alive{false}, posted{false};
  ASSERT_TRUE(RunOnPlainThread([&] {
    alive = platform::IsWindow(window);
    posted = platform::PostWindowMessage(window, kPosted, 8, 0);
  }));
  EXPECT_TRUE(alive.load());
  EXPECT_TRUE(posted.load());
  ASSERT_TRUE(gui_test::PumpUntil([] { return target_state.posts.load() == 1; }, 5000));

  platform::win32::StopFoldingPostedMessages(target);
  DestroyWindow(target);
  ASSERT_TRUE(RunOnPlainThread([&] {
    alive = platform::IsWindow(window);
    posted = platform::PostWindowMessage(window, kPosted, 9, 0);
  }));
  EXPECT_FALSE(alive.load());
  EXPECT_FALSE(posted.load());
}

// The box's buttons, and the one the user clicks.
struct BoxCase {
  unsigned style;
  int click;
};

TEST_F(PlainThreads, AMessageBoxWaitsForTheUserWithoutHoldingUpOtherThreads) {
  const platform::WindowHandle window = Handle(target);
  for (const BoxCase& c : {BoxCase{platform::kMbYesNo, IDNO}, BoxCase{platform::kMbOkCancel, IDOK}}) {
    std::atomic<int> answer{-1};
    ASSERT_TRUE(platform::StartThread([&answer, window, style = c.style] {
      answer = platform::ShowMessageBox(window, "Stop the job?", "Plain box", style | platform::kMbIconQuestion);
    }));
    HWND box = nullptr;
    ASSERT_TRUE(gui_test::PumpUntil([&] { return (box = FindWindowW(L"#32770", L"Plain box")) != nullptr; }, 10000));
    EXPECT_EQ(GetWindow(box, GW_OWNER), target);
    WCHAR text[64] = {};
    GetWindowTextW(GetDlgItem(box, 0xFFFF), text, 64);
    EXPECT_EQ(platform::win32::Narrow(text), "Stop the job?");
    ASSERT_TRUE(GetDlgItem(box, c.click));

    // While the user reads it, another thread's calls go through.
    std::atomic<std::intptr_t> sent{0};
    ASSERT_TRUE(RunOnPlainThread([&sent, window] { sent = platform::SendWindowMessage(window, kTripled, 3, 0); }));
    EXPECT_EQ(sent.load(), 9);
    EXPECT_TRUE(IsWindow(box));
    EXPECT_EQ(answer.load(), -1);

    PostMessageW(box, WM_COMMAND, MAKEWPARAM(c.click, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, c.click)));
    ASSERT_TRUE(gui_test::PumpUntil([&] { return answer.load() != -1; }, 10000));
    EXPECT_EQ(answer.load(), c.click);
    ASSERT_TRUE(gui_test::PumpUntil([&] { return !IsWindow(box); }, 5000));
  }
}

TEST_F(PlainThreads, ManyThreadsCallAtOnce) {
  constexpr int kThreads = 64;
  constexpr int kRounds = 40;
  const platform::WindowHandle window = Handle(target);
  const platform::WindowHandle buffer = platform::win32::CreateTextBuffer();
  std::atomic<int> done{0}, wrong_answers{0}, failed_posts{0};
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_TRUE(platform::StartThread([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        const WPARAM value = static_cast<WPARAM>(t * kRounds + round);
        if (platform::SendWindowMessage(window, kTripled, value, 0) != static_cast<std::intptr_t>(value * 3)) {
          ++wrong_answers;
        }
        if (!platform::IsWindow(window) || !platform::PostWindowMessage(window, kPosted, value, 0)) ++failed_posts;
        // The log echo into a text buffer converts the text on this thread, without Win32.
        platform::EditSetSelection(buffer, -1, -1);
        platform::EditReplaceSelection(buffer, "é");
      }
      ++done;
    }));
  }
  ASSERT_TRUE(gui_test::PumpUntil([&] { return done.load() == kThreads; }, 60000));
  ASSERT_TRUE(gui_test::PumpUntil([] { return target_state.posts.load() == kThreads * kRounds; }, 10000))
      << target_state.posts.load();
  EXPECT_EQ(wrong_answers.load(), 0);
  EXPECT_EQ(failed_posts.load(), 0);
  EXPECT_EQ(target_state.sends_from_other_threads.load(), kThreads * kRounds);
  std::string written;
  for (int i = 0; i < kThreads * kRounds; ++i) written += "é";
  EXPECT_EQ(platform::EditText(buffer), written);
  EXPECT_EQ(platform::EditTextLength(buffer), kThreads * kRounds);
}

// Where each signal sent to the process ran its handler.
std::atomic<int> signals_taken{0};
std::atomic<pid_t> signal_threads[64];

void NoteSignal(int) {
  const int n = signals_taken.load();
  if (n < 64) signal_threads[n] = NativeThreadId();
  signals_taken = n + 1;
}

TEST_F(PlainThreads, SignalsSentToTheProcessNeverLandOnThem) {
  constexpr int kThreads = 8;
  constexpr int kSignals = 20;
  struct sigaction note {}, previous{};
  note.sa_handler = NoteSignal;
  sigemptyset(&note.sa_mask);
  ASSERT_EQ(sigaction(SIGURG, &note, &previous), 0);
  // This thread does not take it either: without the plain threads' masks, the signals would have few other places
  // to go.
  sigset_t urgent, before;
  sigemptyset(&urgent);
  sigaddset(&urgent, SIGURG);
  pthread_sigmask(SIG_BLOCK, &urgent, &before);
  signals_taken = 0;

  std::mutex lock;
  std::vector<pid_t> plain;
  std::atomic<bool> stop{false};
  std::atomic<int> running{0}, unblocked{0};
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_TRUE(platform::StartThread([&] {
      sigset_t mask;
      pthread_sigmask(SIG_BLOCK, nullptr, &mask);
      for (int process_signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGCHLD, SIGPIPE, SIGURG}) {
        if (!sigismember(&mask, process_signal)) ++unblocked;
      }
      {
        std::lock_guard guard(lock);
        plain.push_back(NativeThreadId());
      }
      ++running;
      while (!stop) usleep(1000);
      --running;
    }));
  }
  ASSERT_TRUE(gui_test::PumpUntil([&] { return running.load() == kThreads; }, 10000));
  for (int i = 0; i < kSignals; ++i) {
    const int taken = signals_taken.load();
    kill(getpid(), SIGURG);
    // Taken by a Wine thread that does not block it, or left pending until this thread unblocks it below.
    gui_test::PumpUntil([&] { return signals_taken.load() > taken; }, 200);
  }
  stop = true;
  ASSERT_TRUE(gui_test::PumpUntil([&] { return running.load() == 0; }, 10000));
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGURG, &previous, nullptr);

  EXPECT_EQ(unblocked.load(), 0);
  ASSERT_GE(signals_taken.load(), 1);
  for (int i = 0; i < std::min(signals_taken.load(), 64); ++i) {
    EXPECT_EQ(std::count(plain.begin(), plain.end(), signal_threads[i].load()), 0) << "signal " << i;
  }
}

// The process ends: Wine ends its threads, the window caller among them, while plain threads still run. Their calls then
// fail instead of waiting. Only the caller is ended here, idle: a Wine thread ended inside a window call (a message
// box's) may leave the window system's lock held for the threads that stay, which only a process that ends can afford.
TEST_F(PlainThreads, CallsFailOnceTheThreadThatRunsThemEnded) {
  const platform::WindowHandle window = Handle(target);
  auto end_thread = [](DWORD thread_id) {
    HANDLE thread = OpenThread(THREAD_TERMINATE | SYNCHRONIZE, FALSE, thread_id);
    ASSERT_TRUE(thread);
    ASSERT_TRUE(TerminateThread(thread, 0));
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
  };

  // Once the caller ended, calls fail at once.
  std::atomic<bool> go{false}, posted{true};
  std::atomic<std::intptr_t> sent{-1};
  std::atomic<int> is_window{-1};
  auto done = std::make_shared<std::atomic<bool>>(false);
  ASSERT_TRUE(platform::StartThread([&, done] {
    while (!go) usleep(1000);
    posted = platform::PostWindowMessage(window, kPosted, 1, 1);
    sent = platform::SendWindowMessage(window, kTripled, 5, 0);
    is_window = platform::IsWindow(window);
    *done = true;
  }));
  const DWORD ended_caller = platform::win32::WindowCallerThreadId();
  ASSERT_NE(ended_caller, 0u);
  end_thread(ended_caller);
  go = true;
  ASSERT_TRUE(gui_test::PumpUntil([&] { return done->load(); }, 5000));
  EXPECT_FALSE(posted.load());
  EXPECT_EQ(sent.load(), 0);
  EXPECT_EQ(is_window.load(), 0);
  EXPECT_EQ(target_state.sends_from_other_threads.load(), 0);

  // The next thread started on a Wine thread starts a new caller.
  std::atomic<std::intptr_t> sent_again{0};
  ASSERT_TRUE(RunOnPlainThread([&sent_again, window] { sent_again = platform::SendWindowMessage(window, kTripled, 5, 0); }));
  EXPECT_EQ(sent_again.load(), 15);
  EXPECT_NE(platform::win32::WindowCallerThreadId(), ended_caller);
  EXPECT_EQ(target_state.posts.load(), 0);
}

// UTF-8 <-> UTF-16 for windows and text buffers, the same as Win32's conversions.
TEST(WideText, ConvertsAsWin32DoesAndReplacesWhatIsMalformed) {
  for (const char* text : {"", "plain", "Grüße\r\n", "東京", "emoji 😀 end", "\xEF\xBB\xBFmark"}) {
    WCHAR wide[64] = {};
    const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 64) - 1;
    EXPECT_EQ(platform::win32::Widen(text), std::u16string(reinterpret_cast<const char16_t*>(wide), units)) << text;
    EXPECT_EQ(platform::win32::Narrow(platform::win32::Widen(text)), text);
  }
  struct Malformed {
    std::string utf8;
    std::u16string wide;
  };
  for (const Malformed& m : {Malformed{"a\xC3(", u"a\uFFFD("}, Malformed{"\xF0\x9F\x98", u"\uFFFD"},
                             Malformed{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}}) {
    EXPECT_EQ(platform::win32::Widen(m.utf8), m.wide) << m.utf8;
  }
  EXPECT_EQ(platform::win32::Narrow(std::u16string(u"x\xD800y")), "x\xEF\xBF\xBDy");
  EXPECT_EQ(platform::win32::Narrow(std::u16string(u"\xDC00")), "\xEF\xBF\xBD");
}

}  // namespace
