// Starts a detached thread. The GUI build replaces the implementation: its threads may use the window services
// (platform/window.h, platform/program.h) though the window system does not know them.
#pragma once

#include <functional>

namespace platform {

// Returns false when the thread could not be started (the body is then not run).
bool StartThread(std::function<void()> body);

}  // namespace platform
