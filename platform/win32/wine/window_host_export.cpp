// The window host's table as a winelib program exports it: an ELF symbol of the program's code.
#include "platform/win32/window_host_win32.h"

#include <dlfcn.h>

extern "C" __attribute__((visibility("default"))) const platform::WindowHost torvane_window_host =
    platform::win32::kProgramWindowHost;

namespace platform::win32 {

bool PublishWindowHost() {
  // Wine loads the program's code with local scope; promoting it to global scope lets libraries loaded later find the
  // table by name.
  Dl_info self{};
  if (!dladdr(&torvane_window_host, &self) || !self.dli_fname) return false;
  return dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL) != nullptr;
}

}  // namespace platform::win32
