// A TCP relay on loopback that holds every chunk it reads for a set time before passing it on, each way: a network
// with that one-way delay between a sender and a server on the same machine (the kernel here has no netem).
//   delay_relay DELAY_MS TARGET_PORT [LISTEN_PORT]
// Connects each accepted client to 127.0.0.1:TARGET_PORT, prints "READY <port>" once it listens, and runs until it
// is signalled. Bytes keep their order; a close is passed on after the same delay, behind the bytes before it.
// Nothing limits the rate: a chunk waits its delay whatever follows it, so the delay adds to each round trip and
// to nothing else.
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

namespace {

using Clock = std::chrono::steady_clock;

// One relayed connection: side 0 the client, side 1 the server.
struct Pair {
  int fd[2] = {-1, -1};
  std::string out[2];             // bytes due for that side, from sent[side] on not taken yet
  size_t sent[2] = {};
  bool reading[2] = {true, true}; // the side has not closed its sending half
  bool close_due[2] = {};         // the other side closed: shut this one's sending half once out is empty
  bool shut[2] = {};
};

// A chunk on its way: with one delay for all, the queue is in the order the chunks come due.
struct Held {
  Clock::time_point due;
  unsigned long long pair;
  int to;
  std::string bytes;  // empty with close set: the end of the stream
  bool close = false;
};

volatile std::sig_atomic_t stop = 0;

int epoll_fd = -1;
std::unordered_map<unsigned long long, Pair> pairs;
std::deque<Held> held;

void NoDelay(int fd) {
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void Watch(unsigned long long id, Pair& p, int side, int op) {
  epoll_event e{};
  e.events = (p.reading[side] ? EPOLLIN : 0u) | (p.out[side].empty() ? 0u : EPOLLOUT);
  e.data.u64 = id << 1 | static_cast<unsigned>(side);
  epoll_ctl(epoll_fd, op, p.fd[side], &e);
}

void Drop(unsigned long long id) {
  auto it = pairs.find(id);
  if (it == pairs.end()) return;
  for (int fd : it->second.fd) close(fd);
  pairs.erase(it);
}

// Writes what side may take now; false when the pair broke.
bool Flush(unsigned long long id, Pair& p, int side) {
  std::string& out = p.out[side];
  size_t& sent = p.sent[side];
  if (p.shut[side]) {
    out.clear();  // the side is gone or was told the end
    sent = 0;
    return true;
  }
  while (sent < out.size()) {
    ssize_t n = send(p.fd[side], out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  // Taken bytes go at once when all went, else now and then: erasing each time would copy the rest each time.
  if (sent == out.size()) {
    out.clear();
    sent = 0;
  } else if (sent > out.size() / 2) {
    out.erase(0, sent);
    sent = 0;
  }
  if (out.empty() && p.close_due[side] && !p.shut[side]) {
    shutdown(p.fd[side], SHUT_WR);
    p.shut[side] = true;
  }
  Watch(id, p, side, EPOLL_CTL_MOD);
  return true;
}

void Accept(int listener, int target_port) {
  static unsigned long long next_id = 1;
  for (;;) {
    int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(target_port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On loopback the connect is done at once: it may block.
    if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(client);
      if (server >= 0) close(server);
      continue;
    }
    NoDelay(client);
    NoDelay(server);
    const unsigned long long id = next_id++;
    Pair& p = pairs[id];
    p.fd[0] = client;
    p.fd[1] = server;
    Watch(id, p, 0, EPOLL_CTL_ADD);
    Watch(id, p, 1, EPOLL_CTL_ADD);
  }
}

void Read(unsigned long long id, Pair& p, int side, std::chrono::milliseconds delay) {
  char buffer[65536];
  for (;;) {
    ssize_t n = recv(p.fd[side], buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0) {
      Drop(id);
      return;
    }
    Held h{Clock::now() + delay, id, 1 - side, std::string(buffer, static_cast<size_t>(n)), n == 0};
    held.push_back(std::move(h));
    if (n == 0) {
      p.reading[side] = false;
      Watch(id, p, side, EPOLL_CTL_MOD);
      return;
    }
  }
}

// Passes on every chunk that has come due.
void Release() {
  const Clock::time_point now = Clock::now();
  while (!held.empty() && held.front().due <= now) {
    Held h = std::move(held.front());
    held.pop_front();
    auto it = pairs.find(h.pair);
    if (it == pairs.end()) continue;
    Pair& p = it->second;
    p.out[h.to] += h.bytes;
    if (h.close) p.close_due[h.to] = true;
    if (!Flush(h.pair, p, h.to)) {
      Drop(h.pair);
      continue;
    }
    if (p.shut[0] && p.shut[1]) Drop(h.pair);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: delay_relay DELAY_MS TARGET_PORT [LISTEN_PORT]\n");
    return 2;
  }
  const std::chrono::milliseconds delay(std::atoi(argv[1]));
  const int target_port = std::atoi(argv[2]);
  const int listen_port = argc > 3 ? std::atoi(argv[3]) : 0;

  std::signal(SIGTERM, [](int) { stop = 1; });
  std::signal(SIGINT, [](int) { stop = 1; });
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(listen_port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1024) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    std::perror("delay_relay: listen");
    return 1;
  }
  epoll_fd = epoll_create1(EPOLL_CLOEXEC);
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.u64 = 0;  // pair ids start at 1
  epoll_ctl(epoll_fd, EPOLL_CTL_ADD, listener, &e);
  std::printf("READY %d\n", ntohs(a.sin_port));
  std::fflush(stdout);

  epoll_event events[256];
  while (!stop) {
    int wait_ms = -1;
    if (!held.empty()) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(held.front().due - Clock::now());
      wait_ms = static_cast<int>(std::max<long long>(0, left.count()));
    }
    int n = epoll_wait(epoll_fd, events, 256, wait_ms);
    for (int i = 0; i < n; ++i) {
      const unsigned long long key = events[i].data.u64;
      if (key == 0) {
        Accept(listener, target_port);
        continue;
      }
      const unsigned long long id = key >> 1;
      const int side = static_cast<int>(key & 1);
      auto it = pairs.find(id);
      if (it == pairs.end()) continue;
      Pair& p = it->second;
      if (events[i].events & EPOLLERR) {
        Drop(id);
        continue;
      }
      if (events[i].events & EPOLLHUP && !p.reading[side]) {
        // Both halves of that side are closed: nothing more goes there; what it sent before still goes on.
        epoll_ctl(epoll_fd, EPOLL_CTL_DEL, p.fd[side], nullptr);
        p.shut[side] = true;
        p.out[side].clear();
        p.sent[side] = 0;
        if (p.shut[0] && p.shut[1]) Drop(id);
        continue;
      }
      if (events[i].events & EPOLLOUT && !Flush(id, p, side)) {
        Drop(id);
        continue;
      }
      if (events[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP) && p.reading[side]) Read(id, p, side, delay);
    }
    Release();
  }
  for (auto& [id, p] : pairs) {
    for (int fd : p.fd) close(fd);
  }
  close(listener);
  return 0;
}
