/*
 * Turns c-ares' asynchronous requests into blocking calls. Query and ResolveHost each make a
 * Channel, start one request whose callback writes to a local result, and sit in Run until it has
 * been called. Query unpacks the raw message itself with ParseAnswer, while ResolveHost takes the
 * address list c-ares builds. A channel that could not be set up stays null, and both then return
 * kFailure without asking.
 */
#include "platform/dns.h"

#include <algorithm>
#include <ares.h>
#include <arpa/nameser.h>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <poll.h>

namespace platform::dns {
namespace {

constexpr int kTimeoutMs = 2000;  // per try and server
constexpr int kTries = 2;
constexpr int kStopCheckMs = 50;  // how long a wait goes without asking whether to stop

// One c-ares channel for one look-up.
class Channel {
 public:
  Channel() {
    // ares_library_init is not thread-safe, so concurrent look-ups go through call_once.
    static std::once_flag once;
    std::call_once(once, [] { ares_library_init(ARES_LIB_INIT_ALL); });
    ares_options options{};
    options.timeout = kTimeoutMs;
    options.tries = kTries;
    if (ares_init_options(&channel_, &options, ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES) != ARES_SUCCESS) {
      channel_ = nullptr;
      return;
    }
    const char* servers = std::getenv("TORVANE_DNS_SERVER");
    // An unset or empty variable keeps the system's servers. A list c-ares refuses drops the
    // channel, so look-ups fail instead of quietly going to servers the setting did not name.
    if (servers && *servers && ares_set_servers_ports_csv(channel_, servers) != ARES_SUCCESS) {
      ares_destroy(channel_);
      channel_ = nullptr;
    }
  }
  ~Channel() {
    if (channel_) ares_destroy(channel_);
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  ares_channel get() const { return channel_; }

  // Runs the channel until every look-up on it has called back; a stop cancels them (they call back failed).
  void Run(const Stopped& stopped) {
    for (;;) {
      if (stopped && stopped()) {
        // Pending callbacks run inside ares_cancel with a cancelled status, which FromAres turns
        // into kFailure, so the caller's result is settled on return.
        ares_cancel(channel_);
        return;
      }
      ares_socket_t sockets[ARES_GETSOCK_MAXNUM];
      int bits = ares_getsock(channel_, sockets, ARES_GETSOCK_MAXNUM);
      pollfd fds[ARES_GETSOCK_MAXNUM];
      nfds_t count = 0;
      for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
        short events = (ARES_GETSOCK_READABLE(bits, i) ? POLLIN : 0) | (ARES_GETSOCK_WRITABLE(bits, i) ? POLLOUT : 0);
        if (events) fds[count++] = {sockets[i], events, 0};
      }
      if (count == 0) return;
      timeval wait{};
      timeval* next = ares_timeout(channel_, nullptr, &wait);
      // With 1.25 s to c-ares' next time-out this gives 1250 ms, cut to 50 when there is a stop to
      // ask about.
      int ms = next ? static_cast<int>(wait.tv_sec * 1000 + wait.tv_usec / 1000) : 1000;
      if (stopped) ms = std::min(ms, kStopCheckMs);
      if (poll(fds, count, ms) <= 0) {
        ares_process_fd(channel_, ARES_SOCKET_BAD, ARES_SOCKET_BAD);  // let time-outs run
        continue;
      }
      for (nfds_t i = 0; i < count; ++i) {
        // Errors and hang-ups count as readable, so that c-ares reads the socket and finds the
        // failure itself.
        bool in = fds[i].revents & (POLLIN | POLLERR | POLLHUP), out = fds[i].revents & POLLOUT;
        if (in || out) ares_process_fd(channel_, in ? fds[i].fd : ARES_SOCKET_BAD, out ? fds[i].fd : ARES_SOCKET_BAD);
      }
    }
  }

