// On Windows the core names files as Windows does: both forms are the same path.
#include "platform/win32/host_paths.h"

namespace platform::win32 {

std::string ToHostPath(const WCHAR* windows_path) { return Narrow(windows_path); }

WideString ToWindowsPath(std::string_view host_path) { return Widen(host_path); }

}  // namespace platform::win32
