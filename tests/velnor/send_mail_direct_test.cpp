// Direct delivery to the mail exchangers of the recipients' domain: dnsmasq answers for the test domains, SMTP
// servers listen on port 25 of 127.0.0.x.
#include "velnor/handle_table.h"
#include "velnor/mail_hosts.h"
#include "velnor/velnor.h"

#include "tests/velnor/mail_fixture.h"
#include "tests/velnor/smtp_peers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace velnor;
using test::LogLines;
using Lines = std::vector<std::string>;

namespace {

// The dotted line goes over the wire with its dot doubled, and the receiving server takes the
// extra dot off again, so a stored message that equals this text covers both directions.
const std::string kMessage = "From: me@sender.test\r\nSubject: direct\r\n\r\n.a line with a dot\r\nbye\r\n";

// The peers are shared by the suite because starting them for each test would cost time and they
// have to hold fixed addresses. As a result mx1 keeps the messages of earlier tests, and a test
// must count from the number it finds at its start.
class Direct : public ::testing::Test {
 protected:
  // The directory comes first, since both the message file and mx1 live in it. A failed assertion
  // returns at once, so mx1 stays null when dnsmasq did not start.
  static void SetUpTestSuite() {
    dir = new test::TempDir("direct");
    test::WriteFile(*dir / "message.eml", kMessage);
    dns = new test::DnsPeer({
        "--mx-host=example.test,mx1.example.test,10", "--mx-host=example.test,mx2.example.test,20",
        "--host-record=mx1.example.test,127.0.0.2", "--host-record=mx2.example.test,127.0.0.3",
        "--cname=alias.example.test,mx1.example.test", "--mx-host=cnamed.test,alias.example.test,5",
        "--address=/wild.test/127.0.0.9", "--mx-host=noaddr.test,ghost.noaddr.test,10",
        "--txt-record=txtonly.test,nothing else",
        // Three exchangers with two addresses each.
        "--mx-host=multi.test,mxa.multi.test,10", "--mx-host=multi.test,mxb.multi.test,20",
        "--mx-host=multi.test,mxc.multi.test,30", "--host-record=mxa.multi.test,127.0.0.11",
        "--host-record=mxa.multi.test,127.0.0.12", "--host-record=mxb.multi.test,127.0.0.13",
        "--host-record=mxb.multi.test,127.0.0.14", "--host-record=mxc.multi.test,127.0.0.15",
        "--host-record=mxc.multi.test,127.0.0.16"});
    ASSERT_TRUE(dns->ready());
    // Direct delivery connects to port 25, so servers can only be told apart by address. Each one
    // takes a different 127.0.0.x and they can all listen at the same time.
    mx1 = new test::SmtpPeer(*dir, "mx1", "127.0.0.2", 25);
    ASSERT_TRUE(mx1->ready()) << "port 25 needs root";
  }
  static void TearDownTestSuite() {
    delete mx1;
    delete dns;
    delete dir;
  }
  // The order of the two checks matters: mx1 is null if the suite's set-up stopped at dnsmasq, and
  // the short circuit keeps it from being dereferenced.
  void SetUp() override { ASSERT_TRUE(dns->ready() && mx1->ready()); }

  // Returns a handle that the test must give to ClearMail. No relay is set on it, which is what
  // makes SendMail look up the recipient's domain.
  static int Mail(const std::string& recipient) {
    return test::MakeEncodedMail(*dir / "message.eml", {recipient}, "me@sender.test");
  }

  static test::TempDir* dir;
  static test::DnsPeer* dns;
  static test::SmtpPeer* mx1;
};

test::TempDir* Direct::dir = nullptr;
test::DnsPeer* Direct::dns = nullptr;
test::SmtpPeer* Direct::mx1 = nullptr;

}  // namespace

