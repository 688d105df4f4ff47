/*
 * Runs one SMTP test on its own thread while the calling thread pumps messages. The request,
 * result and event live in one block with two owners, the waiting caller and the thread. The
 * thread writes the result before it signals the event, so the caller reads it only once it is
 * complete.
 */
#include "torvane/dialogs/smtp_detect.h"

#include "torvane/core/binding/smtp_test.h"


// What the thread and the waiting window share; the thread keeps it alive after a cancelled wait.
struct SmtpDetect::Shared {
  SmtpDetectRequest request;
  int result = 0;
  std::string text;
  HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~Shared() { ::CloseHandle(done); }
};

DWORD WINAPI SmtpDetect::Work(void* parameter) {
  // Takes over the heap-allocated pointer made in Run, so returning gives up the thread's share of
  // the block.
  const std::unique_ptr<std::shared_ptr<Shared>> held(static_cast<std::shared_ptr<Shared>*>(parameter));
  Shared& state = **held;
  const SmtpDetectRequest& r = state.request;
  state.result =
      torvane::VelnorSMTPTest(r.sender, r.server, r.port, r.ssl, r.authentication, r.login, r.password, &state.text);
  ::SetEvent(state.done);
  return 0;
}

bool SmtpDetect::Run(const SmtpDetectRequest& request) {
  auto shared = std::make_shared<Shared>();
  shared->request = request;
  // A Win32 thread: the library is reached through Win32 calls, which a bare POSIX thread may not make here.
  auto* handed = new std::shared_ptr<Shared>(shared);
  const HANDLE thread = ::CreateThread(nullptr, 0, Work, handed, 0, nullptr);
  // Without a thread the run still counts as finished, with result 0 and no text; nobody took over
  // the pointer, so it is freed here.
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
    // Empties the whole queue, because the next wait wakes only for messages that arrive after
    // this look.
    while (!cancelled_ && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // The quit message was taken off the queue, so it is posted again for the outer loop.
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

void SmtpDetect::Cancel() { cancelled_ = true; }
