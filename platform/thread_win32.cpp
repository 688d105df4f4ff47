#include "platform/thread.h"

#include <system_error>
#include <thread>

namespace platform {

// Windows reserves a thread's stack and commits its pages as they are touched, so the default serves every size
// asked; it has no policy for batch threads.
bool StartThread(std::function<void()> body, const ThreadOptions&) {
  try {
    std::thread(std::move(body)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace platform
