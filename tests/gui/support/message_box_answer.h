// Answers the message boxes a test provokes, the way a user would, and remembers what they said.
#pragma once

#include "platform/ui/cstring.h"

#include <windows.h>

#include <vector>

struct ShownBox {
  CString caption;
  CString text;
};

// While alive, every message box of this thread is answered with the button id given (IDOK, IDYES, ...).
class MessageBoxAnswer {
 public:
  explicit MessageBoxAnswer(int button = IDOK);
  ~MessageBoxAnswer();
  MessageBoxAnswer(const MessageBoxAnswer&) = delete;
  MessageBoxAnswer& operator=(const MessageBoxAnswer&) = delete;

  const std::vector<ShownBox>& boxes() const { return boxes_; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam);
  HHOOK hook_ = nullptr;
  int button_;
  std::vector<ShownBox> boxes_;
};
