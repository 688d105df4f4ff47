// The library's base64 exports over the platform coder.
#include "platform/base64.h"
#include "velnor/velnor.h"

#include <algorithm>
#include <cstring>
#include <string>

using platform::Base64EncodeTo;

VELNOR_API void base64encode(const unsigned char* data, int length, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  buffer[0] = '\0';
  if (!data || length <= 0 || size < 5) return;  // no room for one group and the terminator
  // Whole groups, stopping once the output reaches size - 4 characters; the "=" tail only when not stopped.
  size_t groups = std::min(static_cast<size_t>(length) / 3, static_cast<size_t>(size - 4 + 3) / 4);
  size_t written = groups * 4;
  Base64EncodeTo(data, groups * 3, buffer);
  bool stopped = written > 0 && written >= static_cast<size_t>(size - 4);
  if (!stopped && length % 3) {
    Base64EncodeTo(data + groups * 3, length % 3, buffer + written);
    written += 4;
  }
  buffer[written] = '\0';
}

VELNOR_API void base64decode(char* text) {
  if (!text) return;
  std::string decoded = platform::Base64Decode(text);
  // The decoded form is never longer than the text, so it fits in place.
  std::memcpy(text, decoded.data(), decoded.size());
  text[decoded.size()] = '\0';
}
