// In-memory windows for the native build: edit controls hold their text and selection, other windows record the
// messages and message boxes they receive. Safe to use from several threads. In a process that publishes a window
// host (window_host.h), the window functions go to the host's real windows instead.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::memory_window {

struct Message {
  unsigned message = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  bool posted = false;  // false: sent
};

struct Box {
  std::string text;
  std::string caption;
  unsigned style = 0;
};

WindowHandle Create(std::string text = {});
void Destroy(WindowHandle window);

std::vector<Message> Messages(WindowHandle window);
// The messages received since the last call, which the window then forgets: for a window that receives millions.
std::vector<Message> TakeMessages(WindowHandle window);
std::vector<Box> Boxes(WindowHandle window);
// Caret / selection of an edit control as [start, end).
std::pair<int, int> Selection(WindowHandle window);
// Count of EditScrollCaret calls, to see that the caret was scrolled into view.
int ScrollCount(WindowHandle window);
// The answer the next message boxes of this window give (default kIdOk).
void SetBoxAnswer(WindowHandle window, int answer);
// What SetClipboardText put on the clipboard last.
std::string ClipboardText();

}  // namespace platform::memory_window
