/*
 * Gives the name gethostname reports, or an empty string on failure.
 */
#include "velnor/mail_hosts.h"

#include <unistd.h>

namespace velnor {

std::string ComputerName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace velnor
