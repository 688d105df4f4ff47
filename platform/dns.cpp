/*
 * Finds a domain's mail hosts by asking for MX, then CNAME, then A records, ending at the first
 * query that yields something. The search reaches DNS only through ask, so it runs the same on
 * recorded answers; the shorter overload plugs in Query.
 */
#include "platform/dns.h"

namespace platform::dns {
namespace {

// Appends the data of the answer's records of the type: the field names which part (name or address).
template <class T>
void Take(const Answer& answer, Type type, T Record::*field, std::vector<T>* out) {
  if (answer.status != Status::kOk) return;
  for (const Record& r : answer.records)
    if (r.type == static_cast<std::uint16_t>(type)) out->push_back(r.*field);
}

}  // namespace

MailHosts FindMailHosts(std::string_view domain, const Ask& ask, const Stopped& stopped) {
  MailHosts found;
  for (Type type : {Type::kMx, Type::kCname}) {
    if (stopped && stopped()) return found;
    Take(ask(domain, type), type, &Record::name, &found.names);
    if (!found.names.empty()) {
      found.status = Status::kOk;
      return found;
    }
  }
  if (stopped && stopped()) return found;
  const Answer a = ask(domain, Type::kA);
  Take(a, Type::kA, &Record::address, &found.addresses);
  // An answer that is kOk but holds, say, only a CNAME record gives no address and becomes
  // kFailure.
  found.status = a.status == Status::kOk && found.addresses.empty() ? Status::kFailure : a.status;
  return found;
}

MailHosts FindMailHosts(std::string_view domain, const Stopped& stopped) {
  return FindMailHosts(
      domain, [&stopped](std::string_view name, Type type) { return Query(name, type, stopped); }, stopped);
}

}  // namespace platform::dns
