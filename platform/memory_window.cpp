/*
 * Carries out the window functions either on a published host or on windows kept in memory. Each
 * window function asks FindWindowHost first and, when there is a host, passes the call on without
 * touching the registry. Otherwise it works on the registry under its one lock, mostly through
 * WithWindow, which turns a handle into a window or null. The functions in memory_window go to the
 * registry even when a host is published, so they show only what was done without one.
 */
#include "platform/memory_window.h"

#include "platform/window_host.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace platform {
namespace {

struct Window {
  std::string text;
  int selection_start = 0;
  int selection_end = 0;
  int scrolls = 0;
  int box_answer = kIdOk;
  std::vector<memory_window::Message> messages;
  std::vector<memory_window::Box> boxes;
};

// The stand-in window system: the one registry of windows, as the real one is process-wide.
struct Registry {
  // Guards all the other fields, including the contents of each window.
  std::mutex lock;
  std::map<WindowHandle, Window> windows;
  // Only counts up, so the handle of a destroyed window is not given to a later one.
  WindowHandle next = 0x1000;
  std::string clipboard;
};

Registry& registry() {
  // Never destroyed: detached worker threads may still use it while the program ends.
  static Registry& instance = *new Registry;
  return instance;
}

// Runs the action with the lock held, passing null for an unknown handle. The window pointer is
// good only during the action, since another thread may destroy the window afterwards. The plain
// auto return type makes results leave by value, copied before the lock opens. The action must not
// call back into a function that takes the lock, as std::mutex is not recursive.
template <class F>
auto WithWindow(WindowHandle handle, F&& action) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  auto it = r.windows.find(handle);
  return action(it == r.windows.end() ? nullptr : &it->second);
}

// Counts bytes, the unit of the selection positions too.
int Length(const Window& w) { return static_cast<int>(w.text.size()); }

}  // namespace

bool IsWindow(WindowHandle window) {
  if (const WindowHost* host = FindWindowHost()) return host->is_window(window);
  return WithWindow(window, [](Window* w) { return w != nullptr; });
}

int EditTextLength(WindowHandle edit) {
  if (const WindowHost* host = FindWindowHost()) return host->edit_text_length(edit);
  return WithWindow(edit, [](Window* w) { return w ? Length(*w) : 0; });
}

std::string EditText(WindowHandle edit) {
  if (const WindowHost* host = FindWindowHost()) return host->edit_text(edit);
  return WithWindow(edit, [](Window* w) { return w ? w->text : std::string(); });
}

void EditSetText(WindowHandle edit, std::string_view text) {
  if (const WindowHost* host = FindWindowHost()) return host->edit_set_text(edit, text);
  WithWindow(edit, [text](Window* w) {
    if (!w) return;
    w->text = text;
    // The old positions could lie past the end of the new text, where the replace in
    // EditSetSelection's counterpart EditReplaceSelection would throw.
    w->selection_start = w->selection_end = 0;
  });
}

void EditSetSelection(WindowHandle edit, int start, int end) {
  if (const WindowHost* host = FindWindowHost()) return host->edit_set_selection(edit, start, end);
  WithWindow(edit, [start, end](Window* w) {
    if (!w) return;
    // Like an edit control: -1 or past the end means the end; a negative start removes the selection.
    auto clamp = [w](int p) { return p < 0 || p > Length(*w) ? Length(*w) : p; };
    // With "hello", (0, -1) selects 0 to 5, (-1, 2) leaves a caret at 2, and (9, 2) becomes 5 and
    // 2, then is swapped to 2 to 5. Start never exceeds end afterwards, which EditReplaceSelection
    // needs for its length.
    w->selection_start = start < 0 ? clamp(end) : clamp(start);
    w->selection_end = clamp(end);
    if (w->selection_start > w->selection_end) std::swap(w->selection_start, w->selection_end);
  });
}

void EditReplaceSelection(WindowHandle edit, std::string_view text) {
  if (const WindowHost* host = FindWindowHost()) return host->edit_replace_selection(edit, text);
  WithWindow(edit, [text](Window* w) {
    if (!w) return;
    // Replacing 1 to 3 of "hello" with "XY!" gives "hXY!lo" and a caret at 4, just after the new
    // text. An empty selection makes this an insertion.
    w->text.replace(w->selection_start, w->selection_end - w->selection_start, text);
    w->selection_start += static_cast<int>(text.size());
    w->selection_end = w->selection_start;
  });
}

void EditScrollCaret(WindowHandle edit) {
  if (const WindowHost* host = FindWindowHost()) return host->edit_scroll_caret(edit);
  WithWindow(edit, [](Window* w) {
    if (w) ++w->scrolls;
  });
}

bool PostWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (const WindowHost* host = FindWindowHost()) return host->post_window_message(window, message, wparam, lparam);
  return WithWindow(window, [&](Window* w) {
    if (!w) return false;
    // The last value marks the message as posted; SendWindowMessage records false there.
    w->messages.push_back({message, wparam, lparam, true});
    return true;
  });
}

std::intptr_t SendWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (const WindowHost* host = FindWindowHost()) return host->send_window_message(window, message, wparam, lparam);
  return WithWindow(window, [&](Window* w) -> std::intptr_t {
    if (w) w->messages.push_back({message, wparam, lparam, false});
    // No handler runs here, so the answer is 0 whether or not the window exists.
    return 0;
  });
}

int ShowMessageBox(WindowHandle owner, std::string_view text, std::string_view caption, unsigned style) {
  if (const WindowHost* host = FindWindowHost()) return host->show_message_box(owner, text, caption, style);
  return WithWindow(owner, [&](Window* w) {
    // Without a known owner there is nowhere to record the box, so it leaves no trace.
    if (!w) return static_cast<int>(kIdOk);
    w->boxes.push_back({std::string(text), std::string(caption), style});
    return w->box_answer;
  });
}

bool SetClipboardText(std::string_view text) {
  if (const WindowHost* host = FindWindowHost()) return host->set_clipboard_text(text);
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  r.clipboard = text;
  return true;
}

namespace memory_window {

WindowHandle Create(std::string text) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  WindowHandle handle = r.next++;
  // Indexing inserts a window with default fields, which then takes over the text.
  r.windows[handle].text = std::move(text);
  return handle;
}

void Destroy(WindowHandle window) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  r.windows.erase(window);
}

std::vector<Message> Messages(WindowHandle window) {
  return WithWindow(window, [](Window* w) { return w ? w->messages : std::vector<Message>(); });
}

std::vector<Message> TakeMessages(WindowHandle window) {
  // Copying out and emptying happen under one lock, so a message arriving from another thread is
  // neither lost nor returned twice.
  return WithWindow(window, [](Window* w) { return w ? std::exchange(w->messages, {}) : std::vector<Message>(); });
}

std::vector<Box> Boxes(WindowHandle window) {
  return WithWindow(window, [](Window* w) { return w ? w->boxes : std::vector<Box>(); });
}

std::pair<int, int> Selection(WindowHandle window) {
  return WithWindow(window, [](Window* w) {
    // An unknown window looks the same as a caret at the start of the text.
    return w ? std::pair{w->selection_start, w->selection_end} : std::pair{0, 0};
  });
}

int ScrollCount(WindowHandle window) {
  return WithWindow(window, [](Window* w) { return w ? w->scrolls : 0; });
}

void SetBoxAnswer(WindowHandle window, int answer) {
  WithWindow(window, [answer](Window* w) {
    if (w) w->box_answer = answer;
  });
}

std::string ClipboardText() {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  return r.clipboard;
}

}  // namespace memory_window
}  // namespace platform
