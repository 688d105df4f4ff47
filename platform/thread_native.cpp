/*
 * Runs the body on a detached std::thread and turns a std::system_error into false.
 */
#include "platform/thread.h"

#include <system_error>
#include <thread>

namespace platform {

bool StartThread(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace platform
