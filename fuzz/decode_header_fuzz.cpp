// Header decoding through the exports: any block, then a few fields read into a small buffer and the handle freed.
#include "velnor/velnor.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  int h = DecodeHeader(0, text.data(), static_cast<int>(text.size()));
  if (h == 0) return 0;
  // The same entry again, this time read up to the first NUL.
  int again = DecodeHeader(h, text.c_str(), 0);
  if (again != h && again != 0) __builtin_trap();
  char buffer[64];
  for (const char* name : {"Subject", "From", "Date", "Received", "X-Unknown"}) {
    if (DecodeGetField(h, name, buffer, sizeof buffer) != h) __builtin_trap();
    if (std::memchr(buffer, '\0', sizeof buffer) == nullptr) __builtin_trap();
  }
  DecodeClear(h);
  if (DecodeGetField(h, "Subject", buffer, sizeof buffer) != 0) __builtin_trap();
  return 0;
}
