#include "velnor/mail_hosts.h"

#include "platform/winsock_win32.h"

#include <winsock2.h>

namespace velnor {

// Winsock's host name is the computer's DNS host name, as gethostname gives it elsewhere.
std::string ComputerName() {
  char name[256] = {};
  if (!platform::StartWinsock() || gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace velnor
