// Echoing the engine's log into the main window's log pane, and copying text to the clipboard.
#pragma once

#include "platform/window.h"

#include <string_view>

namespace torvane {

// The limit the job workers and the POP3 thread pass.
inline constexpr int kLogEditLimit = 16384;

// Appends the text to a multi-line edit control. When the control holds more than limit characters, it first keeps
// only the last limit / 2 of them, from the line after the first line break in them. Leaves the caret two characters
// before the old end, scrolled into view. Nothing happens without the window.
void AppendToLogEdit(std::string_view text, int limit, platform::WindowHandle edit);

void CopyTextToClipboard(std::string_view text);

}  // namespace torvane
