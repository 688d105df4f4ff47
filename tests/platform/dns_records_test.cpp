// Where mail for a domain goes, decided from answers recorded as records: the MX exchangers, else the CNAME targets,
// else the domain's own A addresses, and which status ends the search. No server is asked.
#include "platform/dns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

using namespace platform::dns;
using Names = std::vector<std::string>;
using Addresses = std::vector<Ipv4>;

// A record is its DNS type number, a name and an address; the helpers fill in the field their type
// uses and leave the other empty or 0.
Record Mx(const char* exchanger) { return {15, exchanger, 0}; }
Record Cname(const char* target) { return {5, target, 0}; }
Record Txt() { return {16, "", 0}; }
// Copying the bytes keeps the first one first in memory whatever the machine's byte order;
// shifting them into a number would not.
Ipv4 Address(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
  const unsigned char bytes[4] = {a, b, c, d};  // network order: the first byte first
  Ipv4 address;
  std::memcpy(&address, bytes, 4);
  return address;
}
Record A(Ipv4 address) { return {1, "", address}; }

Answer Ok(std::vector<Record> records) { return {Status::kOk, std::move(records)}; }
const Answer kNoName{Status::kNoName, {}};
const Answer kNoData{Status::kNoData, {}};
const Answer kFailed{Status::kFailure, {}};  // what a server that does not answer gives, and Wine's 9502 for MX

// Answers a case leaves out count as failed, so a case need list no more than those it expects to
// be asked for.
struct Recorded {
  Answer mx = kFailed, cname = kFailed, a = kFailed;
};

// Asks the recorded answers and notes each query.
struct Asked {
  // A reference, so the recorded answers must outlive this object.
  const Recorded& recorded;
  std::vector<std::pair<std::string, Type>> queries;
  Answer operator()(std::string_view name, Type type) {
    // The name is copied into a string, as the view may not outlast the call.
    queries.emplace_back(name, type);
    return type == Type::kMx ? recorded.mx : type == Type::kCname ? recorded.cname : recorded.a;
  }
};

// The search goes MX, CNAME, A and stops at the first answer that yields a host. When none does,
// the A answer's status is the result, whatever the earlier ones were: MX failed but A says no
// such name gives kNoName. An A answer that is kOk without an A record becomes kFailure, so kOk
// means there is somewhere to send to.
TEST(FindMailHosts, FromRecordedAnswers) {
  const Ipv4 first = Address(127, 0, 0, 2), second = Address(10, 1, 2, 3);
  struct Case {
    const char* what;
    Recorded recorded;
    Status status;
    Names names;
    Addresses addresses;
    // The expected queries in order; a list that ends early proves that the search stopped once it
    // had its hosts.
    std::vector<Type> asked;
  } cases[] = {
      {"exchangers in answer order, not by preference (20 before 10)",
       {Ok({Mx("mx2.example.test"), Mx("mx1.example.test")})},
       Status::kOk,
       {"mx2.example.test", "mx1.example.test"},
       {},
       {Type::kMx}},
      {"the exchanger behind an alias, other records skipped",
       {Ok({Cname("mail.other.test"), Txt(), Mx("mx.other.test")})},
       Status::kOk,
       {"mx.other.test"},
       {},
       {Type::kMx}},
      {"an MX answer holding only the alias: the CNAME target",
       {Ok({Cname("mx1.example.test")}), Ok({Cname("mx1.example.test")})},
       Status::kOk,
       {"mx1.example.test"},
       {},
       {Type::kMx, Type::kCname}},
      {"MX failed: the CNAME targets",
       {kFailed, Ok({Cname("a.test"), Cname("b.test")})},
       Status::kOk,
       {"a.test", "b.test"},
       {},
       {Type::kMx, Type::kCname}},
      {"MX failed, no CNAME: the domain's own addresses, in answer order",
       {kFailed, kNoName, Ok({A(second), A(first)})},
       Status::kOk,
       {},
       {second, first},
       {Type::kMx, Type::kCname, Type::kA}},
      {"no MX or CNAME record: the addresses of an A answer through an alias",
       {kNoData, kNoData, Ok({Cname("mx1.example.test"), A(first)})},
       Status::kOk,
       {},
       {first},
       {Type::kMx, Type::kCname, Type::kA}},
      {"the domain does not exist",
       {kNoName, kNoName, kNoName},
       Status::kNoName,
       {},
       {},
       {Type::kMx, Type::kCname, Type::kA}},
      {"the domain has no such records",
       {kNoData, kNoData, kNoData},
       Status::kNoData,
       {},
       {},
       {Type::kMx, Type::kCname, Type::kA}},
      {"no name found, and the A query failed: a failure, not a missing domain",
       {kNoName, kNoName, kFailed},
       Status::kFailure,
       {},
       {},
       {Type::kMx, Type::kCname, Type::kA}},
      {"an A answer without an A record",
       {kNoData, kNoData, Ok({Cname("x.test")})},
       Status::kFailure,
       {},
       {},
       {Type::kMx, Type::kCname, Type::kA}},
      {"records of a failed answer are not taken",
       {Answer{Status::kFailure, {Mx("stale.test")}}, kNoName, Answer{Status::kNoName, {A(first)}}},
       Status::kNoName,
       {},
       {},
       {Type::kMx, Type::kCname, Type::kA}},
  };
  for (const Case& c : cases) {
    Asked asked{c.recorded, {}};
    // Passed by reference so that the queries are noted in this object; a copy of it would keep
    // them to itself.
    const MailHosts found = FindMailHosts("example.test", std::ref(asked));
    EXPECT_EQ(found.status, c.status) << c.what;
    EXPECT_EQ(found.names, c.names) << c.what;
    EXPECT_EQ(found.addresses, c.addresses) << c.what;
    std::vector<Type> types;
    for (const auto& [name, type] : asked.queries) {
      // The later queries ask for the domain itself too, not for an alias found on the way.
      EXPECT_EQ(name, "example.test") << c.what;
      types.push_back(type);
    }
    EXPECT_EQ(types, c.asked) << c.what;
  }
}

// A stop ends the search between queries, as a failure: no later query is made.
TEST(FindMailHosts, StopsBetweenQueries) {
  // The A answer would succeed, so a search that missed the stop would return an address and not
  // pass as an ordinary failure.
  const Recorded recorded{kFailed, kFailed, Ok({A(Address(127, 0, 0, 2))})};
  // The stop turns true once this many queries were made: 0 ends the search before MX, 1 before
  // CNAME, 2 before A.
  for (size_t allowed : {0u, 1u, 2u}) {
    Asked asked{recorded, {}};
    const MailHosts found =
        FindMailHosts("example.test", std::ref(asked), [&asked, allowed] { return asked.queries.size() >= allowed; });
    EXPECT_EQ(found.status, Status::kFailure) << allowed;
    EXPECT_TRUE(found.addresses.empty()) << allowed;
    // Exact equality also catches a search that gives up too early, while the stop is still false.
    EXPECT_EQ(asked.queries.size(), allowed);
  }
}

}  // namespace
