// Finding where to deliver: the mail exchangers of a domain and the addresses of a host.
#pragma once

#include "velnor/socket.h"

#include <string>
#include <string_view>
#include <vector>

namespace velnor {

// One address to try: the host's name (MX, CNAME or relay name, or the dotted address itself), the address as
// dotted text, and the address.
struct MailHostAddress {
  std::string host;
  std::string address_text;
  Ipv4Address address = 0;
};

// The mail hosts of a domain: its MX exchangers, else its CNAME targets, else its A addresses as dotted text, in
// answer order. 1 hosts found; -1 the domain does not exist or has no records; 0 any other DNS failure (a cleared
// run flag among them), or an answer with nothing usable.
int LookupMailHosts(std::string_view domain, std::vector<std::string>* hosts, int* run_flag = nullptr);

// Appends the entries of one host: a dotted address gives itself, a name one entry per address it resolves to
// (none when it does not resolve).
void AppendHostAddresses(std::string_view host, std::vector<MailHostAddress>* list, int* run_flag = nullptr);

// This computer's name (at most 255 bytes), announced when nothing better is known.
std::string ComputerName();

}  // namespace velnor
