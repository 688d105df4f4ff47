/*
 * Turns DNS answers into delivery targets; a cleared run flag reaches the MX lookup through the
 * callback passed to it.
 */
#include "velnor/mail_hosts.h"

#include "platform/dns.h"
#include "velnor/handle_table.h"

#include <utility>

namespace velnor {

namespace dns = platform::dns;

int LookupMailHosts(std::string_view domain, std::vector<std::string>* hosts, int* run_flag) {
  dns::MailHosts found = dns::FindMailHosts(domain, [run_flag] { return !IsRunning(run_flag); });
  *hosts = std::move(found.names);
  for (dns::Ipv4 a : found.addresses) hosts->push_back(FormatIpv4(a));
  // The caller's list has been replaced by now, whatever status is returned.
  switch (found.status) {
    case dns::Status::kOk:
      return 1;
    case dns::Status::kNoName:
    case dns::Status::kNoData:
      return -1;
    case dns::Status::kFailure:
      break;
  }
  return 0;
}

void AppendHostAddresses(std::string_view host, std::vector<MailHostAddress>* list, int* run_flag) {
  // Dotted text, such as the addresses LookupMailHosts adds after the names, is parsed here and
  // needs no DNS query.
  if (Ipv4Address a; ParseIpv4(host, &a)) {
    list->push_back({std::string(host), std::string(host), a});
    return;
  }
  for (Ipv4Address a : ResolveIpv4(host, run_flag)) list->push_back({std::string(host), FormatIpv4(a), a});
}

}  // namespace velnor
