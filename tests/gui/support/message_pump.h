// The message loop of a test that waits for something the window system or the web engine does meanwhile.
#pragma once

#include <windows.h>

#include <functional>

namespace gui_test {

// Dispatches messages until done() answers true (true) or the time is up (false).
bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms = 5000);

}  // namespace gui_test
