// A test against a server (the SMTP settings' Detect, a POP3 mailbox's Detect) run on a thread of its own, so that
// the windows and the sending jobs stay responsive while the library talks to the server; the caller waits in a
// message loop with the wait cursor and may give up.
#pragma once

#include "torvane/dialogs/background_call.h"

#include <windows.h>

#include <functional>
#include <string>

class ServerTestRun {
 public:
  // Runs on the test's thread: returns the library's result and may set the failure text. It must hold copies of
  // what it needs: after a cancelled wait it outlives the caller.
  using Work = std::function<int(std::string* text)>;

  ServerTestRun() = default;
  ServerTestRun(const ServerTestRun&) = delete;
  ServerTestRun& operator=(const ServerTestRun&) = delete;

  // Starts the test and pumps messages, with the wait cursor, until it ends or Cancel is called (from a handler
  // that runs inside the loop). False when cancelled: the thread finishes on its own and its result is dropped.
  bool Run(Work work);
  void Cancel() { call_.Cancel(); }
  bool IsRunning() const { return call_.IsRunning(); }

  int result() const { return result_; }
  const std::string& text() const { return text_; }

 private:
  BackgroundCall call_;
  int result_ = 0;
  std::string text_;
};

// Runs the test started by a button, which reads "Cancel" meanwhile (the owner cancels when it is pressed again);
// hold(true) before and hold(false) after keep the window from moving on while it runs. False when the test was
// cancelled or the window went away meanwhile.
bool RunFromButton(ServerTestRun& run, HWND button, const std::function<void(bool)>& hold, ServerTestRun::Work work);
