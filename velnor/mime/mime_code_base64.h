// Base64 content (RFC 2045): the standard alphabet with "=" fill, in lines of 76 characters when line breaks are on
// (always for content). Decoding skips line breaks and other white space and stops at "=" or any other character
// outside the alphabet.
#pragma once

#include "velnor/mime/mime_code_base.h"

namespace velnor {

class CMimeCodeBase64 : public CMimeCodeBase {
 public:
  explicit CMimeCodeBase64(bool line_breaks = false) : line_breaks_(line_breaks) {}

  size_t GetEncodeLength() const override;
  size_t GetDecodeLength() const override;
  size_t Encode(char* out, size_t size) override;
  size_t Decode(char* out, size_t size) override;

 private:
  bool line_breaks_;
};

namespace detail {
size_t DecodeBase64(std::string_view text, char* out, size_t size, bool* cut = nullptr);
}  // namespace detail

}  // namespace velnor
