// DNS look-ups: MX, CNAME and A queries and host-name resolution. The servers are the system resolver's, unless the
// environment variable TORVANE_DNS_SERVER names another ("host:port", several separated by commas).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dns {

enum class Status {
  kOk,       // answered (the list may still be empty when the answer held no record of the type asked for)
  kNoName,   // the name does not exist
  kNoData,   // the name exists but has no record of that type
  kFailure,  // no answer: server unreachable, time-out, malformed answer, bad server setting
};

// IPv4 address in network byte order.
using Ipv4 = std::uint32_t;

// Asked every few dozen milliseconds while a look-up waits for its server: true gives the look-up up (kFailure).
using Stopped = std::function<bool()>;

// Exchanger names of the MX records in the answer, in answer order (preferences are not looked at).
Status QueryMx(std::string_view name, std::vector<std::string>* exchangers, const Stopped& stopped = {});
// Canonical names of the CNAME records in the answer.
Status QueryCname(std::string_view name, std::vector<std::string>* targets, const Stopped& stopped = {});
// Addresses of the A records in the answer.
Status QueryA(std::string_view name, std::vector<Ipv4>* addresses, const Stopped& stopped = {});
// Host-name resolution as the sockets library does it: the hosts file, then DNS, following aliases.
Status ResolveHost(std::string_view name, std::vector<Ipv4>* addresses, const Stopped& stopped = {});

}  // namespace platform::dns
