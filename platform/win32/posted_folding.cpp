/*
 * Keeps, per window and message, the parameters of posts still on their way, and drops a post
 * whose parameters are already among them. PostFolded records an entry before it posts, and
 * PostedMessageTaken removes it so the next like post goes out. Threads share one list under one
 * lock, which is held for list work but not during the post itself.
 */
#include "platform/win32/posted_folding.h"

#include "platform/win32/window_caller.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::win32 {
namespace {

using Parameters = std::pair<WPARAM, LPARAM>;

// A message folded for one window, and the parameters of its posts not yet taken.
struct Folding {
  HWND window;
  UINT message;
  std::vector<Parameters> waiting;
};

struct FoldingList {
  std::mutex lock;
  std::vector<Folding> foldings;

  // Call with the lock held and use the result only under it: adding or erasing a folding can move
  // the others.
  Folding* Find(HWND window, UINT message) {
    auto found = std::find_if(foldings.begin(), foldings.end(),
                              [&](const Folding& f) { return f.window == window && f.message == message; });
    return found == foldings.end() ? nullptr : &*found;
  }
};

// Never destroyed: workers may post while static objects go.
FoldingList& Foldings() {
  static FoldingList* const list = new FoldingList;
  return *list;
}

}  // namespace

void FoldPostedMessages(HWND window, UINT message) {
  FoldingList& list = Foldings();
  std::lock_guard guard(list.lock);
  // A repeated call leaves the existing entry, and what waits in it, untouched.
  if (!list.Find(window, message)) list.foldings.push_back({window, message, {}});
}

bool FoldsPostedMessages(HWND window) {
  FoldingList& list = Foldings();
  std::lock_guard guard(list.lock);
  return std::any_of(list.foldings.begin(), list.foldings.end(), [window](const Folding& f) { return f.window == window; });
}

void PostedMessageTaken(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  FoldingList& list = Foldings();
  std::lock_guard guard(list.lock);
  if (Folding* folding = list.Find(window, message)) std::erase(folding->waiting, Parameters{wparam, lparam});
}

void StopFoldingPostedMessages(HWND window) {
  FoldingList& list = Foldings();
  std::lock_guard guard(list.lock);
  // The waiting parameters go too; later posts to this window are sent unfolded.
  std::erase_if(list.foldings, [window](const Folding& f) { return f.window == window; });
}

bool PostFolded(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  FoldingList& list = Foldings();
  const Parameters parameters{wparam, lparam};
  bool folded = false;
  {
    std::lock_guard guard(list.lock);
    if (Folding* folding = list.Find(window, message)) {
      std::vector<Parameters>& waiting = folding->waiting;
      // With (1, 0) waiting, a second (1, 0) ends here as a success, while (2, 0) is recorded and
      // posted.
      if (std::find(waiting.begin(), waiting.end(), parameters) != waiting.end()) return true;
      // Recorded before the post, since the window may take the message before PostMessageW
      // returns here.
      waiting.push_back(parameters);
      folded = true;
    }
  }
  if (OnWineThread([&] { return PostMessageW(window, message, wparam, lparam) != FALSE; })) return true;
  // Nothing waits for a post that failed: the next one must go out.
  if (folded) PostedMessageTaken(window, message, wparam, lparam);
  return false;
}

}  // namespace platform::win32
