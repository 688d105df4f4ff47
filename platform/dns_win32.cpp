// DNS in the Windows build. Host names resolve through Winsock (the hosts file, then the system's servers). The
// record queries are not available yet (they are to run on DnsQuery): they answer kFailure at once, as an
// unreachable server would, and TORVANE_DNS_SERVER is not read.
#include "platform/dns.h"

#include "platform/winsock_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <memory>
#include <string>

namespace platform::dns {

Status QueryMx(std::string_view, std::vector<std::string>* exchangers, const Stopped&) {
  exchangers->clear();
  return Status::kFailure;
}

Status QueryCname(std::string_view, std::vector<std::string>* targets, const Stopped&) {
  targets->clear();
  return Status::kFailure;
}

Status QueryA(std::string_view, std::vector<Ipv4>* addresses, const Stopped&) {
  addresses->clear();
  return Status::kFailure;
}

Status ResolveHost(std::string_view name, std::vector<Ipv4>* addresses, const Stopped& stopped) {
  addresses->clear();
  if (name.empty() || !StartWinsock() || (stopped && stopped())) return Status::kFailure;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  switch (getaddrinfo(std::string(name).c_str(), nullptr, &hints, &found)) {
    case 0:
      break;
    case WSAHOST_NOT_FOUND:
      return Status::kNoName;
    case WSANO_DATA:
      return Status::kNoData;
    default:
      return Status::kFailure;
  }
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owned(found, freeaddrinfo);
  for (const addrinfo* a = found; a; a = a->ai_next)
    if (a->ai_family == AF_INET) addresses->push_back(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
  return Status::kOk;
}

}  // namespace platform::dns
