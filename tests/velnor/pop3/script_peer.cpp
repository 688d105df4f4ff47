#include "tests/velnor/pop3/script_peer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace test {
namespace {

constexpr int kSliceMs = 20;           // every wait is cut into slices so that the destructor is seen promptly
constexpr int kAcceptLimitMs = 30000;  // a client that never comes

}  // namespace

ScriptPeer::ScriptPeer(Reply greeting, std::vector<Reply> replies) {
  script_.push_back(std::move(greeting));
  script_.insert(script_.end(), replies.begin(), replies.end());
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length) != 0)
    throw std::runtime_error("script peer cannot listen");
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this, listener] { Run(listener); });
}

ScriptPeer::~ScriptPeer() {
  stop_ = true;
  thread_.join();
}

std::string ScriptPeer::Received(int timeout_ms) {
  std::unique_lock lock(mutex_);
  done_signal_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return done_; });
  return received_;
}

void ScriptPeer::Run(int listener) {
  pollfd p{listener, POLLIN, 0};
  int fd = -1;
  for (int waited = 0; fd < 0 && !stop_ && waited < kAcceptLimitMs; waited += kSliceMs)
    if (poll(&p, 1, kSliceMs) > 0) fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  close(listener);
  if (fd >= 0) {
    Serve(fd);
    close(fd);
  }
  std::lock_guard lock(mutex_);
  done_ = true;
  done_signal_.notify_all();
}

void ScriptPeer::Serve(int fd) {
  size_t lines_seen = 0;  // client lines answered so far
  for (size_t step = 0; step < script_.size(); ++step) {
    const Reply& reply = script_[step];
    if (step > 0) {
      // Wait for the client's next whole line.
      for (;;) {
        size_t lines = 0;
        {
          std::lock_guard lock(mutex_);
          for (char c : received_) lines += c == '\n';
        }
        if (lines > lines_seen) break;
        if (!ReadSome(fd)) return;
      }
      ++lines_seen;
    }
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
        shutdown(fd, SHUT_RDWR);
        return;
      case Reply::Then::kEndless:
        for (;;) {
          if (!SendAll(fd, "line " + std::to_string(endless_lines_ + 1) + "\r\n")) return;
          ++endless_lines_;
        }
      case Reply::Then::kSilent:
        while (ReadSome(fd)) {
        }
        return;
    }
  }
  while (ReadSome(fd)) {
  }
}

bool ScriptPeer::SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    if (stop_) return false;
    pollfd p{fd, POLLOUT | POLLIN, 0};
    if (poll(&p, 1, kSliceMs) <= 0) continue;
    if ((p.revents & POLLIN) && !ReadSome(fd)) return false;  // keep recording what the client says meanwhile
    if (!(p.revents & POLLOUT)) continue;
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool ScriptPeer::ReadSome(int fd) {
  for (;;) {
    if (stop_) return false;
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, kSliceMs);
    if (ready == 0) continue;
    if (ready < 0) return errno == EINTR;
    char buffer[4096];
    ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    std::lock_guard lock(mutex_);
    received_.append(buffer, static_cast<size_t>(n));
    return true;
  }
}

}  // namespace test
