/*
 * Plays a script to a single client on a thread of its own: the greeting goes out unasked, then
 * one reply for each line the client sends. What arrives is gathered in received_ under mutex_,
 * which both paces the script and serves Received. Waits are short slices that check stop_, so the
 * destructor can join soon after setting it.
 */
#include "tests/velnor/pop3/script_peer.h"

#include "tests/velnor/pop3/peer_socket.h"

#include <chrono>
#include <stdexcept>

namespace test {
namespace {

namespace ps = peer_socket;

constexpr int kSliceMs = 20;           // every wait is cut into slices so that the destructor is seen promptly
constexpr int kAcceptLimitMs = 30000;  // a client that never comes
constexpr long kEndlessBatch = 256;

}  // namespace

ScriptPeer::ScriptPeer(Reply greeting, std::vector<Reply> replies) {
  script_.push_back(std::move(greeting));
  script_.insert(script_.end(), replies.begin(), replies.end());
  // Listening starts before the thread does, so the port is known and a client can connect as soon
  // as the constructor returns.
  const int listener = ps::ListenLoopback(&port_);
  if (listener < 0) throw std::runtime_error("script peer cannot listen");
  thread_ = std::thread([this, listener] { Run(listener); });
}

ScriptPeer::~ScriptPeer() {
  stop_ = true;
  thread_.join();
}

std::string ScriptPeer::Received(int timeout_ms) {
  std::unique_lock lock(mutex_);
  // Returns early once the session is over; on a timeout the caller gets what has come so far.
  done_signal_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return done_; });
  return received_;
}

void ScriptPeer::Run(int listener) {
  int fd = -1;
  for (int waited = 0; fd < 0 && !stop_ && waited < kAcceptLimitMs; waited += kSliceMs)
    if (ps::Wait(listener, false, kSliceMs).readable) fd = ps::Accept(listener);
  // One client is served, so later connections are refused.
  ps::Close(listener);
  if (fd >= 0) {
    Serve(fd);
    ps::Close(fd);
  }
  std::lock_guard lock(mutex_);
  done_ = true;
  done_signal_.notify_all();
}

void ScriptPeer::Serve(int fd) {
  // Counting lines rather than reads copes with lines that arrive together: if two come in one
  // read, lines is 2, and the second reply goes out without another read.
  size_t lines_seen = 0;  // client lines answered so far
  for (size_t step = 0; step < script_.size(); ++step) {
    const Reply& reply = script_[step];
    if (step > 0) {
      // Wait for the client's next whole line.
      for (;;) {
        size_t lines = 0;
        {
          // The lock must end before ReadSome, which takes mutex_ itself.
          std::lock_guard lock(mutex_);
          for (char c : received_) lines += c == '\n';
        }
        if (lines > lines_seen) break;
        if (!ReadSome(fd)) return;
      }
      ++lines_seen;
    }
    // Each byte comes well within an idle limit, so the total time is what grows: 24 bytes take
    // about 1.2 seconds.
    if (reply.then == Reply::Then::kDripped) {
      for (char c : reply.bytes) {
        if (!SendAll(fd, std::string(1, c))) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    } else if (!SendAll(fd, reply.bytes)) {
      return;
    }
    switch (reply.then) {
      case Reply::Then::kGoOn:
      case Reply::Then::kDripped:
        break;
      case Reply::Then::kClose:
        ps::ShutdownBoth(fd);
        return;
      case Reply::Then::kEndless:
        // In batches of lines: a send per line is too slow under Wine to fill a megabyte within the bounds.
        for (;;) {
          std::string batch;
          // Numbering runs on across batches: 1 to 256, then 257 to 512.
          for (long n = endless_lines_ + 1; n <= endless_lines_ + kEndlessBatch; ++n)
            batch += "line " + std::to_string(n) + "\r\n";
          if (!SendAll(fd, batch)) return;
          endless_lines_ += kEndlessBatch;
        }
      case Reply::Then::kSilent:
        // Keeps the connection open without answering until the client leaves or the peer is
        // stopped.
        while (ReadSome(fd)) {
        }
        return;
    }
  }
  // With the script played out, staying here keeps the client from seeing a close it did not
  // cause.
  while (ReadSome(fd)) {
  }
}

bool ScriptPeer::SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    if (stop_) return false;
    const ps::Ready ready = ps::Wait(fd, true, kSliceMs);
    if (ready.failed) return false;
    if (ready.readable && !ReadSome(fd)) return false;  // keep recording what the client says meanwhile
    if (!ready.writable) continue;
    const long n = ps::SendSome(fd, bytes.data() + sent, bytes.size() - sent);
    if (n == ps::kWouldBlock) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Waits for at least one byte and records one chunk; false means the connection ended or the peer
// is stopping.
bool ScriptPeer::ReadSome(int fd) {
  for (;;) {
    if (stop_) return false;
    const ps::Ready ready = ps::Wait(fd, false, kSliceMs);
    if (ready.failed) return false;
    if (!ready.readable) continue;
    char buffer[4096];
    const long n = ps::ReceiveSome(fd, buffer, sizeof buffer);
    if (n == ps::kWouldBlock) continue;
    if (n <= 0) return false;
    std::lock_guard lock(mutex_);
    received_.append(buffer, static_cast<size_t>(n));
    return true;
  }
}

}  // namespace test
