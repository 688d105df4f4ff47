// Comparison of UTF-8 names without regard to case, the way ini section and key names and stored object names are
// matched. ASCII takes a fast path; other characters are folded one code point at a time (simple case mapping).
#pragma once

#include <string_view>

namespace platform {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace platform