// The three results are kept apart: 1 for hosts found, -1 for an answer that holds none, and 0
// when no server answered. SendMail words its failures differently for the last two.
TEST_F(Direct, LookupMailHosts) {
  struct Case {
    const char* domain;
    int result;
    Lines hosts;
  } cases[] = {
      {"example.test", 1, {"mx2.example.test", "mx1.example.test"}},  // answer order, preference not used
      {"cnamed.test", 1, {"alias.example.test"}},
      {"alias.example.test", 1, {"mx1.example.test"}},  // no MX: the CNAME
      {"any.wild.test", 1, {"127.0.0.9"}},               // no MX or CNAME: the A address
      {"nosuch.example.test", -1, {}},
      {"txtonly.test", -1, {}},  // the name exists without any such record
  };
  for (const Case& c : cases) {
    // The old entry must be gone afterwards in the -1 cases too, so the look-up has to empty the
    // list and not merely append to it.
    Lines hosts = {"stale"};
    EXPECT_EQ(LookupMailHosts(c.domain, &hosts), c.result) << c.domain;
    EXPECT_EQ(hosts, c.hosts) << c.domain;
  }
  // The alias has to lead to the same list as mx1's address written out, which shows that the
  // CNAME is followed down to the A record.
  EXPECT_EQ(ResolveIpv4("alias.example.test"), std::vector<Ipv4Address>{ResolveIpv4("127.0.0.2")});
  EXPECT_EQ(ResolveIpv4("mxa.multi.test").size(), 2u);
  EXPECT_TRUE(ResolveIpv4("nosuch.example.test").empty());

  test::UseNoDnsServer();  // nothing answers
  Lines hosts;
  EXPECT_EQ(LookupMailHosts("example.test", &hosts), 0);
  EXPECT_TRUE(hosts.empty());
  // The server setting outlives this test, so it has to be put back for the tests that follow.
  test::UseDnsServer(dns->server());
}

TEST_F(Direct, TriesTheExchangersInAnswerOrder) {
  int before = mx1->MessageCount();
  int h = Mail("user@example.test");
  EXPECT_EQ(SendMail(h, 0, 0), 1);
  ASSERT_EQ(mx1->MessageCount(), before + 1);
  EXPECT_EQ(mx1->Message(before + 1), kMessage);
  std::string envelope = mx1->Envelope(before + 1);
  EXPECT_NE(envelope.find(R"("mail_from": "me@sender.test")"), std::string::npos) << envelope;
  EXPECT_NE(envelope.find(R"("helo": "sender.test")"), std::string::npos) << envelope;
  // mx2 is tried first although its preference, 20, ranks behind mx1's 10. Its refused connection
  // is logged and costs nothing more: the send moves on to mx1 and still counts as a success.
  EXPECT_EQ(LogLines(h), (Lines{"BGIN: ======", "BGIN: Send => user@example.test",
                                "XXXX: CONNECT example.test:25 (mx2.example.test:127.0.0.3)", "RECV: Connection refused",
                                "XXXX: CONNECT example.test:25 (mx1.example.test:127.0.0.2)",
                                "RSLT: Sent OK => user@example.test", "RSLT: Sent Successfully!"}));
  ClearMail(h);
}

TEST_F(Direct, ExchangerNamedByAnAliasAndDomainWithOnlyAnAddress) {
  int before = mx1->MessageCount();
  int h = Mail("user@cnamed.test");
  EXPECT_EQ(SendMail(h, 0, 0), 1);
  EXPECT_EQ(mx1->MessageCount(), before + 1);
  EXPECT_EQ(LogLines(h)[2], "XXXX: CONNECT cnamed.test:25 (alias.example.test:127.0.0.2)");
  ClearMail(h);

  test::SmtpPeer wild(*dir, "wild", "127.0.0.9", 25);
  ASSERT_TRUE(wild.ready());
  h = Mail("user@any.wild.test");
  EXPECT_EQ(SendMail(h, 0, 0), 1);
  EXPECT_EQ(wild.Message(1), kMessage);
  // The look-up returned the address itself as the host, hence the same text on both sides of the
  // colon.
  EXPECT_EQ(LogLines(h)[2], "XXXX: CONNECT any.wild.test:25 (127.0.0.9:127.0.0.9)");
  ClearMail(h);
}

// One case for each way to fail before any connection: the answer has no usable record, no server
// answers, and the exchanger found has no address.
TEST_F(Direct, LookUpFailures) {
  struct Case {
    const char* recipient;
    bool dns_down;
    std::string reason;
  } cases[] = {
      {"user@nosuch.example.test", false, "Domain MX (user@nosuch.example.test) not existed\r\n"},
      {"user@example.test", true, "Domain MX (user@example.test) retrieved failed\r\n"},
      {"user@noaddr.test", false, "MX (noaddr.test) resolved failed\r\n"},
  };
  for (const Case& c : cases) {
    if (c.dns_down) test::UseNoDnsServer();
    int h = Mail(c.recipient);
    EXPECT_EQ(SendMail(h, 0, 0), 0) << c.recipient;
    // Done before the checks and in every round, so that neither the next case nor a later test
    // runs without DNS.
    test::UseDnsServer(dns->server());
    EXPECT_EQ(test::QueryResult(h, c.recipient), (test::RecipientResult{0, c.reason}));
    EXPECT_EQ(LogLines(h), test::FailedSendLog(c.recipient, c.reason));
    ClearMail(h);
  }
}

