// Internationalized domain names through the system's own conversion: libidn2 on Linux, IdnToAscii on Windows.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The ASCII (IDNA, "xn--") form of a UTF-8 host name; "" when the system refuses it.
std::string HostToAscii(std::string_view host);

}  // namespace platform
