// While alive, binds the next window this thread creates to a CWnd as soon as the window exists (a CBT hook), so
// that even its first messages reach the object.
#pragma once

#include <windows.h>

class CWnd;

struct WindowCreation {
  explicit WindowCreation(CWnd* wnd);
  ~WindowCreation();
  WindowCreation(const WindowCreation&) = delete;
  WindowCreation& operator=(const WindowCreation&) = delete;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam);
  static thread_local CWnd* pending;
  HHOOK hook = nullptr;
};
