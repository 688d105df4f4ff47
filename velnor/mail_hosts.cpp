#include "velnor/mail_hosts.h"

#include "platform/dns.h"
#include "velnor/handle_table.h"

namespace velnor {

namespace dns = platform::dns;

int LookupMailHosts(std::string_view domain, std::vector<std::string>* hosts, int* run_flag) {
  const dns::Stopped stopped = [run_flag] { return !IsRunning(run_flag); };
  hosts->clear();
  if (dns::QueryMx(domain, hosts, stopped) == dns::Status::kOk && !hosts->empty()) return 1;
  hosts->clear();
  if (stopped()) return 0;
  if (dns::QueryCname(domain, hosts, stopped) == dns::Status::kOk && !hosts->empty()) return 1;
  hosts->clear();
  if (stopped()) return 0;
  std::vector<dns::Ipv4> addresses;
  switch (dns::QueryA(domain, &addresses, stopped)) {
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

void AppendHostAddresses(std::string_view host, std::vector<MailHostAddress>* list, int* run_flag) {
  if (Ipv4Address a; ParseIpv4(host, &a)) {
    list->push_back({std::string(host), std::string(host), a});
    return;
  }
  for (Ipv4Address a : ResolveIpv4(host, run_flag)) list->push_back({std::string(host), FormatIpv4(a), a});
}

}  // namespace velnor
