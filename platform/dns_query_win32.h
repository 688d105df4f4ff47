// The DnsQuery side of dns_win32.cpp that runs without a server: the servers a setting names, and what a DnsQuery
// status and record list say.
#pragma once

#include "platform/dns.h"

#include <winsock2.h>
#include <windows.h>
#include <windns.h>

#include <string_view>
#include <vector>

namespace platform::dns {

// The servers of a TORVANE_DNS_SERVER setting, comma separated: IPv4 addresses, each alone or with ":53". DnsQuery only
// asks port 53, so another port, like a host name, an IPv6 address or an empty entry, makes the whole setting unusable:
// false, and every query fails as it does on a setting c-ares refuses. An empty setting gives no server (the system's
// are asked).
bool ParseServers(std::string_view setting, std::vector<Ipv4>* servers);

// The answer DnsQuery gave: its status, and the records of its answer section (the list also holds those of the other
// sections). 9003 is a name that does not exist, 9501 a name without records of the type; any other error is a failure.
Answer FromDnsQuery(DNS_STATUS status, const DNS_RECORDW* records);

}  // namespace platform::dns
