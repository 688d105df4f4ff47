#include "velnor/mime/mime_code_base.h"

#include "velnor/mime/out_buffer.h"

namespace velnor {

void CMimeCodeBase::SetInput(const char* data, size_t length, bool encoding) {
  input_ = data ? data : "";
  length_ = data ? length : 0;
  encoding_ = encoding;
}

size_t CMimeCodeBase::GetEncodeLength() const { return length_; }

size_t CMimeCodeBase::GetDecodeLength() const { return length_; }

size_t CMimeCodeBase::Encode(char* out, size_t size) {
  detail::OutBuffer buffer(out, size);
  buffer.Put(Input());
  cut_ = buffer.cut();
  return buffer.written();
}

size_t CMimeCodeBase::Decode(char* out, size_t size) { return CMimeCodeBase::Encode(out, size); }

std::string CMimeCodeBase::CodeToString() {
  std::string out(CodeLength(), '\0');
  // The estimates are upper bounds; growing is a safety net, not a path the coders are meant to take.
  for (int attempt = 0;; ++attempt) {
    size_t n = Code(out.data(), out.size());
    if (!cut_ || attempt == 8) {
      out.resize(n);
      return out;
    }
    out.resize(out.size() * 2 + 16);
  }
}

}  // namespace velnor
