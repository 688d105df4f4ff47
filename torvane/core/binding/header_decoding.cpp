/*
 * Turns a raw header block into fields read by name: VelnorDecodeHeader stores the library's
 * handle in the holder, VelnorDecodeGetField reads through it, and the holder's destructor gives
 * it back.
 */
#include "torvane/core/binding/header_decoding.h"

#include "torvane/core/binding/velnor_binding.h"
#include "velnor/velnor.h"

#include <limits>

namespace torvane {

HeaderDecoderWrapper::~HeaderDecoderWrapper() {
  // A holder that never got a handle makes no call, so it does not load the library just to go.
  if (handle != 0) VelnorDecodeClear(*this);
}

int VelnorDecodeHeader(HeaderDecoderWrapper& decoder, const std::string& header) {
  auto* decode = DecoderBinding().Bind<decltype(DecodeHeader)>(VelnorExport::kDecodeHeader);
  // This return and the next leave the handle alone, so an earlier decoded header stays held.
  if (!decode) return 0;
  // The export takes an int length: a longer text is not a header.
  if (header.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return 0;
  decoder.handle = decode(decoder.handle, header.data(), static_cast<int>(header.size()));
  return decoder.handle != 0 ? 1 : 0;
}

std::string VelnorDecodeGetField(HeaderDecoderWrapper& decoder, const std::string& name) {
  auto* get = DecoderBinding().Bind<decltype(DecodeGetField)>(VelnorExport::kDecodeGetField);
  if (!get) return {};
  OutputBuffer buffer(kDecodeFieldBufferSize);
  get(decoder.handle, name.c_str(), buffer.data(), kDecodeFieldBufferSize);
  return buffer.Text();
}

int VelnorDecodeClear(HeaderDecoderWrapper& decoder) {
  auto* clear = DecoderBinding().Bind<decltype(DecodeClear)>(VelnorExport::kDecodeClear);
  return clear ? clear(decoder.handle) : 0;
}

}  // namespace torvane
