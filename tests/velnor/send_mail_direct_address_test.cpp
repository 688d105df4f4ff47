// Direct delivery to recipients' domains that have addresses and no exchanger records: the domain's own A look-up, then
// SMTP servers the test plays on port 25. dnsmasq answers on port 53 of a loopback address, the one port the Windows
// build's DnsQuery asks; these run in both builds (Wine's DnsQuery reads A answers, not MX or CNAME ones). TEST_NET is
// the first three parts of the loopback addresses, one per build, so that both can run at once.
#include "velnor/velnor.h"

#include "tests/velnor/mail_fixture.h"
#include "tests/velnor/smtp_peers.h"

#include <gtest/gtest.h>

#include <set>

using test::LogLines;
using Lines = std::vector<std::string>;

namespace {

const std::string kNet = TEST_NET;
const std::string kMessage = "From: me@sender.test\r\nSubject: direct\r\n\r\n.a line with a dot\r\nbye\r\n";
// The message as DATA sends it: its line that starts with a dot doubled, and the end.
const std::string kOnTheWire =
    "DATA\r\nFrom: me@sender.test\r\nSubject: direct\r\n\r\n..a line with a dot\r\nbye\r\n.\r\n";

// A server that takes the message: the conversation of one direct delivery.
std::vector<std::string> TakesTheMessage() {
  return {">220 hi\r\n", "<",     ">250 ok\r\n",     "<", ">250 ok\r\n", "<", ">250 ok\r\n", "<",
          ">354 go\r\n", "<DATA", ">250 queued\r\n", "<", ">221 bye\r\n"};
}

class DirectByAddress : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new test::TempDir("direct-address");
    test::WriteFile(*dir / "message.eml", kMessage);
    dns = new test::DnsPeer({"--host-record=one.test," + kNet + ".2", "--host-record=two.test," + kNet + ".3",
                             "--host-record=two.test," + kNet + ".4", "--txt-record=txtonly.test,nothing else"},
                            kNet + ".53", 53);
  }
  static void TearDownTestSuite() {
    delete dns;
    delete dir;
  }
  void SetUp() override {
    ASSERT_TRUE(dns->ready()) << "dnsmasq on " << kNet << ".53:53 (port 53 needs root)";
    test::UseDnsServer(dns->server());
  }

  static int Mail(const std::string& recipient) {
    return test::MakeEncodedMail(*dir / "message.eml", {recipient}, "me@sender.test");
  }

  static test::TempDir* dir;
  static test::DnsPeer* dns;
};

test::TempDir* DirectByAddress::dir = nullptr;
test::DnsPeer* DirectByAddress::dns = nullptr;

TEST_F(DirectByAddress, TheDomainsAddressTakesTheMessage) {
  const std::string host = kNet + ".2";
  test::ScriptedPeer server(TakesTheMessage(), host, 25);
  int h = Mail("user@one.test");
  EXPECT_EQ(SendMail(h, 0, 0), 1);
  EXPECT_EQ(server.ClientBytes(),
            "EHLO sender.test\r\nMAIL FROM:<me@sender.test>\r\nRCPT TO:<user@one.test>\r\n" + kOnTheWire + "QUIT\r\n");
  EXPECT_EQ(LogLines(h), (Lines{"BGIN: ======", "BGIN: Send => user@one.test",
                                "XXXX: CONNECT one.test:25 (" + host + ":" + host + ")",
                                "RSLT: Sent OK => user@one.test", "RSLT: Sent Successfully!"}));
  ClearMail(h);
}

// dnsmasq does not answer the two addresses in one order every time: both refuse the message, and each is tried once.
TEST_F(DirectByAddress, EveryAddressOfTheDomainIsTried) {
  const std::vector<std::string> refuses = {">220 hi\r\n", "<", ">250 ok\r\n", "<", ">250 ok\r\n", "<", ">250 ok\r\n",
                                            "<", ">354 go\r\n", "<DATA", ">451 local error\r\n", "wait"};
  test::ScriptedPeer three(refuses, kNet + ".3", 25), four(refuses, kNet + ".4", 25);
  int h = Mail("user@two.test");
  EXPECT_EQ(SendMail(h, 0, 0), 0);
  for (test::ScriptedPeer* peer : {&three, &four}) EXPECT_NE(peer->ClientBytes().find(kOnTheWire), std::string::npos);
  std::multiset<std::string> connects;
  for (const std::string& line : LogLines(h))
    if (line.rfind("XXXX: CONNECT", 0) == 0) connects.insert(line);
  EXPECT_EQ(connects, (std::multiset<std::string>{"XXXX: CONNECT two.test:25 (" + kNet + ".3:" + kNet + ".3)",
                                                  "XXXX: CONNECT two.test:25 (" + kNet + ".4:" + kNet + ".4)"}));
  ClearMail(h);
}

TEST_F(DirectByAddress, LookUpFailures) {
  struct Case {
    const char* recipient;
    bool dns_down;
    std::string reason;
  } cases[] = {
      {"user@nosuch.test", false, "Domain MX (user@nosuch.test) not existed\r\n"},
      {"user@txtonly.test", false, "Domain MX (user@txtonly.test) not existed\r\n"},  // a name without addresses
      {"user@one.test", true, "Domain MX (user@one.test) retrieved failed\r\n"},
  };
  for (const Case& c : cases) {
    if (c.dns_down) test::UseNoDnsServer();
    int h = Mail(c.recipient);
    EXPECT_EQ(SendMail(h, 0, 0), 0) << c.recipient;
    test::UseDnsServer(dns->server());
    EXPECT_EQ(test::QueryResult(h, c.recipient), (test::RecipientResult{0, c.reason}));
    EXPECT_EQ(LogLines(h), test::FailedSendLog(c.recipient, c.reason));
    ClearMail(h);
  }
}

}  // namespace
