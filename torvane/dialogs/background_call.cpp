#include "torvane/dialogs/background_call.h"

// What the thread and the waiting window share; the thread keeps it alive after a cancelled wait.
struct BackgroundCall::Shared {
  std::function<void()> work;
  HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~Shared() { ::CloseHandle(done); }
};

DWORD WINAPI BackgroundCall::Work(void* parameter) {
  const std::unique_ptr<std::shared_ptr<Shared>> held(static_cast<std::shared_ptr<Shared>*>(parameter));
  (*held)->work();
  ::SetEvent((*held)->done);
  return 0;
}

bool BackgroundCall::Run(std::function<void()> work) {
  auto shared = std::make_shared<Shared>();
  shared->work = std::move(work);
  // A Win32 thread: code reached from it may make Win32 calls, which a bare POSIX thread may not here.
  auto* handed = new std::shared_ptr<Shared>(shared);
  const HANDLE thread = ::CreateThread(nullptr, 0, Work, handed, 0, nullptr);
  if (!thread) {
    delete handed;
    shared->work();
    return true;
  }
  ::CloseHandle(thread);

  running_ = true;
  cancelled_ = false;
  const HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  while (!cancelled_) {
    if (::MsgWaitForMultipleObjects(1, &shared->done, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0) break;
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
  return !cancelled_;
}
