// The SMTP settings test of the account dialogs, run on a thread of its own so that the windows (and the sending
// jobs) stay responsive while the library talks to the server; the caller waits in a message loop and may give up.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

struct SmtpDetectRequest {
  std::string sender;
  std::string server;
  int port = 25;
  int ssl = 0;
  int authentication = 1;
  std::string login;
  std::string password;
};

class SmtpDetect {
 public:
  SmtpDetect() = default;
  SmtpDetect(const SmtpDetect&) = delete;
  SmtpDetect& operator=(const SmtpDetect&) = delete;

  // Starts the test and pumps messages, with the wait cursor, until it ends or Cancel is called (from a handler
  // that runs inside the loop). False when cancelled: the thread finishes on its own and its result is dropped.
  bool Run(const SmtpDetectRequest& request);
  void Cancel();
  bool IsRunning() const { return running_; }

  int result() const { return result_; }
  const std::string& text() const { return text_; }

 private:
  struct Shared;
  static DWORD WINAPI Work(void* parameter);
  bool running_ = false;
  bool cancelled_ = false;
  int result_ = 0;
  std::string text_;
};
