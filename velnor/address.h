// Address helpers used by the mail exports, SMTP delivery and the account test.
#pragma once

#include <string>
#include <string_view>

namespace velnor {

// The bare address of a header text such as "Name" <a@b.c>, or "" when it holds none.
std::string ExtractAddress(std::string_view text);
// The domain of that address when it holds a dot, else "".
std::string AddressDomain(std::string_view text);

}  // namespace velnor
