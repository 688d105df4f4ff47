#include "torvane/core/program/log_edit.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace torvane {

void AppendToLogEdit(std::string_view text, int limit, platform::WindowHandle edit) {
  // The job workers append from threads of their own: the steps of one append (trim, caret to the end, insert, caret
  // back) must not interleave with another's, or a text lands inside the other's.
  static std::mutex appending;
  std::lock_guard guard(appending);
  if (!edit || !platform::IsWindow(edit)) return;
  int n = platform::EditTextLength(edit);
  if (n > limit) {
    std::string old = platform::EditText(edit);
    size_t keep = static_cast<size_t>(std::max(limit, 0) / 2);
    size_t start = old.size() - std::min(keep, old.size());
    // Never start inside a UTF-8 sequence.
    while (start < old.size() && (static_cast<unsigned char>(old[start]) & 0xC0) == 0x80) ++start;
    std::string_view tail = std::string_view(old).substr(start);
    if (size_t line_end = tail.find("\r\n"); line_end != std::string_view::npos) tail.remove_prefix(line_end + 2);
    platform::EditSetText(edit, tail);
    n = platform::EditTextLength(edit);
  }
  platform::EditSetSelection(edit, n, n);
  platform::EditScrollCaret(edit);
  platform::EditReplaceSelection(edit, text);
  int caret = std::max(n - 2, 0);
  platform::EditSetSelection(edit, caret, caret);
  platform::EditScrollCaret(edit);
}

void CopyTextToClipboard(std::string_view text) { platform::SetClipboardText(text); }

}  // namespace torvane
