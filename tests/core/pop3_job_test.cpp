// From a POP3 mailbox to a job's recipients: the engine's POP3 thread files the requests waiting in a dovecot
// mailbox, and a job over a list then leaves out who unsubscribed and adds who subscribed, against aiosmtpd.
#include "platform/window.h"
#include "tests/core/engine_fixture.h"
#include "tests/core/pop3_mailbox_util.h"
#include "tests/velnor/pop3/dovecot_peer.h"
#include "torvane/core/engine/send_engine.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/core/text/text_format.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace torvane {
namespace {

using test::RequestMail;

class Pop3Job : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(smtp_.port());
    ASSERT_EQ(pop3_.error(), "");
  }

  test::MailServer smtp_{dir_, "received"};
  test::DovecotPeer pop3_;
};

TEST_F(Pop3Job, UnsubscribedAddressesAreSkippedAndSubscribersAdded) {
  // The requests in the order they arrived; a later request of a sender undoes the earlier one.
  pop3_.AddMailbox("requests@example.test", "secret", {
      // On the list (written there with a name), in UTF-8.
      RequestMail("=?UTF-8?B?QW5uYSBCw7ZobQ==?= <anna@example.test>",
                  "=?UTF-8?B?VW5zdWJzY3JpYmUg4oCTIGJpdHRlIGtlaW5lIFBvc3QgbWVocg==?="),
      // On the list in capitals, in Latin-1.
      RequestMail("bert@example.test", "=?ISO-8859-1?Q?UNSUBSCRIBE_s'il_vous_pla=EEt?="),
      // On the list: leaves in KOI8-R, comes back in UTF-8.
      RequestMail("Carl <carl@example.test>", "=?koi8-r?b?dW5zdWJzY3JpYmUg0M/WwczVytPUwQ==?="),
      RequestMail("Carl <carl@example.test>", "=?utf-8?q?subscribe_=C3=A0_nouveau?="),
      // New, in ISO-2022-JP (name and subject).
      RequestMail("=?iso-2022-jp?b?GyRCOzNFRDJWO1IbKEI=?= <dora@example.test>",
                  "=?iso-2022-jp?b?c3Vic2NyaWJlIBskQjlYRkk0dUs+GyhC?="),
      // New, and gone again.
      RequestMail("Erik <erik@example.test>", "subscribe"),
      RequestMail("Erik <erik@example.test>", "=?UTF-8?Q?unsubscribe_=E2=9C=8B?="),
      // New, in windows-1252, from a client that wrote no Date field.
      RequestMail("=?ISO-8859-1?Q?Frida_=D6berg?= <frida@example.test>", "=?windows-1252?Q?Subscribe_=96_news?=", ""),
      // On the list: a reply, filed as a possible bounce, which a job does not look at.
      RequestMail("gus@example.test", "Re: your newsletter"),
      // On the list already: entered once.
      RequestMail("Hana <hana@example.test>", "Subscribe"),
  });
  AccountRecord account = MakeAccount(smtp_.port());
  Pop3MailboxRecord mailbox;
  ASSERT_EQ(LoadPop3Mailbox(test::StoreMailbox("requests@example.test", pop3_.port(), 1, 0), &mailbox), 1);

  const std::vector<std::string> rows = {
      "Anna Böhm <anna@example.test>,Anna,Berlin",
      "BERT@example.test,Bert,Paris",
      "carl@example.test,Carl,Kyiv",
      "gus@example.test,Gus,Oslo",
      "hana@example.test,Hana,Tokyo",
      "ivy@example.test,Ivy,Rome",
  };
  JobRecord job = MakeJob(account.AccountNo, MakeList(rows), 3, "News");
  job.SubscribeMailbox = "Requests@Example.Test";
  job.UnsubscribeMailbox = "REQUESTS@example.test";
  ASSERT_EQ(SaveJob(job), 1);

  // The engine's POP3 thread makes its first pass at once.
  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  ASSERT_TRUE(test::WaitForPass(mailbox.Pop3No)) << "no POP3 pass within seconds";
  // The pass logs last, after the mailbox was saved.
  EXPECT_TRUE(test::WaitUntil([this] { return platform::EditText(log_edit_).find("Total=") != std::string::npos; },
                              std::chrono::seconds(10)));
  const std::string pane = platform::EditText(log_edit_);
  // Each request logged with its sender and its subject decoded.
  const std::pair<const char*, const char*> logged[] = {
      {"anna@example.test", "Unsubscribe – bitte keine Post mehr"},
      {"bert@example.test", "UNSUBSCRIBE s'il vous plaît"},
      {"carl@example.test", "unsubscribe пожалуйста"},
      {"carl@example.test", "subscribe à nouveau"},
      {"dora@example.test", "subscribe 購読希望"},
      {"erik@example.test", "unsubscribe ✋"},
      {"frida@example.test", "Subscribe – news"},
      {"gus@example.test", "Re: your newsletter"},
  };
  for (const auto& [sender, subject] : logged) {
    EXPECT_NE(pane.find(std::string("POP3: ") + sender + " (" + subject + ")\r\n"), std::string::npos) << subject;
  }
  EXPECT_NE(pane.find("POP3: Total=10, Subscribe=5, Unsubscribe=4, PossibleBounced=1\r\n"), std::string::npos)
      << pane;
  auto keys = [&](int kind) {
    std::set<std::string> addresses;
    for (const auto& [address, value] : test::ScribeEntries(mailbox.Pop3No, kind)) addresses.insert(address);
    return addresses;
  };
  EXPECT_EQ(keys(kScribeUnsubscribe),
            (std::set<std::string>{"anna@example.test", "bert@example.test", "erik@example.test"}));
  EXPECT_EQ(keys(kScribeSubscribe), (std::set<std::string>{"carl@example.test", "dora@example.test",
                                                            "frida@example.test", "hana@example.test"}));

  ASSERT_EQ(StartJob(job.JobNo), 1);
  ASSERT_TRUE(JobEnded(job.JobNo, kJobFinished));

  // One message to each address left, subscribers included; none to those who unsubscribed.
  const std::map<std::string, int> expected_counts = {
      {"carl@example.test", 1}, {"dora@example.test", 1}, {"frida@example.test", 1},
      {"gus@example.test", 1},  {"hana@example.test", 1}, {"ivy@example.test", 1},
  };
  EXPECT_EQ(smtp_.CountByRecipient(), expected_counts);
  // Subscribers are addressed by the name they wrote in their request.
  const std::map<std::string, std::string> names = {
      {"dora@example.test", "山田花子"},
      {"frida@example.test", "Frida Öberg"},
      {"hana@example.test", "Hana"},
  };
  for (const auto& message : smtp_.Received()) {
    const std::string& rcpt = message.at("rcpt");
    EXPECT_NE(message.at("to").find("<" + rcpt + ">"), std::string::npos) << message.at("to");
    if (names.count(rcpt)) {
      EXPECT_NE(message.at("to").find(names.at(rcpt)), std::string::npos) << message.at("to");
    }
  }

  // The report: who unsubscribed stands among the skipped addresses, as the list wrote them, with the reason.
  std::vector<std::string> skipped;
  ListResultAddresses(&skipped, job.JobNo, kSkippedAddresses);
  EXPECT_EQ(skipped, (std::vector<std::string>{"Anna Böhm <anna@example.test>", "BERT@example.test"}));
  for (const std::string& address : skipped) {
    ReportRecord result;
    ASSERT_EQ(LoadResult(job.JobNo, &result, address), 1) << address;
    EXPECT_EQ(result.SentResult, kResultSkippedInMemory) << address;
    EXPECT_EQ(result.SentError, "Unsubscribed email address") << address;
  }
  std::vector<std::string> entered;
  ListResultAddresses(&entered, job.JobNo, kReportAddresses);
  EXPECT_EQ(entered, (std::vector<std::string>{"carl@example.test", "gus@example.test", "hana@example.test",
                                               "ivy@example.test", "dora@example.test", "frida@example.test"}));
  for (const std::string& address : entered) {
    ReportRecord result;
    ASSERT_EQ(LoadResult(job.JobNo, &result, address), 1) << address;
    EXPECT_EQ(result.SentResult, kResultSent) << address;
  }
  EXPECT_EQ(ReadReportValue(job.JobNo, "dora@example.test", "RcptToAddr"), "dora@example.test");
  for (const auto& [address, name] : names) {
    EXPECT_EQ(ReadReportValue(job.JobNo, address, "RcptToName"), name) << address;
  }
  EXPECT_FALSE(LoadResult(job.JobNo, nullptr, "erik@example.test")) << "a withdrawn subscription adds nothing";

  ResultSummaryRecord summary;
  ASSERT_EQ(LoadResultSummary(job.JobNo, &summary), 1);
  // Six records of the list and two new subscribers; the list's subscriber Hana is not counted twice.
  const std::map<std::string, std::pair<int, int>> totals = {
      {"TotalAll", {summary.TotalAll, 8}},         {"TotalValid", {summary.TotalValid, 6}},
      {"TotalDuplicate", {summary.TotalDuplicate, 0}}, {"TotalSkipped", {summary.TotalSkipped, 2}},
      {"Succeeded", {summary.Succeeded, 6}},       {"Failed", {summary.Failed, 0}},
  };
  for (const auto& [name, values] : totals) EXPECT_EQ(values.first, values.second) << name;
}

