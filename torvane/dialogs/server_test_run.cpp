#include "torvane/dialogs/server_test_run.h"

#include <memory>

// What the thread and the waiting window share; the thread keeps it alive after a cancelled wait.
struct ServerTestRun::Shared {
  Work work;
  int result = 0;
  std::string text;
  HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~Shared() { ::CloseHandle(done); }
};

DWORD WINAPI ServerTestRun::Thread(void* parameter) {
  const std::unique_ptr<std::shared_ptr<Shared>> held(static_cast<std::shared_ptr<Shared>*>(parameter));
  Shared& state = **held;
  state.result = state.work(&state.text);
  ::SetEvent(state.done);
  return 0;
}

bool ServerTestRun::Run(Work work) {
  auto shared = std::make_shared<Shared>();
  shared->work = std::move(work);
  // A Win32 thread: the library is reached through Win32 calls, which a bare POSIX thread may not make here.
  auto* handed = new std::shared_ptr<Shared>(shared);
  const HANDLE thread = ::CreateThread(nullptr, 0, Thread, handed, 0, nullptr);
  if (!thread) {
    delete handed;
    result_ = 0;
    text_.clear();
    return true;
  }
  ::CloseHandle(thread);

  running_ = true;
  cancelled_ = false;
  const HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  while (!cancelled_) {
    const DWORD woke = ::MsgWaitForMultipleObjects(1, &shared->done, FALSE, INFINITE, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) break;
    MSG message;
    while (!cancelled_ && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(message.wParam));
        cancelled_ = true;
        break;
      }
      if (!::IsDialogMessageW(::GetAncestor(message.hwnd, GA_ROOT), &message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
    }
  }
  ::SetCursor(previous);
  running_ = false;
  if (cancelled_) return false;
  result_ = shared->result;
  text_ = shared->text;
  return true;
}

bool RunFromButton(ServerTestRun& run, HWND button, const std::function<void(bool)>& hold, ServerTestRun::Work work) {
  WCHAR caption[64] = {};
  ::GetWindowTextW(button, caption, 64);
  ::SetWindowTextW(button, L"Cancel");
  hold(true);
  const bool finished = run.Run(std::move(work));
  if (!::IsWindow(button)) return false;
  ::SetWindowTextW(button, caption);
  hold(false);
  return finished;
}
