/*
 * Cuts a string view to fit a zero-terminated C buffer: with size 4, "abcdef" arrives as "abc".
 */
#include "velnor/text_util.h"

#include <algorithm>
#include <cstring>

namespace velnor {

void CopyToBuffer(std::string_view text, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace velnor
