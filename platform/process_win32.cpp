#include "platform/process.h"

#include <windows.h>

namespace platform {

unsigned long ProcessNumber() { return ::GetCurrentProcessId(); }

// A send on a closed socket fails with WSAECONNRESET here; no signal ends the process.
void KeepRunningOnClosedPipes() {}

}  // namespace platform
