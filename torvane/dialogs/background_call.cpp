#include "torvane/dialogs/background_call.h"

bool BackgroundCall::Run(std::function<void()> work) {
  bool finished = false;
  // A Win32 thread: code reached from it may make Win32 calls, which a bare POSIX thread may not here.
  if (!work_.Start(work, [&finished] { finished = true; })) {
    work();
    return true;
  }

  running_ = true;
  cancelled_ = false;
  const HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  while (!cancelled_ && !finished) {
    ::MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message;
    while (!cancelled_ && !finished && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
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
  // A cancelled wait returns at once: the call finishes unobserved.
  work_.Cancel();
  ::SetCursor(previous);
  running_ = false;
  return !cancelled_;
}
