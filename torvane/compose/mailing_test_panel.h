// The page side of a test send, shared by the mailing test page and the preview's test tab: "Start" (which reads
// "Cancel" while the send runs), the result and the log edits of the page, the controls held still meanwhile, and
// the wait cursor everywhere on the page but over Cancel.
#pragma once

#include "torvane/compose/mailing_test_send.h"

#include <windows.h>

#include <vector>

class TestSendPanel {
 public:
  // page holds the Start button, the result and the log by the ids of the test pages; held are disabled meanwhile.
  void Attach(HWND page, std::vector<HWND> held);

  // False, with the reason in the result, when the send could not be started.
  bool Start(const TestSendRequest& request);
  // Gives up the running send: its result is dropped, the page reads "Cancelled".
  void Cancel();
  // For the page's WM_SETCURSOR: true when it set the wait cursor.
  bool SetCursor(HWND under_cursor) const;
  bool IsSending() const { return send_.IsRunning(); }

 private:
  void Show(bool sending);

  HWND page_ = nullptr;
  std::vector<HWND> held_;
  TestSend send_;
};
