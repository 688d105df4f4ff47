/*
 * Both conversions are reentrant: the result lands in the caller's tm.
 */
#include "platform/clock.h"

namespace platform {

bool LocalTime(std::time_t t, std::tm* out) { return ::localtime_r(&t, out) != nullptr; }

bool UtcTime(std::time_t t, std::tm* out) { return ::gmtime_r(&t, out) != nullptr; }

}  // namespace platform
