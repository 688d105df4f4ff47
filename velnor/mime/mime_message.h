// A whole message: the top-level body.
#pragma once

#include "velnor/mime/mime_body.h"

namespace velnor::CMime {

class CMimeMessage : public CMimeBody {
 public:
  CMimeMessage() = default;
  ~CMimeMessage() override;
};

inline CMimeMessage::~CMimeMessage() = default;

}  // namespace velnor::CMime
