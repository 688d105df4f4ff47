/*
 * Looks the host's table up by symbol name in the process's global scope.
 */
#include "platform/window_host.h"

#include <dlfcn.h>

namespace platform {

const WindowHost* FindWindowHost() {
  static const WindowHost* const host = static_cast<const WindowHost*>(dlsym(RTLD_DEFAULT, kWindowHostSymbol));
  return host;
}

}  // namespace platform
