// The core's threads inside the program are plain threads: a thread Wine makes costs about 1 MB resident whatever stack
// is asked for, and a job runs one per worker. What they need of Win32 the window caller runs for them
// (window_caller.h).
#include "platform/thread.h"

#include "platform/thread_start_posix.h"
#include "platform/win32/window_caller.h"

#include <asm/prctl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

namespace platform {
namespace {

thread_local bool plain_thread = false;

// A new thread inherits its creator's GS base, through which Wine finds the Wine thread it runs on: a Win32 call on a
// plain thread would act as, and on the state of, the thread that created it. Without it such a call faults at once.
void ForgetWineThread() { syscall(SYS_arch_prctl, ARCH_SET_GS, 0UL); }

void* RunPlainThread(void* parameter) {
  const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(parameter));
  ForgetWineThread();
  plain_thread = true;
  start->Run();
  return nullptr;
}

// Every signal but those a faulting instruction raises. Wine's handlers expect a Wine thread: a signal sent to the
// process must land on one of those, never on a plain thread.
sigset_t AsynchronousSignals() {
  sigset_t set;
  sigfillset(&set);
  for (int synchronous : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&set, synchronous);
  return set;
}

class ThreadAttributes {
 public:
  ThreadAttributes() { ready_ = pthread_attr_init(&attributes_) == 0; }
  ~ThreadAttributes() {
    if (ready_) pthread_attr_destroy(&attributes_);
  }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;

  // Detached, with the signals blocked from its first instruction on; stack_bytes 0 keeps the default stack.
  bool SetPlain(std::size_t stack_bytes) {
    const sigset_t blocked = AsynchronousSignals();
    return ready_ && pthread_attr_setdetachstate(&attributes_, PTHREAD_CREATE_DETACHED) == 0 &&
           pthread_attr_setsigmask_np(&attributes_, &blocked) == 0 &&
           (stack_bytes == 0 || pthread_attr_setstacksize(&attributes_, stack_bytes) == 0);
  }
  const pthread_attr_t* get() const { return &attributes_; }

 private:
  pthread_attr_t attributes_;
  bool ready_ = false;
};

}  // namespace

namespace win32 {
bool OnPlainThread() { return plain_thread; }
}  // namespace win32

bool StartThread(std::function<void()> body, const ThreadOptions& options) {
  // Only a Wine thread can start the caller, and it must run before the first plain thread does.
  if (!plain_thread && !win32::StartWindowCaller()) return false;
  ThreadAttributes attributes;
  if (!attributes.SetPlain(options.stack_bytes)) return false;
  auto owned = std::make_unique<ThreadStart>(ThreadStart{std::move(body), options.batch});
  pthread_t thread;
  if (pthread_create(&thread, attributes.get(), RunPlainThread, owned.get()) != 0) return false;
  owned.release();
  return true;
}

}  // namespace platform
