// A scripted POP3 peer for answers that no real server gives: a one-connection server on 127.0.0.1 that sends its
// greeting, answers each line the client sends with the next scripted reply, and records every byte it receives.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

struct Reply {
  enum class Then {
    kGoOn,     // wait for the client's next line
    kClose,    // close the connection
    kEndless,  // send numbered lines ("line 1", ...) without end until the client goes
    kSilent,   // send nothing more; keep the connection until the client goes
    kDripped,  // like kGoOn, but the bytes went out one at a time, 50 ms apart
  };
  std::string bytes;
  Then then = Then::kGoOn;
};

class ScriptPeer {
 public:
  // Lines the client sends after the replies have run out get no answer.
  ScriptPeer(Reply greeting, std::vector<Reply> replies);
  ~ScriptPeer();
  ScriptPeer(const ScriptPeer&) = delete;
  ScriptPeer& operator=(const ScriptPeer&) = delete;

  int port() const { return port_; }
  // Every byte received, once the client has closed the connection (or after timeout_ms, whatever came till then).
  std::string Received(int timeout_ms = 10000);
  // Lines sent so far in kEndless mode.
  long EndlessLines() const { return endless_lines_.load(); }

 private:
  void Run(int listener);
  void Serve(int fd);
  bool SendAll(int fd, const std::string& bytes);
  bool ReadSome(int fd);  // false when the client has gone

  std::vector<Reply> script_;  // the greeting first
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<long> endless_lines_{0};
  std::mutex mutex_;
  std::condition_variable done_signal_;
  bool done_ = false;
  std::string received_;
  std::thread thread_;
};

}  // namespace test
