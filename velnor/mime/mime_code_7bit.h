// 7bit and 8bit content: copied, with lines longer than 75 characters broken before their last blank. Decoding
// copies.
#pragma once

#include "velnor/mime/mime_code_base.h"

namespace velnor {

class CMimeCode7bit : public CMimeCodeBase {
 public:
  size_t GetEncodeLength() const override;
  size_t Encode(char* out, size_t size) override;
};

}  // namespace velnor
