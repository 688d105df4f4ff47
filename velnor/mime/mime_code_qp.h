// Quoted-printable content (RFC 2045): lines of at most 76 characters, soft breaks after the last blank where one
// exists, 8-bit bytes and "=" as "=XX".
#pragma once

#include "velnor/mime/mime_code_base.h"

namespace velnor {

class CMimeCodeQP : public CMimeCodeBase {
 public:
  size_t GetEncodeLength() const override;
  size_t Encode(char* out, size_t size) override;
  size_t Decode(char* out, size_t size) override;
};

namespace detail {
// "=XX" (hex digits in either case) gives the byte, "=" CR LF is removed, "=" before anything else is dropped, an
// "=" with fewer than two characters after it ends the text. In encoded words "_" stands for a blank.
size_t DecodeQuotedPrintable(std::string_view text, bool underscore_is_blank, char* out, size_t size,
                             bool* cut = nullptr);
}  // namespace detail

}  // namespace velnor
