#include "platform/clock.h"

namespace platform {

// The C runtime's _s forms keep their result in the caller's tm, as the POSIX _r forms do.
bool LocalTime(std::time_t t, std::tm* out) { return ::localtime_s(out, &t) == 0; }

bool UtcTime(std::time_t t, std::tm* out) { return ::gmtime_s(out, &t) == 0; }

}  // namespace platform