// A valid address of the given length (at most 254): a local part of 64 characters, then labels of at most 60.
std::string LongAddress(size_t length) {
  std::string local = "l" + std::to_string(length);
  local.resize(64, 'l');
  std::string domain;
  const size_t before_tld = length - local.size() - 1 - 5;
  while (domain.size() < before_tld) domain += domain.size() % 61 == 60 ? '.' : 'd';
  if (domain.back() == '.') domain.back() = 'd';
  return local + "@" + domain + ".test";
}

// Entries that are not one plain mailbox, from a list file and from subscribe requests: each valid address is sent
// once whatever the runs, anything listing several addresses is skipped as invalid, and a request files its first.
TEST_F(Pop3Job, OddEntriesAreSentOnceOrSkippedWithTheirReason) {
  pop3_.AddMailbox("requests@example.test", "secret", {
      RequestMail("first@example.test, second@example.test, third@example.test", "subscribe"),
      RequestMail("Forwarded <SRS0=HhHh=TT=example.org=joe@forward.test>", "subscribe"),
  });
  AccountRecord account = MakeAccount(smtp_.port());
  Pop3MailboxRecord mailbox;
  ASSERT_EQ(LoadPop3Mailbox(test::StoreMailbox("requests@example.test", pop3_.port(), 1, 0), &mailbox), 1);

  struct Entry {
    std::string address;  // as the list's address column holds it
    bool sent;            // sent to once; else skipped as invalid
  };
  std::vector<Entry> entries = {
      {"a@x.test;b@y.test", false},
      {"c@x.test, d@y.test", false},
      {"semi;colon@example.test", false},
      {"\"Eve\" <eve@x.test>; frank@y.test", false},
      {"bounce+ann=example.org@lists.test", true},
      {"a=b@example.test", true},
  };
  for (size_t length = 240; length <= 254; ++length) entries.push_back({LongAddress(length), true});
  std::vector<std::string> rows;
  std::map<std::string, int> expected_counts = {{"first@example.test", 1},
                                                {"SRS0=HhHh=TT=example.org=joe@forward.test", 1}};
  for (const Entry& entry : entries) {
    std::string field = entry.address;
    if (field.find_first_of(",\"") != std::string::npos) {
      field = "\"" + ReplaceAll(field, "\"", "\"\"") + "\"";
    }
    rows.push_back(field + ",Name,City");
    if (entry.sent) expected_counts[entry.address] = 1;
  }
  JobRecord job = MakeJob(account.AccountNo, MakeList(rows), 4, "News");
  job.SubscribeMailbox = "requests@example.test";
  ASSERT_EQ(SaveJob(job), 1);

  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  ASSERT_TRUE(test::WaitForPass(mailbox.Pop3No)) << "no POP3 pass within seconds";
  std::set<std::string> subscribed;
  for (const auto& [address, value] : test::ScribeEntries(mailbox.Pop3No, kScribeSubscribe)) subscribed.insert(address);
  EXPECT_EQ(subscribed, (std::set<std::string>{"first@example.test", "SRS0=HhHh=TT=example.org=joe@forward.test"}));

  // Run after run, nothing goes out twice.
  for (int run = 0; run < 3; ++run) {
    ASSERT_EQ(StartJob(job.JobNo), 1);
    ASSERT_TRUE(JobEnded(job.JobNo, kJobFinished)) << "run " << run;
    EXPECT_EQ(smtp_.CountByRecipient(), expected_counts) << "run " << run;
  }
  for (const Entry& entry : entries) {
    ReportRecord result;
    ASSERT_EQ(LoadResult(job.JobNo, &result, entry.address), 1) << entry.address;
    EXPECT_EQ(result.SentResult, entry.sent ? kResultSent : kResultSkippedInMemory) << entry.address;
    if (!entry.sent) {
      EXPECT_EQ(result.SentError, "Invalid email address") << entry.address;
    }
  }
  ResultSummaryRecord summary;
  ASSERT_EQ(LoadResultSummary(job.JobNo, &summary), 1);
  EXPECT_EQ(summary.TotalSkipped, 4);
  EXPECT_EQ(summary.Succeeded, static_cast<int>(expected_counts.size()));
  EXPECT_EQ(summary.Failed, 0);
}

}  // namespace
}  // namespace torvane
