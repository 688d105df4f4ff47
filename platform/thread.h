// Starts a detached thread. The GUI build replaces the implementation so that threads which touch windows are
// created by the window system.
#pragma once

#include <functional>

namespace platform {

// Returns false when the thread could not be started (the body is then not run).
bool StartThread(std::function<void()> body);

}  // namespace platform
