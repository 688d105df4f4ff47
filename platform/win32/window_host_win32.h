// Publishing the program's window services to the library (platform/window_host.h).
#pragma once

namespace platform::win32 {

// Makes the program's window host findable by libraries loaded afterwards; call once at start, before the library
// is loaded. False when the program's own module could not be found.
bool PublishWindowHost();

}  // namespace platform::win32
