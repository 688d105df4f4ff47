// What every modal run shares (dialogs, property sheets): the owner disabled for the run, and a message loop of our
// own so that PreTranslateMessage sees every message.
#pragma once

#include <windows.h>

namespace ui {

// Disables the owner for the life of the object when it was enabled. At the end the owner is enabled first and the
// modal window hidden after, so that the system hands the activation (and with it the keyboard focus the owner had)
// back to the owner: hidden while the owner is still disabled, the activation would go to some other window.
class ModalOwner {
 public:
  explicit ModalOwner(HWND owner);
  ~ModalOwner();
  ModalOwner(const ModalOwner&) = delete;
  ModalOwner& operator=(const ModalOwner&) = delete;

  // The modal window, so that the owner is activated again only when that window still has the activation.
  void SetModalWindow(HWND window) { modal_ = window; }

 private:
  HWND owner_;
  HWND modal_ = nullptr;
  bool reenable_;
};

// Runs messages until `ended` turns true: through the PreTranslateMessage tree of the message's window, then the
// application's, then dispatch. A WM_QUIT ends the loop too and is posted again for the outer loop.
void RunModalLoop(const bool& ended);

// Takes one waiting message of this thread from the queue, if any, and dispatches it: a long task on the user
// interface thread keeps its windows painting. A WM_QUIT is posted again for the loop that waits for it. True when
// a message was dispatched.
bool DispatchOneMessage();

}  // namespace ui
