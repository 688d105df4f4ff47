/*
 * Holds texts in memory behind handles that are the addresses of their buffers. Each operation
 * first looks its handle up in the shared list, under the list's lock, then works on the buffer
 * under that buffer's own lock. Buffers are not removed from the list, so the pointer found stays
 * good after the list's lock is released, and threads writing to different buffers meet only in
 * the lookup.
 */
#include "platform/win32/text_buffer.h"

#include "platform/win32/wide_text.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::win32 {
namespace {

// Counted in UTF-16 units, as an edit control counts its text and its selection.
struct TextBuffer {
  std::mutex lock;
  WideString text;
  // Kept so that selection_start <= selection_end <= text.size(), which the replace relies on.
  size_t selection_start = 0;
  size_t selection_end = 0;
  // Rises with each set or replace, even by equal text, but not with a selection change; being
  // unsigned, it wraps to 0.
  unsigned changes = 0;
};

struct BufferList {
  std::mutex lock;
  // Held by pointer so that a buffer's address, its handle, survives the growth of the vector.
  std::vector<std::unique_ptr<TextBuffer>> buffers;
};

// Never destroyed: threads may write to a buffer while static objects go.
BufferList& Buffers() {
  static BufferList* const list = new BufferList;
  return *list;
}

TextBuffer* Find(WindowHandle handle) {
  if (!handle) return nullptr;
  BufferList& list = Buffers();
  std::lock_guard guard(list.lock);
  for (const auto& buffer : list.buffers) {
    // Compares addresses without following the handle, so a real window's handle can be asked
    // about too.
    if (reinterpret_cast<WindowHandle>(buffer.get()) == handle) return buffer.get();
  }
  return nullptr;
}

}  // namespace

WindowHandle CreateTextBuffer() {
  BufferList& list = Buffers();
  std::lock_guard guard(list.lock);
  list.buffers.push_back(std::make_unique<TextBuffer>());
  return reinterpret_cast<WindowHandle>(list.buffers.back().get());
}

unsigned TextBufferChanges(WindowHandle handle) {
  TextBuffer* buffer = Find(handle);
  if (!buffer) return 0;
  std::lock_guard guard(buffer->lock);
  return buffer->changes;
}

bool IsTextBuffer(WindowHandle handle) { return Find(handle) != nullptr; }

bool TextBufferLength(WindowHandle handle, int* length) {
  TextBuffer* buffer = Find(handle);
  if (!buffer) return false;
  std::lock_guard guard(buffer->lock);
  *length = static_cast<int>(buffer->text.size());
  return true;
}

bool TextBufferText(WindowHandle handle, std::string* text) {
  TextBuffer* buffer = Find(handle);
  if (!buffer) return false;
  std::lock_guard guard(buffer->lock);
  *text = Narrow(buffer->text);
  return true;
}

bool TextBufferSetText(WindowHandle handle, std::string_view text) {
  TextBuffer* buffer = Find(handle);
  if (!buffer) return false;
  std::lock_guard guard(buffer->lock);
  buffer->text = Widen(text);
  buffer->selection_start = buffer->selection_end = 0;
  ++buffer->changes;
  return true;
}

bool TextBufferSetSelection(WindowHandle handle, int start, int end) {
  TextBuffer* buffer = Find(handle);
  if (!buffer) return false;
  std::lock_guard guard(buffer->lock);
  // As an edit control: -1 ends at the text's end, and a reversed range is taken in order.
  const size_t size = buffer->text.size();
  // With 6 units of text, (4, -1) selects 4 to 6, (5, 2) selects 2 to 5, and (-1, -1) puts an
  // empty selection at the end, where a replace appends.
  const size_t from = start < 0 ? size : std::min(static_cast<size_t>(start), size);
  const size_t to = end < 0 ? size : std::min(static_cast<size_t>(end), size);
  buffer->selection_start = std::min(from, to);
  buffer->selection_end = std::max(from, to);
  return true;
}

bool TextBufferReplaceSelection(WindowHandle handle, std::string_view text) {
  TextBuffer* buffer = Find(handle);
  if (!buffer) return false;
  std::lock_guard guard(buffer->lock);
  const WideString inserted = Widen(text);
  buffer->text.replace(buffer->selection_start, buffer->selection_end - buffer->selection_start, inserted);
  // The selection collapses behind the insertion, counted in UTF-16 units: "xy" over 2 to 5 of
  // "abcdef" gives "abxyf" with both ends at 4, so a further replace continues from there.
  buffer->selection_start = buffer->selection_end = buffer->selection_start + inserted.size();
  ++buffer->changes;
  return true;
}

}  // namespace platform::win32
