/*
 * Recognises message boxes through a CBT hook on the current thread and presses a button in each.
 * The constructor publishes the object's answer, record and callback in thread-local variables,
 * since the static hook has no object to work on. The destructor unhooks first and then clears the
 * pointers into the object.
 */
#include "tests/gui/support/message_box_answer.h"

#include "platform/ui/wnd.h"

namespace {

thread_local int answer = IDOK;
thread_local std::vector<ShownBox>* record = nullptr;
thread_local const std::function<void(const ShownBox&)>* on_shown = nullptr;

}  // namespace

MessageBoxAnswer::MessageBoxAnswer(int button) : MessageBoxAnswer(button, nullptr) {}

MessageBoxAnswer::MessageBoxAnswer(int button, std::function<void(const ShownBox&)> shown)
    : button_(button), shown_(std::move(shown)) {
  answer = button;
  record = &boxes_;
  // An empty std::function throws when called, so the hook gets null instead.
  on_shown = shown_ ? &shown_ : nullptr;
  hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
}

MessageBoxAnswer::~MessageBoxAnswer() {
  UnhookWindowsHookEx(hook_);
  record = nullptr;
  on_shown = nullptr;
}

LRESULT CALLBACK MessageBoxAnswer::Hook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE && record) {
    auto box = reinterpret_cast<HWND>(wparam);
    WCHAR class_name[16] = {};
    GetClassNameW(box, class_name, 16);
    // A message box is a system dialog whose text is its static 0xFFFF.
    if (lstrcmpW(class_name, L"#32770") == 0 && GetDlgItem(box, 0xFFFF)) {
      record->push_back({WindowText(box), WindowText(GetDlgItem(box, 0xFFFF))});
      if (on_shown) (*on_shown)(record->back());
      // Posted, not sent: the click waits in the queue until the box's own loop fetches it.
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}
