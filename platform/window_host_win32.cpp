#include "platform/window_host.h"

#include <windows.h>

namespace platform {

// A host program exports its table from its executable.
const WindowHost* FindWindowHost() {
  static const WindowHost* const host =
      reinterpret_cast<const WindowHost*>(GetProcAddress(GetModuleHandleW(nullptr), kWindowHostSymbol));
  return host;
}

}  // namespace platform
