/*
 * Ignores SIGPIPE only while its action is still the default, so a handler installed earlier stays
 * in place.
 */
#include "platform/process.h"

#include <csignal>
#include <unistd.h>

namespace platform {

unsigned long ProcessNumber() { return static_cast<unsigned long>(::getpid()); }

void KeepRunningOnClosedPipes() {
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace platform
