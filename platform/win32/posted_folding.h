// Posted notifications folded while one like them waits for the window to take it. Under Wine each post is a round
// trip to the wineserver for the thread that posts and two more for the window's thread that takes it off its queue;
// sixty-four workers that each post "one more message sent" after every message spent nearly as much CPU on those trips
// as on sending, for a window that only needs to know that something changed since it last looked.
#pragma once

#include <windows.h>

namespace platform::win32 {

// From now on a post of message to window is dropped while a post of it with the same parameters waits to be taken.
// Until the window stops folding (when it is destroyed), IsWindow answers for it without a Win32 call: the workers
// that post look at it before each post, from threads that would otherwise hand the question to the window caller.
void FoldPostedMessages(HWND window, UINT message);
// True while some message to the window is folded.
bool FoldsPostedMessages(HWND window);
// The window took that message: the next post of it with those parameters goes out. The window calls this when it
// looks at what changed, before it reads it; the later it looks, the more posts are folded into one.
void PostedMessageTaken(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// No message to the window is folded any more (it is being destroyed).
void StopFoldingPostedMessages(HWND window);
// PostMessageW, or nothing when the message is folded into one that waits; false when the post failed.
bool PostFolded(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace platform::win32
