// Checking an SMTP reply's code.
#pragma once

#include <string>
#include <string_view>

namespace velnor {

// 1 when the reply starts with code (ignoring case; only as many characters as the code has are compared). Else 0,
// and the reply is appended to error unless error already holds it.
int CheckSmtpReply(std::string_view code, std::string_view reply, std::string* error);

}  // namespace velnor
