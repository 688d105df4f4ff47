// Winsock for the Windows build's sockets, DNS and host names.
#pragma once

namespace platform {

// Starts Winsock 2.2 for the process on the first call (never stopped: detached threads may still use sockets while
// the program ends). False when it cannot start.
bool StartWinsock();

}  // namespace platform
