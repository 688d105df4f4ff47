// uuencode: decoded only; encoding stores the content unchanged.
#pragma once

#include "velnor/mime/mime_code_base.h"

namespace velnor {

class CMimeCodeUUEncode : public CMimeCodeBase {
 public:
  size_t Decode(char* out, size_t size) override;
};

}  // namespace velnor
