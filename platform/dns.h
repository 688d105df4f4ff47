// DNS look-ups: MX, CNAME and A queries, the mail hosts of a domain, and host-name resolution. The servers are the
// system resolver's, unless the environment variable TORVANE_DNS_SERVER names others ("host:port", several separated by
// commas; dns_win32.cpp takes IPv4 addresses on port 53 only). dns.cpp holds what both builds share; dns_posix.cpp
// (c-ares) and dns_win32.cpp (DnsQuery) ask the servers.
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

// Record types, with their numbers on the wire.
enum class Type : std::uint16_t { kA = 1, kCname = 5, kMx = 15 };

// One record of an answer section, with the part of its data we use.
struct Record {
  std::uint16_t type = 0;  // any type the answer held, not only those of Type
  std::string name;        // MX exchanger or CNAME target
  Ipv4 address = 0;        // A
  bool operator==(const Record&) const = default;
};

// One query's outcome: its status and the records of its answer section, in answer order.
struct Answer {
  Status status = Status::kFailure;
  std::vector<Record> records;
};

// Asks the servers one query (dns_posix.cpp, dns_win32.cpp).
Answer Query(std::string_view name, Type type, const Stopped& stopped = {});

// One query as a look-up makes it: the servers' answer, or a recorded one.
using Ask = std::function<Answer(std::string_view name, Type type)>;

// Where mail for a domain goes: the exchangers of its MX records, in answer order (preferences are not looked at);
// without any, the targets of its CNAME records; without any, the addresses of its own A records.
struct MailHosts {
  Status status = Status::kFailure;  // kOk: names or addresses is not empty
  std::vector<std::string> names;    // MX exchangers or CNAME targets
  std::vector<Ipv4> addresses;       // A addresses, when names is empty
};
// The A query decides the status when neither MX nor CNAME gave a name: kNoName or kNoData as it answers, kFailure for
// a failure or an answer without an A record. A stop between queries ends the search with kFailure.
MailHosts FindMailHosts(std::string_view domain, const Ask& ask, const Stopped& stopped = {});
MailHosts FindMailHosts(std::string_view domain, const Stopped& stopped = {});

// Host-name resolution as the sockets library does it: the hosts file, then DNS, following aliases.
Status ResolveHost(std::string_view name, std::vector<Ipv4>* addresses, const Stopped& stopped = {});

}  // namespace platform::dns
