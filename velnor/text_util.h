// Small string helpers shared by the library's parts. The trims and case-insensitive comparisons are the platform's.
#pragma once

#include "platform/text.h"

#include <string>
#include <string_view>

namespace velnor {

using platform::AsciiLower;
using platform::EqualsNoCase;
using platform::IsSpace;
using platform::StartsWithNoCase;
using platform::ToLower;
using platform::Trim;
using platform::TrimLineEnd;

// Copies text into a caller's buffer: at most size - 1 bytes, always zero-terminated; nothing for a null buffer or
// size <= 0.
void CopyToBuffer(std::string_view text, char* buffer, int size);

// A null C string reads as empty.
inline std::string_view View(const char* text) { return text ? std::string_view(text) : std::string_view(); }

}  // namespace velnor
