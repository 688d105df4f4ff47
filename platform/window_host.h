// The window services of a host program whose windows are real ones. The library is compiled once, natively, and
// echoes its session logs through platform/window.h; inside the Windows program those calls must reach Win32 edit
// controls. The program publishes this table under the C name below, and the in-memory windows forward to it when
// the process has one (natively no program defines it).
#pragma once

#include "platform/window.h"

namespace platform {

struct WindowHost {
  bool (*is_window)(WindowHandle window);
  int (*edit_text_length)(WindowHandle edit);
  std::string (*edit_text)(WindowHandle edit);
  void (*edit_set_text)(WindowHandle edit, std::string_view text);
  void (*edit_set_selection)(WindowHandle edit, int start, int end);
  void (*edit_replace_selection)(WindowHandle edit, std::string_view text);
  void (*edit_scroll_caret)(WindowHandle edit);
  bool (*post_window_message)(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam);
  std::intptr_t (*send_window_message)(WindowHandle window, unsigned message, std::uintptr_t wparam,
                                       std::intptr_t lparam);
  int (*show_message_box)(WindowHandle owner, std::string_view text, std::string_view caption, unsigned style);
  bool (*set_clipboard_text)(std::string_view text);
};

// The name the host's table is published under (an extern "C" object of type const WindowHost).
inline constexpr const char kWindowHostSymbol[] = "torvane_window_host";

// The host's table, or null when the process has none. Looked up once.
const WindowHost* FindWindowHost();

}  // namespace platform
