#include "platform/thread.h"

#include <pthread.h>
#include <sched.h>

#include <memory>

namespace platform {
namespace {

struct Start {
  std::function<void()> body;
  bool batch = false;
};

void* RunThread(void* parameter) {
  const std::unique_ptr<Start> start(static_cast<Start*>(parameter));
  if (start->batch) {
    const sched_param priority{};
    sched_setscheduler(0, SCHED_BATCH, &priority);  // on Linux this thread alone; kept as it is when refused
  }
  start->body();
  return nullptr;
}

}  // namespace

bool StartThread(std::function<void()> body, const ThreadOptions& options) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  bool ok = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
            (options.stack_bytes == 0 || pthread_attr_setstacksize(&attributes, options.stack_bytes) == 0);
  auto owned = std::make_unique<Start>(Start{std::move(body), options.batch});
  pthread_t thread;
  ok = ok && pthread_create(&thread, &attributes, RunThread, owned.get()) == 0;
  pthread_attr_destroy(&attributes);
  if (ok) owned.release();
  return ok;
}

}  // namespace platform
