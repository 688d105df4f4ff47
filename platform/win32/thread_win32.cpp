// Threads of the core inside the program are Wine threads: they post messages to windows and call Win32.
#include "platform/thread.h"

#include <windows.h>

#include <memory>

namespace platform {
namespace {

DWORD WINAPI RunBody(void* parameter) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(parameter));
  (*body)();
  return 0;
}

}  // namespace

bool StartThread(std::function<void()> body) {
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  HANDLE thread = CreateThread(nullptr, 0, RunBody, owned.get(), 0, nullptr);
  if (!thread) return false;
  owned.release();
  CloseHandle(thread);
  return true;
}

}  // namespace platform
