// The engine's thread: GTK and WebKit live on one native thread. The Windows program's threads are not usable for
// them: Wine runs them on stacks of its own, which WebKit's script engine takes for an overflow and aborts on.
#include "platform/html_engine/engine_thread.h"

#include "platform/html_engine/html_engine.h"

#include <fcntl.h>
#include <gtk/gtk.h>
#include <pthread.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <utility>

// The script engine's own call (not in its public headers); once, before the engine first runs.
extern "C" void JSConfigureSignalForGC(int signal);

namespace html_engine {
namespace {

struct QueuedEvent {
  html_engine_view* view;
  int event;
  unsigned navigation;
};

std::mutex queue_mutex;
std::deque<QueuedEvent> queue;
int event_pipe[2] = {-1, -1};

std::mutex start_mutex;
std::condition_variable started;
std::atomic<int> start_state{0};  // 0 not started, 1 running, -1 failed
WebKitWebContext* context = nullptr;

gboolean RunPosted(gpointer data) {
  auto* fn = static_cast<std::function<void()>*>(data);
  (*fn)();
  delete fn;
  return G_SOURCE_REMOVE;
}

void* EngineMain(void*) {
  g_main_context_acquire(g_main_context_default());
  // Core X events only: the views give up their keys by their core event masks (engine_view.cpp), which XInput 2
  // selections would go around.
  gdk_disable_multidevice();
  bool ok = gtk_init_check(nullptr, nullptr);
  {
    std::lock_guard lock(start_mutex);
    start_state = ok ? 1 : -1;
  }
  started.notify_all();
  if (!ok) return nullptr;
  // A context that keeps nothing on disk: a mail body's visit leaves no HSTS list, cookies or cache behind, and the
  // engine makes no folder of its own beside the program's data. Never released: disposing of a context on another
  // thread at exit makes WebKit abort.
  context = webkit_web_context_new_ephemeral();
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return nullptr;
}

}  // namespace

WebKitWebContext* Context() { return context; }

void Post(std::function<void()> fn) {
  if (start_state != 1) return;
  // An idle source, not g_main_context_invoke: that runs the function on the calling thread whenever the context
  // happens to be free.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, RunPosted, new std::function<void()>(std::move(fn)), nullptr);
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

void Answer::Give(bool ok, std::string text) {
  {
    std::lock_guard lock(mutex_);
    if (done_) return;
    ok_ = ok;
    text_ = std::move(text);
    done_ = true;
  }
  given_.notify_all();
}

bool Answer::Wait(int timeout_ms) {
  std::unique_lock lock(mutex_);
  return given_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return done_; });
}

bool Ask(const std::function<void(const AnswerPtr&)>& fn, int timeout_ms, std::string* text) {
  if (start_state != 1) return false;
  auto answer = std::make_shared<Answer>();
  Post([fn, answer] { fn(answer); });
  if (!answer->Wait(timeout_ms)) return false;
  if (text) *text = std::move(answer->text());
  return answer->ok();
}

void Emit(html_engine_view* view, int event, unsigned navigation) {
  {
    std::lock_guard lock(queue_mutex);
    queue.push_back({view, event, navigation});
  }
  char byte = 1;
  // A full pipe already wakes the reader.
  [[maybe_unused]] ssize_t written = write(event_pipe[1], &byte, 1);
}

void ForgetEvents(html_engine_view* view) {
  std::lock_guard lock(queue_mutex);
  for (auto& queued : queue)
    if (queued.view == view) queued.view = nullptr;
}

}  // namespace html_engine

extern "C" {

int html_engine_start(void) {
  using namespace html_engine;
  std::unique_lock lock(start_mutex);
  if (start_state != 0) return start_state == 1;
  if (!getenv("DISPLAY")) {
    start_state = -1;
    return 0;
  }
  // The views are X children of the program's windows: GTK must speak X11 as Wine does.
  setenv("GDK_BACKEND", "x11", 1);
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  // The script engine's collector stops threads with SIGUSR1 by default, which Wine needs for its own. Told through
  // its call, not JSC_SIGNAL_FOR_GC: every engine process would take that for one of its options and print an error.
  JSConfigureSignalForGC(40);
  if (pipe(event_pipe) != 0) {
    start_state = -1;
    return 0;
  }
  for (int fd : event_pipe) {
    fcntl(fd, F_SETFL, O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 8 << 20);
  pthread_t thread;
  bool created = pthread_create(&thread, &attributes, EngineMain, nullptr) == 0;
  pthread_attr_destroy(&attributes);
  if (!created) {
    start_state = -1;
    return 0;
  }
  pthread_detach(thread);
  started.wait(lock, [] { return start_state != 0; });
  return start_state == 1;
}

int html_engine_event_fd(void) { return html_engine::event_pipe[0]; }

void html_engine_dispatch_events(void) {
  using namespace html_engine;
  char buffer[256];
  while (read(event_pipe[0], buffer, sizeof buffer) > 0) {
  }
  for (;;) {
    QueuedEvent next;
    {
      std::lock_guard lock(queue_mutex);
      if (queue.empty()) return;
      next = queue.front();
      queue.pop_front();
    }
    if (next.view) Deliver(next.view, next.event, next.navigation);
  }
}

void html_engine_free(char* text) { free(text); }

}  // extern "C"
