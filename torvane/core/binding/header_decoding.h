// Wrappers of the library's header-decoding exports. Each converts at the boundary, passes a fixed-size buffer, and
// returns 0 or "" when the library or the export is missing.
#pragma once

#include <string>

namespace torvane {

// One decoded header of the library. Belongs to one thread; freed when it goes.
struct HeaderDecoderWrapper {
  HeaderDecoderWrapper() = default;
  ~HeaderDecoderWrapper();
  HeaderDecoderWrapper(const HeaderDecoderWrapper&) = delete;
  HeaderDecoderWrapper& operator=(const HeaderDecoderWrapper&) = delete;

  int handle = 0;
};

inline constexpr int kDecodeFieldBufferSize = 4096;

// Decodes a header block; a holder that already has a handle passes it, so the library reuses its entry. 1 when the
// library holds the decoded header; else 0.
int VelnorDecodeHeader(HeaderDecoderWrapper& decoder, const std::string& header);
// The named field's decoded value, cut to 4095 bytes; "" when the header has no such field.
std::string VelnorDecodeGetField(HeaderDecoderWrapper& decoder, const std::string& name);
// Frees the library's entry. The held handle stays as it is.
int VelnorDecodeClear(HeaderDecoderWrapper& decoder);

}  // namespace torvane
