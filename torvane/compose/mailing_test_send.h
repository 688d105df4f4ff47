// One test message sent on a thread of its own (a Win32 thread: the library makes Win32 calls, which a bare POSIX
// thread may not make here), so the window that started it stays responsive while the server is slow or silent.
// The result comes back on the window's thread when the send is done. A cancelled send runs to its end unseen and
// its result is dropped.
#pragma once

#include "platform/win32/window_work.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The personalised files of a test or a preview: "misc/<job number>-<kind>" with the extension. Files of their own,
// so the compose window's working copies of the bodies (named by the job number alone) are never overwritten.
std::string ShownMessagePath(int job_no, std::string_view kind, std::string_view extension);
// The job's message personalised for the recipient the preview showed last, written to the kind's files. The header
// values of window_message, when given, stand over the saved ones (the bodies are those last saved). False when
// the job's message cannot be loaded or a file cannot be written.
bool PrepareShownMessage(int job_no, const torvane::AccountRecord& account,
                         const torvane::JobMessageRecord* window_message, std::string_view kind,
                         torvane::JobMessageRecord& message);
// Removes the kind's three files.
void RemoveShownMessage(int job_no, std::string_view kind);

struct TestSendRequest {
  int job_no = 0;
  torvane::AccountRecord account;
  // The header values the compose window holds now, over the saved ones; none: the message as saved.
  std::optional<torvane::JobMessageRecord> headers;
  std::string targets;  // the addresses it goes to (";" or "," between several)
};

class TestSend {
 public:
  // Starts the send; done(result text: "Sent Successfully" or "Sent FAILED: ...") runs on this thread when it ends,
  // unless it was cancelled or window is gone by then. log_window (an edit) shows the session while it runs, or 0.
  // False when no thread could be started (nothing is sent then).
  bool Start(const TestSendRequest& request, HWND window, HWND log_window,
             std::function<void(const std::string&)> done);
  // Forgets the running send: its result will be dropped.
  void Cancel() { work_.Cancel(); }
  bool IsRunning() const { return work_.IsRunning(); }

  // The same work on the calling thread: what the thread runs. The message is personalised for the recipient the
  // preview showed last into files of the send's own (kind), which are removed afterwards: a send given up keeps
  // running and must not share files with the next one.
  static std::string Send(const TestSendRequest& request, std::string_view kind, HWND log_window);

 private:
  static std::string Deliver(const TestSendRequest& request, const torvane::JobMessageRecord& message,
                             HWND log_window);
  platform::win32::WindowWork work_;
};
