// Commands in groups against postfix's smtpd with its checks of command pipelining on: a server that offers
// PIPELINING gets MAIL FROM, RCPT TO and DATA in one group and QUIT with the end of data; one that does not gets one
// command at a time (which the scripted strict server of send_mail_script_test holds the client to). Both give the
// same results and log for the same recipients.
#include "velnor/velnor.h"

#include "tests/velnor/mail_fixture.h"
#include "tests/velnor/postfix_peer.h"
#include "tests/velnor/smtp_peers.h"

#include <gtest/gtest.h>

#include <memory>

using test::LogLines;
using Lines = std::vector<std::string>;

namespace {

// Refuses one recipient at RCPT TO, and refuses or drops clients that group commands where they may not.
const std::string kStrict =
    "smtpd_forbid_unauth_pipelining = yes\n"
    "smtpd_data_restrictions = reject_unauth_pipelining\n"
    "smtpd_recipient_restrictions = check_recipient_access inline:{refused@example.test=REJECT}\n";
const std::string kRefusal = "554 5.7.1 <refused@example.test>: Recipient address rejected: Access denied";

class Pipelining : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() {
    test::UseNoDnsServer();
    grouping = new test::PostfixPeer("example.test", kStrict);
    one_at_a_time = new test::PostfixPeer("example.test", kStrict + "smtpd_discard_ehlo_keywords = pipelining\n");
  }
  static void TearDownTestSuite() {
    delete grouping;
    delete one_at_a_time;
    grouping = one_at_a_time = nullptr;
  }
  test::PostfixPeer& server() { return GetParam() ? *grouping : *one_at_a_time; }
  void SetUp() override {
    ASSERT_TRUE(server().ready()) << "postfix's master could not be started (root and the postfix package needed)";
    server().Forget();
  }

  static test::PostfixPeer* grouping;
  static test::PostfixPeer* one_at_a_time;
  test::TempDir dir{"pipelining"};
};

test::PostfixPeer* Pipelining::grouping = nullptr;
test::PostfixPeer* Pipelining::one_at_a_time = nullptr;

}  // namespace

TEST_P(Pipelining, ResultsAndLogAreTheSameWithOrWithoutGroups) {
  test::WriteFile(dir / "message.eml", "Subject: t\r\n\r\nhello\r\n");
  struct Case {
    const char* name;
    Lines recipients;
    int result;
    std::vector<int> delivered;  // per recipient
    Lines log;                   // after the connect line
  } cases[] = {
      {"one recipient", {"a@example.test"}, 1, {1}, {"RSLT: Sent OK => a@example.test", "RSLT: Sent Successfully!"}},
      {"one of three refused",
       {"a@example.test", "refused@example.test", "b@example.test"},
       1,
       {1, 0, 1},
       {"SEND: RCPT TO:<refused@example.test>", "RECV: " + kRefusal, "RSLT: Sent OK => a@example.test",
        "RSLT: Sent OK => b@example.test", "RSLT: Sent FAILED => refused@example.test (" + kRefusal + ")",
        "RSLT: Sent Successfully!"}},
      {"every recipient refused",
       {"refused@example.test"},
       0,
       {0},
       {"SEND: RCPT TO:<refused@example.test>", "RECV: " + kRefusal, "XXXX: All RCPTTO failed.",
        "RSLT: Sent FAILED => refused@example.test (" + kRefusal + ")", "RSLT: All RCPTTO failed. "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().Forget();
    int h = test::MakeEncodedMail(dir / "message.eml", c.recipients, "", "client.test");
    SetSmtpRelay(h, "127.0.0.1", "me@sender.test", server().port(), 0, 0, "", "");
    EXPECT_EQ(SendMail(h, 0, 0), c.result);
    int expected_messages = 0;
    for (size_t i = 0; i < c.recipients.size(); ++i) {
      EXPECT_EQ(test::QueryResult(h, c.recipients[i]).delivered, c.delivered[i]) << c.recipients[i];
      expected_messages += c.delivered[i];
    }
    Lines log = LogLines(h);
    const size_t opening = 2 + c.recipients.size();  // BGIN lines and the connect line
    ASSERT_GT(log.size(), opening);
    EXPECT_EQ(Lines(log.begin() + static_cast<long>(opening), log.end()), c.log);
    Lines delivered = server().Delivered();
    ASSERT_EQ(delivered.size(), static_cast<size_t>(expected_messages));
    for (size_t i = 0, n = 0; i < c.recipients.size(); ++i) {
      if (c.delivered[i]) {
        EXPECT_EQ(test::DeliveredBody(delivered[n++]), "hello\n");
      }
    }
    ClearMail(h);
  }
}

// The whole conversation shows in order: each command beside its reply, QUIT's after the end of data's.
TEST_P(Pipelining, AVerboseLogShowsEachCommandWithItsReply) {
  test::WriteFile(dir / "message.eml", "Subject: t\r\n\r\nhello\r\n");
  int h = test::MakeEncodedMail(dir / "message.eml", {"a@example.test", "b@example.test"}, "", "client.test");
  SetSmtpRelay(h, "127.0.0.1", "me@sender.test", server().port(), 0, 0, "", "");
  EXPECT_EQ(SendMail(h, 1, 0), 1);
  Lines log = LogLines(h);
  Lines tags;
  for (const std::string& line : log) {
    if (line.starts_with("SEND: ") || line.starts_with("SMTP: ")) tags.push_back(line);
    if (line.starts_with("RECV: ")) tags.push_back(line.substr(0, 9));
  }
  EXPECT_EQ(tags, (Lines{"RECV: 220", "SEND: EHLO client.test", "RECV: 250", "SEND: MAIL FROM:<me@sender.test>",
                         "RECV: 250", "SEND: RCPT TO:<a@example.test>", "RECV: 250", "SEND: RCPT TO:<b@example.test>",
                         "RECV: 250", "SEND: DATA", "RECV: 354", "SMTP: [.]", "RECV: 250", "SEND: QUIT",
                         "RECV: 221"}));
  EXPECT_EQ(server().Delivered().size(), 2u);  // a copy for each recipient
  ClearMail(h);
}

INSTANTIATE_TEST_SUITE_P(Servers, Pipelining, ::testing::Bool(), [](const auto& info) {
  return info.param ? std::string("OffersPipelining") : std::string("OneCommandAtATime");
});
