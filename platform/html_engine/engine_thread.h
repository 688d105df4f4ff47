// The engine's own thread and the hand-overs to and from it (engine_thread.cpp). Internal to the engine.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct html_engine_view;
typedef struct _WebKitWebContext WebKitWebContext;

namespace html_engine {

// Engine thread: the context every view is made in.
WebKitWebContext* Context();

// Runs fn on the engine's thread, after every earlier Post.
void Post(std::function<void()> fn);

// One answer from the engine's thread, waited for with a time-out on the caller's. Shared, so that an answer that
// comes after its caller gave up lands in memory that is still there.
class Answer {
 public:
  void Give(bool ok, std::string text = {});
  // False when no answer came in time.
  bool Wait(int timeout_ms);
  bool ok() const { return ok_; }
  std::string& text() { return text_; }

 private:
  std::mutex mutex_;
  std::condition_variable given_;
  bool done_ = false;
  bool ok_ = false;
  std::string text_;
};
using AnswerPtr = std::shared_ptr<Answer>;

// Runs fn on the engine's thread and waits for the answer it gives (now or later, from a callback).
bool Ask(const std::function<void(const AnswerPtr&)>& fn, int timeout_ms, std::string* text = nullptr);

// Engine thread: queues an event of a view for the caller's thread; navigation numbers the load a load event belongs
// to (0: the event belongs to none).
void Emit(html_engine_view* view, int event, unsigned navigation = 0);
// Caller's thread: no queued event of the view is dispatched any more.
void ForgetEvents(html_engine_view* view);
// Caller's thread: runs the view's event function.
void Deliver(html_engine_view* view, int event, unsigned navigation);

}  // namespace html_engine
