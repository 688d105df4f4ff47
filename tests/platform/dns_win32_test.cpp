// DnsQuery in the Windows build: the servers a TORVANE_DNS_SERVER setting names, what a status and record list say
// (records made here, as DnsQuery hands them out: MX and CNAME answers fail to parse in Wine 8's DnsQuery, so they
// cannot come from a server here), and A queries asked of dnsmasq on port 53 of a loopback address.
#include "platform/dns_query_win32.h"

#include "tests/support/environment.h"
#include "tests/support/process.h"

#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

using namespace platform::dns;

Ipv4 Address(const char* dotted) {
  in_addr a{};
  inet_pton(AF_INET, dotted, &a);
  return a.s_addr;
}

TEST(DnsServers, OnlyIpv4AddressesOnPort53) {
  struct Case {
    const char* setting;
    bool usable;
    std::vector<Ipv4> servers;
  } cases[] = {
      {"", true, {}},
      {"127.0.0.1", true, {Address("127.0.0.1")}},
      {"127.0.53.1:53,10.0.0.1", true, {Address("127.0.53.1"), Address("10.0.0.1")}},
      {"127.0.0.1:5353", false, {}},  // DnsQuery would ask port 53 of it instead
      {"127.0.0.1:1", false, {}},
      {"127.0.0.1,127.0.0.2:54", false, {}},
      {"127.0.0.1:", false, {}},
      {"127.0.0.1:53x", false, {}},
      {"dns.example.test:53", false, {}},
      {"[::1]:53", false, {}},
      {"127.0.0.1,", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<Ipv4> servers{1};
    EXPECT_EQ(ParseServers(c.setting, &servers), c.usable) << c.setting;
    EXPECT_EQ(servers, c.servers) << c.setting;
  }
}

// DNS_RECORDW lists as DnsQuery gives them, each with the answer's records first and those of other sections after.
class RecordList {
 public:
  RecordList& Add(WORD type, DNS_SECTION section, const wchar_t* name = L"", Ipv4 address = 0) {
    auto r = std::make_unique<DNS_RECORDW>();
    r->pName = const_cast<PWSTR>(L"example.test");
    r->wType = type;
    r->Flags.S.Section = section;
    if (type == DNS_TYPE_A) r->Data.A.IpAddress = address;
    if (type == DNS_TYPE_MX) r->Data.MX.pNameExchange = const_cast<PWSTR>(name);
    if (type == DNS_TYPE_CNAME) r->Data.CNAME.pNameHost = const_cast<PWSTR>(name);
    if (!records_.empty()) records_.back()->pNext = r.get();
    records_.push_back(std::move(r));
    return *this;
  }
  const DNS_RECORDW* first() const { return records_.empty() ? nullptr : records_.front().get(); }

 private:
  std::vector<std::unique_ptr<DNS_RECORDW>> records_;
};

TEST(DnsQueryAnswer, StatusAndAnswerRecords) {
  const Ipv4 two = Address("127.0.0.2"), three = Address("127.0.0.3");
  RecordList mx, alias, other;
  mx.Add(DNS_TYPE_MX, DnsSectionAnswer, L"mx2.example.test")
      .Add(DNS_TYPE_MX, DnsSectionAnswer, L"mx1.example.test")
      .Add(DNS_TYPE_A, DnsSectionAddtional, L"", three)
      .Add(DNS_TYPE_A, DnsSectionAddtional, L"", two);
  alias.Add(DNS_TYPE_CNAME, DnsSectionAnswer, L"mx1.example.test").Add(DNS_TYPE_A, DnsSectionAnswer, L"", two);
  other.Add(DNS_TYPE_TEXT, DnsSectionAnswer)
      .Add(DNS_TYPE_MX, DnsSectionAnswer, L"mx.b\u00FCcher.test")
      .Add(DNS_TYPE_SOA, DnsSectionAuthority);
  const std::string bucher = "mx.b\xC3\xBC" "cher.test";
  struct Case {
    const char* what;
    DNS_STATUS status;
    const RecordList* list;
    Status expected;
    std::vector<Record> records;
  } cases[] = {
      {"MX in answer order, the additional addresses left out",
       ERROR_SUCCESS,
       &mx,
       Status::kOk,
       {{15, "mx2.example.test", 0}, {15, "mx1.example.test", 0}}},
      {"an alias and its address", ERROR_SUCCESS, &alias, Status::kOk, {{5, "mx1.example.test", 0}, {1, "", two}}},
      {"other types kept by type, names as UTF-8", ERROR_SUCCESS, &other, Status::kOk, {{16, "", 0}, {15, bucher, 0}}},
      {"no record at all", ERROR_SUCCESS, nullptr, Status::kOk, {}},
      {"name error", DNS_ERROR_RCODE_NAME_ERROR, nullptr, Status::kNoName, {}},
      {"no records of the type", DNS_INFO_NO_RECORDS, nullptr, Status::kNoData, {}},
      {"a packet DnsQuery cannot read", DNS_ERROR_BAD_PACKET, &mx, Status::kFailure, {}},
      {"server failure", DNS_ERROR_RCODE_SERVER_FAILURE, nullptr, Status::kFailure, {}},
      {"refused", DNS_ERROR_RCODE_REFUSED, nullptr, Status::kFailure, {}},
      {"time-out", ERROR_TIMEOUT, nullptr, Status::kFailure, {}},
  };
  for (const Case& c : cases) {
    const Answer answer = FromDnsQuery(c.status, c.list ? c.list->first() : nullptr);
    EXPECT_EQ(answer.status, c.expected) << c.what;
    EXPECT_EQ(answer.records, c.records) << c.what;
  }
}

// dnsmasq on port 53 of an address of its own: DnsQuery asks no other port.
class DnsQueryPeer : public ::testing::Test {
 protected:
  static constexpr const char* kServer = "127.0.53.1";
  static void SetUpTestSuite() {
    dns = new test::Process({"/usr/sbin/dnsmasq", "--no-daemon", "--conf-file=/dev/null", "--no-resolv", "--no-hosts",
                             std::string("--listen-address=") + kServer, "--bind-interfaces", "--port=53",
                             "--local=/#/", "--log-facility=/dev/null", "--host-record=two.test,127.0.0.5",
                             "--host-record=two.test,127.0.0.6", "--cname=alias.test,two.test"});
    ready = test::WaitForPort(kServer, 53, 10000);
  }
  static void TearDownTestSuite() {
    delete dns;
    dns = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(ready) << "dnsmasq on " << kServer << ":53 (port 53 needs root)"; }

  static test::Process* dns;
  static bool ready;
};

test::Process* DnsQueryPeer::dns = nullptr;
bool DnsQueryPeer::ready = false;

// The addresses of an answer's A records, sorted (dnsmasq does not keep one order), and the names of its others.
std::pair<std::vector<Ipv4>, std::vector<std::string>> Split(const Answer& answer) {
  std::pair<std::vector<Ipv4>, std::vector<std::string>> split;
  for (const Record& r : answer.records) {
    if (r.type == 1)
      split.first.push_back(r.address);
    else
      split.second.push_back(std::to_string(r.type) + " " + r.name);
  }
  std::sort(split.first.begin(), split.first.end());
  return split;
}

TEST_F(DnsQueryPeer, AddressesAndMissingNames) {
  const test::ScopedEnv server("TORVANE_DNS_SERVER", std::string(kServer) + ":53");
  const std::vector<Ipv4> both = {Address("127.0.0.5"), Address("127.0.0.6")};
  Answer answer = Query("two.test", Type::kA);
  EXPECT_EQ(answer.status, Status::kOk);
  EXPECT_EQ(Split(answer), std::make_pair(both, std::vector<std::string>{}));

  answer = Query("alias.test", Type::kA);
  EXPECT_EQ(answer.status, Status::kOk);
  EXPECT_EQ(Split(answer), std::make_pair(both, std::vector<std::string>{"5 two.test"}));
  ASSERT_FALSE(answer.records.empty());
  EXPECT_EQ(answer.records[0].type, 5);  // the alias before the addresses it leads to

  // A short name, which the system might also try as a NetBIOS name.
  answer = Query("nosuch.test", Type::kA);
  EXPECT_EQ(answer.status, Status::kNoName);
  EXPECT_TRUE(answer.records.empty());

  // No MX or CNAME of its own: the domain's addresses.
  MailHosts found = FindMailHosts("two.test");
  EXPECT_EQ(found.status, Status::kOk);
  EXPECT_TRUE(found.names.empty());
  std::sort(found.addresses.begin(), found.addresses.end());
  EXPECT_EQ(found.addresses, both);
}

TEST_F(DnsQueryPeer, UnusableOrSilentServersFail) {
  for (const char* setting : {"127.0.53.1:5353", "127.0.53.2"}) {  // another port of the peer; nothing listening
    const test::ScopedEnv server("TORVANE_DNS_SERVER", std::string(setting));
    const Answer answer = Query("two.test", Type::kA);
    EXPECT_EQ(answer.status, Status::kFailure) << setting;
    EXPECT_TRUE(answer.records.empty()) << setting;
  }
  // The same peer on its own port answers, unless the look-up was stopped before it began.
  const test::ScopedEnv server("TORVANE_DNS_SERVER", std::string(kServer));
  EXPECT_EQ(Query("two.test", Type::kA, [] { return true; }).status, Status::kFailure);
  EXPECT_EQ(Query("two.test", Type::kA).status, Status::kOk);
}

}  // namespace
