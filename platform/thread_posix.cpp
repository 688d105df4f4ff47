/*
 * Starts detached pthreads with the stack size asked for. The body travels in a heap-allocated
 * ThreadStart, which the new thread deletes when the body has returned.
 */
#include "platform/thread.h"

#include "platform/thread_start_posix.h"

#include <pthread.h>

#include <memory>

namespace platform {
namespace {

void* RunThread(void* parameter) {
  const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(parameter));
  start->Run();
  return nullptr;
}

}  // namespace

bool StartThread(std::function<void()> body, const ThreadOptions& options) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  bool ok = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
            (options.stack_bytes == 0 || pthread_attr_setstacksize(&attributes, options.stack_bytes) == 0);
  auto owned = std::make_unique<ThreadStart>(ThreadStart{std::move(body), options.batch});
  pthread_t thread;
  ok = ok && pthread_create(&thread, &attributes, RunThread, owned.get()) == 0;
  pthread_attr_destroy(&attributes);
  // From here the thread owns the ThreadStart and may already have deleted it. After a failure,
  // owned still frees it.
  if (ok) owned.release();
  return ok;
}

}  // namespace platform