TEST_F(Direct, EveryAddressOfEveryExchangerUntilOneTakesTheMessage) {
  // In answer order: mxc (.16, .15), mxb (.14, .13), mxa (.12, .11).
  test::ScriptedPeer busy({">421 busy\r\n", "wait"}, "127.0.0.15", 25);
  // The bare 250 to EHLO offers no extensions, so the client sends one command at a time and the
  // four "<" steps meet EHLO, MAIL FROM, RCPT TO and DATA. The refusal comes only after the whole
  // message was sent, and even then the next address must be tried.
  test::ScriptedPeer refuses_data({">220 hi\r\n", "<", ">250 ok\r\n", "<", ">250 ok\r\n", "<", ">250 ok\r\n", "<",
                                   ">354 go\r\n", "<DATA", ">451 local error\r\n", "wait"},
                                  "127.0.0.14", 25);
  test::SmtpPeer takes(*dir, "multi", "127.0.0.13", 25);
  ASSERT_TRUE(takes.ready());
  // Listens on the address right after the one that accepts. Finding no connection here shows that
  // a success ends the round.
  test::LinePeer unused("127.0.0.12", 25);

  int h = Mail("user@multi.test");
  EXPECT_EQ(SendMail(h, 0, 0), 1);
  EXPECT_EQ(takes.Message(1), kMessage);
  EXPECT_FALSE(unused.Accept(0));
  Lines log = LogLines(h);
  Lines connects;
  // Keeps just the "(host:address)" part of each connect line, since the domain and port are the
  // same in all of them.
  for (const std::string& line : log)
    if (line.rfind("XXXX: CONNECT", 0) == 0) connects.push_back(line.substr(line.find("(")));
  EXPECT_EQ(connects, (Lines{"(mxc.multi.test:127.0.0.16)", "(mxc.multi.test:127.0.0.15)",
                             "(mxb.multi.test:127.0.0.14)", "(mxb.multi.test:127.0.0.13)"}));
  EXPECT_EQ(log.back(), "RSLT: Sent Successfully!");
  ClearMail(h);
}

// A DNS server that takes the queries and never answers holds the send only until its run flag is cleared.
TEST(DirectStopped, AClearedRunFlagEndsTheExchangerLookUp) {
  // Static because the library keeps being given this address and the captureless lambda below has
  // to reach it.
  static int run = 1;
  ASSERT_EQ(SmtpINIT(&run), &run);
  // Bound to port 0, so the system picks a free port, which getsockname then reads back. Nothing
  // reads from the socket: queries arrive and stay unanswered, without the quick error a closed
  // port could give.
  int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(udp, reinterpret_cast<sockaddr*>(&address), length), 0);
  getsockname(udp, reinterpret_cast<sockaddr*>(&address), &length);
  std::string before = getenv("TORVANE_DNS_SERVER") ? getenv("TORVANE_DNS_SERVER") : "";
  setenv("TORVANE_DNS_SERVER", ("127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str(), 1);

  test::TempDir dir("stopped");
  test::WriteFile(dir / "message.eml", kMessage);
  int h = test::MakeEncodedMail(dir / "message.eml", {"a@example.test"}, "me@sender.test");
  // Clears the flag 300 ms after the start, while the look-up is waiting. The limit of 1.5 s below
  // lies well between that and the 4 s of a full wait.
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    StopRunning(&run);
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendMail(h, 0, 0), 0);
  // One unanswered query alone would wait 4 s.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.5);
  // Joined before run is set again, or a late StopRunning could clear the flag for the tests that
  // follow.
  stopper.join();
  Lines log = LogLines(h);
  EXPECT_NE(std::find(log.begin(), log.end(), "RSLT: Domain MX (a@example.test) retrieved failed"), log.end())
      << ::testing::PrintToString(log);
  ClearMail(h);

  run = 1;
  setenv("TORVANE_DNS_SERVER", before.c_str(), 1);
  close(udp);
}
