#include "platform/web_address.h"

#include "platform/shell_open.h"
#include "platform/text.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

// RFC 3986's unreserved and reserved characters and "%" of its escapes.
bool IsUriCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (std::isalnum(u)) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

}  // namespace

bool IsWebAddress(std::string_view address) {
  if (!std::all_of(address.begin(), address.end(), IsUriCharacter)) return false;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (StartsWithNoCase(address, scheme)) {
      const std::string_view rest = address.substr(scheme.size());
      return !rest.empty() && rest.front() != '/';
    }
  }
  return StartsWithNoCase(address, "mailto:") && address.size() > 7;
}

int OpenWebAddress(std::string_view address, int new_window) {
  if (address.empty()) return kShellOpenEmpty;
  if (!IsWebAddress(address)) return kShellRefused;
  return ShellOpenUrl(address, new_window);
}

}  // namespace platform
