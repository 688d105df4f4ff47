#include "velnor/mail_hosts.h"

#include "platform/dns.h"

#include <unistd.h>

namespace velnor {

namespace dns = platform::dns;

int LookupMailHosts(std::string_view domain, std::vector<std::string>* hosts) {
  hosts->clear();
  if (dns::QueryMx(domain, hosts) == dns::Status::kOk && !hosts->empty()) return 1;
  hosts->clear();
  if (dns::QueryCname(domain, hosts) == dns::Status::kOk && !hosts->empty()) return 1;
  hosts->clear();
  std::vector<dns::Ipv4> addresses;
  switch (dns::QueryA(domain, &addresses)) {
    case dns::Status::kOk:
      for (dns::Ipv4 a : addresses) hosts->push_back(FormatIpv4(a));
      return hosts->empty() ? 0 : 1;
    case dns::Status::kNoName:
    case dns::Status::kNoData:
      return -1;
    case dns::Status::kFailure:
      break;
  }
  return 0;
}

void AppendHostAddresses(std::string_view host, std::vector<MailHostAddress>* list) {
  if (Ipv4Address a; ParseIpv4(host, &a)) {
    list->push_back({std::string(host), std::string(host), a});
    return;
  }
  for (Ipv4Address a : ResolveIpv4(host)) list->push_back({std::string(host), FormatIpv4(a), a});
}

std::string ComputerName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace velnor