 private:
  ares_channel channel_ = nullptr;
};

Status FromAres(int status) {
  switch (status) {
    case ARES_SUCCESS:
      return Status::kOk;
    case ARES_ENOTFOUND:
      return Status::kNoName;
    case ARES_ENODATA:
      return Status::kNoData;
    default:
      return Status::kFailure;
  }
}

unsigned Read16(const unsigned char* p) { return (static_cast<unsigned>(p[0]) << 8) | p[1]; }

// Expands the domain name at p; false when it is malformed. *length is its encoded length.
bool ExpandName(const unsigned char* p, const unsigned char* message, int size, std::string* name, long* length) {
  char* expanded = nullptr;
  if (ares_expand_name(p, message, size, &expanded, length) != ARES_SUCCESS) return false;
  if (name) *name = expanded;
  ares_free_string(expanded);
  return true;
}

// The records of the answer section, in order; false for a malformed message.
bool ParseAnswer(const unsigned char* message, int size, std::vector<Record>* records) {
  if (size < NS_HFIXEDSZ) return false;
  const unsigned char* end = message + size;
  const unsigned char* p = message + NS_HFIXEDSZ;
  unsigned questions = Read16(message + 4), answers = Read16(message + 6);
  for (unsigned i = 0; i < questions; ++i) {
    long length = 0;
    // length counts only the bytes at p: a name that is just a compression pointer takes 2,
    // however long it expands. The fixed part must fit behind it before p moves.
    if (!ExpandName(p, message, size, nullptr, &length) || end - p < length + NS_QFIXEDSZ) return false;
    p += length + NS_QFIXEDSZ;
  }
  for (unsigned i = 0; i < answers; ++i) {
    long length = 0;
    if (!ExpandName(p, message, size, nullptr, &length) || end - p < length + NS_RRFIXEDSZ) return false;
    p += length;
    Record record;
    record.type = static_cast<std::uint16_t>(Read16(p));
    // Behind the name come type (2 bytes), class (2) and TTL (4), so the data length sits at
    // offset 8 and the data at 10.
    unsigned data_size = Read16(p + 8);
    p += NS_RRFIXEDSZ;
    if (static_cast<unsigned>(end - p) < data_size) return false;
    if (record.type == ns_t_mx) {
      // MX data is a 2-byte preference and then the exchanger's name, at least one byte: hence 3
      // and p + 2.
      if (data_size < 3 || !ExpandName(p + 2, message, size, &record.name, &length)) return false;
    } else if (record.type == ns_t_cname) {
      if (!ExpandName(p, message, size, &record.name, &length)) return false;
    } else if (record.type == ns_t_a) {
      if (data_size != 4) return false;
      std::memcpy(&record.address, p, 4);
    }
    records->push_back(std::move(record));
    // Stepping by data_size rather than by a parsed name also passes over types not decoded here;
    // they stay in the list with only their type set.
    p += data_size;
  }
  return true;
}

}  // namespace

Answer Query(std::string_view name, Type type, const Stopped& stopped) {
  Answer result;
  Channel channel;
  if (!channel.get() || name.empty()) return result;
  ares_query(
      channel.get(), std::string(name).c_str(), ns_c_in, static_cast<int>(type),
      [](void* arg, int status, int, unsigned char* message, int size) {
        auto* out = static_cast<Answer*>(arg);
        out->status = FromAres(status);
        // A message broken in its third record also loses the two already read, so kFailure comes
        // with an empty list.
        if (status == ARES_SUCCESS && !ParseAnswer(message, size, &out->records)) {
          out->status = Status::kFailure;
          out->records.clear();
        }
      },
      &result);
  channel.Run(stopped);
  return result;
}

Status ResolveHost(std::string_view name, std::vector<Ipv4>* addresses, const Stopped& stopped) {
  addresses->clear();
  Channel channel;
  if (!channel.get() || name.empty()) return Status::kFailure;
  struct Result {
    Status status = Status::kFailure;
    std::vector<Ipv4>* addresses;
  } result{Status::kFailure, addresses};
  ares_gethostbyname(
      channel.get(), std::string(name).c_str(), AF_INET,
      [](void* arg, int status, int, hostent* host) {
        auto* out = static_cast<Result*>(arg);
        out->status = FromAres(status);
        if (status != ARES_SUCCESS || !host || host->h_addrtype != AF_INET || host->h_length != 4) return;
        // The list ends at a null pointer, and its bytes are already in network order, as Ipv4
        // wants them.
        for (char** a = host->h_addr_list; *a; ++a) {
          Ipv4 address;
          std::memcpy(&address, *a, 4);
          out->addresses->push_back(address);
        }
      },
      &result);
  channel.Run(stopped);
  return result.status;
}

}  // namespace platform::dns
