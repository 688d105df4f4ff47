// Answers the message boxes a test provokes, the way a user would, and remembers what they said.
#pragma once

#include "platform/ui/cstring.h"

#include <windows.h>

#include <functional>
#include <vector>

struct ShownBox {
  CString caption;
  CString text;
};

// While alive, every message box of this thread is answered with the button id given (IDOK, IDYES, ...).
class MessageBoxAnswer {
 public:
  explicit MessageBoxAnswer(int button = IDOK);
  // Also calls shown with each box before it is answered: what happens while the user reads it.
  MessageBoxAnswer(int button, std::function<void(const ShownBox&)> shown);
  ~MessageBoxAnswer();
  MessageBoxAnswer(const MessageBoxAnswer&) = delete;
  MessageBoxAnswer& operator=(const MessageBoxAnswer&) = delete;

  const std::vector<ShownBox>& boxes() const { return boxes_; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam);
  HHOOK hook_ = nullptr;
  int button_;
  std::vector<ShownBox> boxes_;
  std::function<void(const ShownBox&)> shown_;
};
