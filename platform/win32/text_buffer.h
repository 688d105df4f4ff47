// Text buffers: edit controls that live in memory only, for text written from many threads at a pace no window
// could take (the mailing engine's log, a session log per message and worker). The window functions of
// platform/window.h treat a buffer's handle as an edit control's, without a window message; the window that shows
// the text copies it at its own pace.
#pragma once

#include "platform/window.h"

#include <string>

namespace platform::win32 {

// A new empty buffer. It is never freed: a thread may still write to it while the program ends.
WindowHandle CreateTextBuffer();
// How often the buffer's text was replaced or set, so far; 0 for a handle that is no buffer.
unsigned TextBufferChanges(WindowHandle buffer);

// The edit functions on a buffer; false when the handle is no buffer (then the caller has a window).
bool IsTextBuffer(WindowHandle handle);
bool TextBufferLength(WindowHandle handle, int* length);
bool TextBufferText(WindowHandle handle, std::string* text);
bool TextBufferSetText(WindowHandle handle, std::string_view text);
bool TextBufferSetSelection(WindowHandle handle, int start, int end);
bool TextBufferReplaceSelection(WindowHandle handle, std::string_view text);

}  // namespace platform::win32
