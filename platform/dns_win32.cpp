// DNS in the Windows build. The record queries run on DnsQuery, on the servers of TORVANE_DNS_SERVER when it names some
// (port 53 only, dns_query_win32.h), else on the system's. DnsQuery blocks until its own time-out: a stop is seen
// between queries, not during one. Host names resolve through Winsock (the hosts file, then the system's servers).
#include "platform/dns_query_win32.h"

#include "platform/wide_win32.h"
#include "platform/winsock_win32.h"

#include <ws2tcpip.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>

namespace platform::dns {
namespace {

struct RecordListFree {
  void operator()(DNS_RECORDW* records) const {
    DnsRecordListFree(reinterpret_cast<PDNS_RECORD>(records), DnsFreeRecordList);
  }
};

bool ParseServer(std::string_view entry, Ipv4* address) {
  if (const size_t colon = entry.find(':'); colon != std::string_view::npos) {
    const std::string_view port = entry.substr(colon + 1);
    unsigned number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (error != std::errc() || end != port.data() + port.size() || number != 53) return false;
    entry = entry.substr(0, colon);
  }
  in_addr parsed{};
  if (entry.empty() || inet_pton(AF_INET, std::string(entry).c_str(), &parsed) != 1) return false;
  *address = parsed.s_addr;
  return true;
}

}  // namespace

bool ParseServers(std::string_view setting, std::vector<Ipv4>* servers) {
  servers->clear();
  if (setting.empty()) return true;
  for (;;) {
    const size_t comma = setting.find(',');
    Ipv4 address = 0;
    if (!ParseServer(setting.substr(0, comma), &address)) {
      servers->clear();
      return false;
    }
    servers->push_back(address);
    if (comma == std::string_view::npos) return true;
    setting.remove_prefix(comma + 1);
  }
}

Answer FromDnsQuery(DNS_STATUS status, const DNS_RECORDW* records) {
  Answer answer;
  switch (status) {
    case ERROR_SUCCESS:
      answer.status = Status::kOk;
      break;
    case DNS_ERROR_RCODE_NAME_ERROR:
      answer.status = Status::kNoName;
      return answer;
    case DNS_INFO_NO_RECORDS:
      answer.status = Status::kNoData;
      return answer;
    default:
      return answer;
  }
  for (const DNS_RECORDW* r = records; r; r = r->pNext) {
    if (r->Flags.S.Section != DnsSectionAnswer) continue;
    Record record;
    record.type = r->wType;
    if (r->wType == DNS_TYPE_A) {
      record.address = r->Data.A.IpAddress;
    } else if (r->wType == DNS_TYPE_MX && r->Data.MX.pNameExchange) {
      record.name = Utf8FromWide(r->Data.MX.pNameExchange);
    } else if (r->wType == DNS_TYPE_CNAME && r->Data.CNAME.pNameHost) {
      record.name = Utf8FromWide(r->Data.CNAME.pNameHost);
    }
    answer.records.push_back(std::move(record));
  }
  return answer;
}

Answer Query(std::string_view name, Type type, const Stopped& stopped) {
  if (name.empty() || (stopped && stopped())) return {};
  const char* setting = std::getenv("TORVANE_DNS_SERVER");
  std::vector<Ipv4> servers;
  if (!ParseServers(setting ? setting : "", &servers)) return {};
  // An IP4_ARRAY: the count, then the addresses. Answers from named servers stay out of the system's cache.
  std::vector<DWORD> extra{static_cast<DWORD>(servers.size())};
  extra.insert(extra.end(), servers.begin(), servers.end());
  // A mail domain is no NetBIOS name: without NO_NETBT, Wine turns a missing short name into ERROR_INVALID_NAME.
  const DWORD options = DNS_QUERY_NO_NETBT | (servers.empty() ? DNS_QUERY_STANDARD : DNS_QUERY_BYPASS_CACHE);
  PDNS_RECORD found = nullptr;
  const DNS_STATUS status =
      DnsQuery_W(WideFromUtf8(name).c_str(), static_cast<WORD>(type), options,
                 servers.empty() ? nullptr : reinterpret_cast<PIP4_ARRAY>(extra.data()), &found, nullptr);
  const std::unique_ptr<DNS_RECORDW, RecordListFree> owned(reinterpret_cast<DNS_RECORDW*>(found));
  return FromDnsQuery(status, owned.get());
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
