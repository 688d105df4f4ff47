// Comparison of UTF-8 names without regard to case, the way ini section and key names and stored object names are
// matched. ASCII takes a fast path; other characters are folded one code point at a time (simple case mapping).
#pragma once

#include <string>
#include <string_view>

namespace platform {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// The name as matched without regard to case, for hash look-ups: FoldCase(a) == FoldCase(b) exactly when
// EqualsIgnoreCase(a, b). Not meant for display.
std::string FoldCase(std::string_view name);
// The same into out (replacing its content), reusing its memory.
void FoldCase(std::string_view name, std::string& out);

}  // namespace platform
