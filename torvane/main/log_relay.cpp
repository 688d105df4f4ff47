/*
 * Collects log text in an in-memory edit buffer and copies it whole into a visible edit on
 * request. The buffer's change count, compared with the one noted at the last copy, tells whether
 * there is anything new.
 */
#include "torvane/main/log_relay.h"

#include "platform/ui/cstring.h"
#include "platform/win32/text_buffer.h"

#include <algorithm>

namespace {

platform::WindowHandle Handle(HWND edit) { return reinterpret_cast<platform::WindowHandle>(edit); }

}  // namespace

bool CLogRelay::Start() {
  if (!m_hEdit) m_hEdit = reinterpret_cast<HWND>(platform::win32::CreateTextBuffer());
  return m_hEdit != nullptr;
}

CString CLogRelay::Text() const { return m_hEdit ? CString::FromUtf8(platform::EditText(Handle(m_hEdit))) : CString(); }

bool CLogRelay::CopyInto(HWND edit) {
  const unsigned changes = platform::win32::TextBufferChanges(Handle(m_hEdit));
  if (!m_hEdit || !edit || changes == m_copied) return false;
  // Noted from before the text is read: an append in between is then at worst copied twice, not
  // missed.
  m_copied = changes;
  ::SetWindowTextW(edit, Text());
  // Where the engine's own append leaves the caret: two characters before the end, scrolled into view.
  const int caret = std::max(::GetWindowTextLengthW(edit) - 2, 0);
  ::SendMessageW(edit, EM_SETSEL, caret, caret);
  ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  return true;
}

void CLogRelay::Clear() {
  if (!m_hEdit) return;
  platform::EditSetText(Handle(m_hEdit), "");
  // Emptying the buffer is noted as already copied, so it does not cause a copy by itself.
  m_copied = platform::win32::TextBufferChanges(Handle(m_hEdit));
}
