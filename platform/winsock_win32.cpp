/*
 * Starts Winsock through a function-local static, so simultaneous first callers share one result.
 */
#include "platform/winsock_win32.h"

#include <winsock2.h>

namespace platform {

bool StartWinsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

}  // namespace platform
