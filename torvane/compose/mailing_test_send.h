// One test message sent on a thread of its own (a Win32 thread: the library makes Win32 calls, which a bare POSIX
// thread may not make here), so the window that started it stays responsive while the server is slow or silent.
// The thread posts a message to the window when it is done; the window then takes the result. A cancelled send
// runs to its end unseen and its result is dropped.
#pragma once

#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"

#include <windows.h>

#include <memory>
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
  TestSend() = default;
  ~TestSend();
  TestSend(const TestSend&) = delete;
  TestSend& operator=(const TestSend&) = delete;

  // Starts the send; done_message is posted to window when it ends. log_window (an edit) shows the session while it
  // runs, or 0. False when no thread could be started (nothing is sent then).
  bool Start(const TestSendRequest& request, HWND window, UINT done_message, HWND log_window);
  // Forgets the running send: its posted message will be ignored.
  void Cancel();
  bool IsRunning() const { return running_ != nullptr; }

  // On the posted message (its wParam): true with the result text ("Sent Successfully" or "Sent FAILED: ...") when
  // it is the running send's, which is then over; false for a cancelled send's late message.
  bool TakeResult(WPARAM posted, std::string* text);

  // The same work on the calling thread: what the thread runs. The message is personalised for the recipient the
  // preview showed last into files of the send's own (kind), which are removed afterwards: a send given up keeps
  // running and must not share files with the next one.
  static std::string Send(const TestSendRequest& request, std::string_view kind, HWND log_window);

 private:
  struct Shared;
  static DWORD WINAPI Work(void* parameter);
  static std::string Deliver(const TestSendRequest& request, const torvane::JobMessageRecord& message,
                             HWND log_window);
  std::shared_ptr<Shared> running_;
  WPARAM sends_ = 0;
};
