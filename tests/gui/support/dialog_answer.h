// Answers the dialogs a test provokes (the exit prompt and the like) by pressing one of their buttons, from a timer
// that runs inside whatever modal loop the dialog has.
#pragma once

#include "platform/ui/cstring.h"

#include <windows.h>

#include <vector>

namespace gui_test {

// While it lives, answers each dialog this thread shows (a window of class "#32770" such as the exit prompt) by
// pressing the button of that id; it notes each dialog's caption. Message boxes: MessageBoxAnswer.
class DialogAnswerer {
 public:
  explicit DialogAnswerer(int button) : button_(button) {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, 50, &DialogAnswerer::Tick);
  }
  ~DialogAnswerer() {
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  // Captions of the boxes answered, in order.
  const std::vector<CString>& captions() const { return captions_; }

 private:
  static BOOL CALLBACK Visit(HWND window, LPARAM) {
    WCHAR name[16] = {};
    if (!::IsWindowVisible(window) || !::GetClassNameW(window, name, 16) || lstrcmpW(name, L"#32770") != 0) {
      return TRUE;
    }
    if (window == current_->last_) return TRUE;  // pressed already, not gone yet
    current_->last_ = window;
    WCHAR caption[128] = {};
    ::GetWindowTextW(window, caption, 128);
    current_->captions_.emplace_back(caption);
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(current_->button_, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(window, current_->button_)));
    return FALSE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_) ::EnumThreadWindows(::GetCurrentThreadId(), &DialogAnswerer::Visit, 0);
  }

  static inline DialogAnswerer* current_ = nullptr;
  int button_;
  UINT_PTR timer_ = 0;
  HWND last_ = nullptr;
  std::vector<CString> captions_;
};

}  // namespace gui_test
