// CLogRelay: where the engine writes its log while the program runs. Each worker appends every session log with
// several calls on an edit control; on the log pane's edit they were window messages that each worker waited for,
// thousands a second, so that the window's thread painted nothing and the workers spent their time waiting for it.
// The relay is an edit in memory (platform/win32/text_buffer.h) that takes them at once; the log pane copies its text
// at the window's own pace.
#pragma once

#include "platform/ui/cstring.h"

#include <windows.h>

class CLogRelay {
 public:
  // Makes the relay's buffer; false when it cannot be made.
  bool Start();
  // The edit handle the engine writes into; null before Start.
  HWND Edit() const { return m_hEdit; }
  // The relay's text.
  CString Text() const;
  // Puts the relay's text into the edit when it changed since the last copy, with the caret and scrolling the
  // engine's own appends leave; false when nothing changed.
  bool CopyInto(HWND edit);
  // Empties the relay, as the log pane's edit is emptied.
  void Clear();

 private:
  HWND m_hEdit = nullptr;
  unsigned m_copied = 0;
};
