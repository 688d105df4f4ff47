// Jobs run to their end through the library against aiosmtpd: what arrives, what the report and the log hold, which
// messages the main window gets, and what failures leave behind.
#include "torvane/core/engine/send_worker.h"

#include "platform/ini.h"
#include "platform/memory_window.h"
#include "tests/core/engine_fixture.h"
#include "tests/velnor/test_authority.h"
#include "torvane/core/binding/velnor_binding.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/text/text_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string_view>

namespace torvane {
namespace {

std::string Numbered(const char* format, int n) {
  char text[96];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

int Count(const std::vector<std::string>& list, const std::string& item) {
  return static_cast<int>(std::count(list.begin(), list.end(), item));
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The text with CR LF line ends as LF, as Python keeps the line ends it received.
std::string Lines(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

class SendWorker : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(server_.port());
  }

  void SendSharingAddresses(bool in_memory);

  ReportRecord Result(int job_no, const std::string& address) {
    ReportRecord record;
    LoadResult(job_no, &record, address);
    return record;
  }

  test::MailServer server_{dir_, "received", {"--reject", "refused@example.test"}};
};

TEST_F(SendWorker, SendsOnePersonalisedMessagePerValidAddress) {
  AccountRecord account = MakeAccount(server_.port());
  account.SmtpMailbox = "bounces@example.test";
  SaveAccount(account);
  std::vector<std::string> rows;
  for (int i = 0; i < 900; ++i) {
    rows.push_back(Numbered("user%03d@example.test,", i) + Numbered("Name %03d,", i) + Numbered("City %d", i));
  }
  std::vector<std::string> skipped;
  for (int i = 0; i < 30; ++i) skipped.push_back(Numbered("invalid-%d,Nobody,Nowhere", i));
  for (int i = 0; i < 20; ++i) skipped.push_back(Numbered("excluded%02d@example.test,Ex,Cluded", i));
  for (int i = 0; i < 10; ++i) skipped.push_back(Numbered("someone%d@blocked.test,Blocked,Domain", i));
  rows.insert(rows.begin() + 450, skipped.begin(), skipped.end());
  for (int i = 0; i < 40; ++i) rows.push_back(Numbered("user%03d@example.test,Again,Twice", i * 7));
  const int list_no = MakeList(rows);

  JobRecord job = MakeJob(account.AccountNo, list_no, 8, "Hello (%Name%) from [%Company%]");
  std::string excluded;
  for (int i = 0; i < 20; ++i) excluded += Numbered("excluded%02d@example.test\r\n", i);
  test::WriteFile(dir_ / "exclude.txt", excluded);
  job.ExcludeList = {dir_ / "exclude.txt"};
  job.LogDetail = 1;
  SaveJob(job);
  AddGlobalExclude("blocked.test", "test");
  SetGlobalField("Company", "Acme");
  const std::string attachment = dir_ / "attach.pdf";
  test::WriteFile(attachment, std::string(3000, 'P'));
  JobMessageRecord message;
  ASSERT_EQ(LoadJobMessage(job.JobNo, &message), 1);
  message.Attachments = {attachment};
  SaveJobMessage(message);

  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  ASSERT_TRUE(JobEnded(job.JobNo, kJobFinished));

  // Exactly one message per valid, non-excluded address, personalised for it.
  auto received = server_.Received();
  ASSERT_EQ(received.size(), 900u);
  std::set<std::string> recipients;
  for (const auto& m : received) {
    const std::string& rcpt = m.at("rcpt");
    ASSERT_TRUE(recipients.insert(rcpt).second) << rcpt << " twice";
    ASSERT_EQ(rcpt.substr(0, 4), "user") << rcpt;
    const std::string n = rcpt.substr(4, 3);
    const std::string city = "City " + std::to_string(std::stoi(n));
    EXPECT_EQ(m.at("subject"), "Hello Name " + n + " from Acme");
    EXPECT_NE(m.at("to").find("Name " + n), std::string::npos) << m.at("to");
    EXPECT_NE(m.at("to").find("<" + rcpt + ">"), std::string::npos) << m.at("to");
    EXPECT_NE(m.at("from").find("<sender@example.test>"), std::string::npos) << m.at("from");
    EXPECT_EQ(m.at("reply_to"), "reply@example.test");
    EXPECT_EQ(m.at("mail_from"), "bounces@example.test");
    EXPECT_EQ(Lines(m.at("text")), "Dear Name " + n + " of " + city + ",\nthe news.\n");
    EXPECT_NE(m.at("html").find("<p>Dear Name " + n + " of " + city + "</p>"), std::string::npos) << m.at("html");
    EXPECT_EQ(m.at("attachments"), "attach.pdf:3000");
    EXPECT_EQ(m.at("defects"), "");
    if (HasFailure()) break;
  }

  ResultSummaryRecord summary;
  ASSERT_EQ(LoadResultSummary(job.JobNo, &summary), 1);
  EXPECT_EQ(summary.TotalAll, 960) << "further occurrences of an address are not counted";
  EXPECT_EQ(summary.TotalValid, 900);
  EXPECT_EQ(summary.TotalSkipped, 60);
  EXPECT_EQ(summary.Succeeded, 900);
  EXPECT_EQ(summary.Failed, 0);
  ReportRecord sent = Result(job.JobNo, "user123@example.test");
  EXPECT_EQ(sent.SentResult, kResultSent);
  EXPECT_EQ(sent.RetryLeft, 0);
  EXPECT_EQ(sent.SentTime.size(), 19u);
  EXPECT_NE(sent.SentError.find("250"), std::string::npos) << sent.SentError;
  EXPECT_EQ(Result(job.JobNo, "invalid-3").SentError, "Invalid email address");

  // Every session in the job's log, behind the byte-order mark; the pane keeps its tail.
  const std::string log = test::ReadFile(JobFilePath(job.JobNo, ".log"));
  EXPECT_EQ(log.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(Occurrences(log, "JOB=[" + std::to_string(job.JobNo) + "] Newsletter"), 900u);
  EXPECT_EQ(Occurrences(log, "Sent OK => "), 900u);
  EXPECT_EQ(Occurrences(log, "Sent OK => user042@example.test"), 1u);
  EXPECT_LE(platform::EditTextLength(log_edit_), 16384 + 4096);
  EXPECT_GT(platform::EditTextLength(log_edit_), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path() / "mail")) << "the message files are deleted after sending";

  // Started, report built, one message per send, then every worker's end.
  auto messages = WindowMessages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0], "8062:1");
  EXPECT_EQ(messages[1], "800B:1");
  EXPECT_EQ(Count(messages, "800E:0"), 900);
  EXPECT_EQ(Count(messages, "800C:0"), 8);
  EXPECT_EQ(messages.back(), "800C:0");
  EXPECT_EQ(messages.size(), 910u);
  for (const auto& m : platform::memory_window::Messages(main_window_)) {
    EXPECT_EQ(m.wparam, static_cast<std::uintptr_t>(job.JobNo));
    EXPECT_EQ(m.posted, m.message == WM_JOB_MESSAGE_SENT);
  }
  JobRecord finished;
  LoadJob(job.JobNo, &finished);
  EXPECT_EQ(finished.FinishTime.size(), 19u);
}

TEST_F(SendWorker, RefusedRecipientsFailAndAreRetriedOnlyByLaterRuns) {
  // Two attempts after the first; an interval of 0 makes a failed address due at once on the next run.
  AccountRecord account = MakeAccount(server_.port(), 2, 0);
  const int list_no = MakeList({"ok@example.test,Ok,", "refused@example.test,Refused,"});
  JobRecord job = MakeJob(account.AccountNo, list_no, 2);
  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);

  // Each run tries the refused address once more; the job stays sending while an attempt is left.
  const struct {
    int result;
    int retry_left;
    int status;
  } runs[] = {{kResultRetry, 2, kJobSending}, {kResultRetry, 1, kJobSending}, {kResultFailed, 0, kJobFinished}};
  int passes = 0;
  for (const auto& run : runs) {
    if (JobStatus(job.JobNo) == kJobSending) StopJob(EngineTable(), job.JobNo);
    ASSERT_EQ(StartJob(job.JobNo), 1);
    passes += 2;  // each of the two workers ends its pass with 0x800C
    ASSERT_TRUE(test::WaitUntil([&] { return Count(WindowMessages(), "800C:0") == passes; }));
    ReportRecord refused = Result(job.JobNo, "refused@example.test");
    EXPECT_EQ(refused.SentResult, run.result);
    EXPECT_EQ(refused.RetryLeft, run.retry_left);
    EXPECT_NE(refused.SentError.find("550"), std::string::npos) << refused.SentError;
    EXPECT_EQ(Result(job.JobNo, "ok@example.test").SentResult, kResultSent);
    EXPECT_EQ(JobStatus(job.JobNo), run.status);
  }
  EXPECT_TRUE(JobEnded(job.JobNo, kJobFinished));
  EXPECT_EQ(server_.CountByRecipient(), (std::map<std::string, int>{{"ok@example.test", 1}}));
  ResultSummaryRecord summary;
  LoadResultSummary(job.JobNo, &summary);
  EXPECT_EQ(summary.Succeeded, 1);
  EXPECT_EQ(summary.Failed, 1) << "the final tally counts final results only";
}

// A pass that ends with attempts left does not finish the job, so no release writes its report: the workers leaving
// the pass write it out, and once the last has reported its end the file alone holds every result, with no journal
// beside it.
TEST_F(SendWorker, APassEndingWithAttemptsLeftLeavesEveryResultInTheReportFile) {
  AccountRecord account = MakeAccount(server_.port(), 2, 60);
  std::vector<std::string> rows, addresses;
  for (int i = 0; i < 60; ++i) {
    addresses.push_back(Numbered("user%02d@example.test", i));
    rows.push_back(addresses.back() + Numbered(",Name %d,", i));
  }
  addresses.push_back("refused@example.test");
  rows.insert(rows.begin() + 30, "refused@example.test,Refused,");
  const int workers = 8;
  JobRecord job = MakeJob(account.AccountNo, MakeList(rows), workers);
  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  ASSERT_TRUE(test::WaitUntil([&] { return Count(WindowMessages(), "800C:0") == workers; }));
  EXPECT_EQ(JobStatus(job.JobNo), kJobSending);

  const std::string path = JobFilePath(job.JobNo, ".rpt");
  EXPECT_FALSE(std::filesystem::exists(path + ".journal"));
  EXPECT_FALSE(std::filesystem::exists(path + ".journal.old"));
  platform::IniFile file;
  ASSERT_TRUE(platform::LoadIniFile(path, &file));
  for (const std::string& address : addresses) {
    const ReportRecord held = Result(job.JobNo, address);
    EXPECT_EQ(held.SentResult, address == "refused@example.test" ? kResultRetry : kResultSent) << address;
    EXPECT_EQ(file.Get(address, "SentResult").value_or(""), std::to_string(held.SentResult)) << address;
    EXPECT_EQ(file.Get(address, "RetryLeft").value_or(""), std::to_string(held.RetryLeft)) << address;
    EXPECT_EQ(file.Get(address, "SentTime").value_or(""), held.SentTime) << address;
  }
  ResultSummaryRecord summary;
  ASSERT_EQ(LoadResultSummary(job.JobNo, &summary), 1);
  EXPECT_EQ(file.Get("ResultSummary", "Succeeded").value_or(""), std::to_string(summary.Succeeded));
  EXPECT_EQ(file.Get("ResultSummary", "Failed").value_or(""), std::to_string(summary.Failed));
  StopJob(EngineTable(), job.JobNo);
}

TEST_F(SendWorker, ServerDownFailsEveryAddressForGood) {
  AccountRecord account = MakeAccount(test::FreePort());
  const int list_no = MakeList({"a@example.test,A,", "b@example.test,B,", "c@example.test,C,"});
  JobRecord job = MakeJob(account.AccountNo, list_no, 3);
  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  ASSERT_TRUE(JobEnded(job.JobNo, kJobFinished));
  for (const char* address : {"a@example.test", "b@example.test", "c@example.test"}) {
    ReportRecord record = Result(job.JobNo, address);
    EXPECT_EQ(record.SentResult, kResultFailed) << address;
    EXPECT_EQ(record.RetryLeft, 0) << address;
  }
  ResultSummaryRecord summary;
  LoadResultSummary(job.JobNo, &summary);
  EXPECT_EQ(summary.Succeeded, 0);
  EXPECT_EQ(summary.Failed, 3);
  EXPECT_EQ(Count(WindowMessages(), "800E:0"), 3);
}

TEST_F(SendWorker, MoreWorkersThanAddressesSendEachOnce) {
  AccountRecord account = MakeAccount(server_.port());
  JobRecord job = MakeJob(account.AccountNo, MakeList({"only@example.test,Only,"}), 6);
  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  ASSERT_TRUE(JobEnded(job.JobNo, kJobFinished));
  EXPECT_EQ(server_.CountByRecipient(), (std::map<std::string, int>{{"only@example.test", 1}}));
  EXPECT_TRUE(test::WaitUntil([&] { return Count(WindowMessages(), "800C:0") == 6; }));

  // Sent again with every result final: nothing goes out, the job finishes at once.
  ASSERT_EQ(StartJob(job.JobNo), 1);
  ASSERT_TRUE(JobEnded(job.JobNo, kJobFinished));
  EXPECT_TRUE(test::WaitUntil([&] { return Count(WindowMessages(), "800C:0") == 12; }, std::chrono::seconds(5)))
      << testing::PrintToString(WindowMessages());
  EXPECT_EQ(server_.MessageCount(), 1);
}

// The workers run on threads with a small stack of their own: a session through a relay that speaks TLS, whose
// handshake goes deepest of a worker's calls, still sends every message once. The relay's certificate is its own
// (self-signed): with the data folder's trust file handed over, as the program does at its start, the workers that
// connect side by side accept the first one seen and record it once.
TEST_F(SendWorker, ThroughATlsRelayEveryAddressGetsOneMessage) {
  test::CertificateSpec own;
  own.self_signed = true;
  ASSERT_TRUE(test::IssueCertificate(dir_.path().string(), own));
  test::MailServer server(dir_, "tls",
                          {"--tls-cert", test::PeerPath(dir_ / "cert.pem"), "--tls-key", test::PeerPath(dir_ / "key.pem")});
  ASSERT_TRUE(server.port());
  ASSERT_EQ(VelnorSetTrustFile(DataPath(kTrustFileName)), 1);
  AccountRecord account = MakeAccount(server.port());
  account.SSL = 1;
  ASSERT_EQ(SaveAccount(account), 1);
  std::vector<std::string> rows;
  std::map<std::string, int> expected;
  for (int i = 0; i < 12; ++i) {
    rows.push_back(Numbered("tls%d@example.test,N,C", i));
    expected[Numbered("tls%d@example.test", i)] = 1;
  }
  JobRecord job = MakeJob(account.AccountNo, MakeList(rows), 4);
  ASSERT_TRUE(SendToTheEnd(job.JobNo, true));
  EXPECT_EQ(server.CountByRecipient(), expected);
  for (const std::string& row : rows) {
    const std::string address = row.substr(0, row.find(','));
    const ReportRecord result = Result(job.JobNo, address);
    EXPECT_EQ(result.SentResult, kResultSent) << address << " " << result.SentError;
  }
  const std::vector<platform::IniEntry> seen = platform::ReadIniEntries(DataPath(kTrustFileName), "Certificates");
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(platform::ReadIniValue(DataPath(kTrustFileName), "Certificates",
                                   account.SmtpServer + ":" + std::to_string(server.port())),
            test::CertificateFingerprint(dir_ / "cert.pem"));
  VelnorSetTrustFile("");
}

// Addresses that differ only in characters a file name cannot hold share a message file name; sent side by side,
// each must still get its own message: with the workers' messages in memory, and in the mail folder (where a
// process's limit of open files leaves no room for them in memory).
TEST_F(SendWorker, AddressesSharingAMessageFileNameEachGetTheirOwnMessage) {
  for (const bool in_memory : {true, false}) {
    SCOPED_TRACE(in_memory ? "messages in memory" : "messages in the mail folder");
    SendSharingAddresses(in_memory);
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "mail")) << "every message file is deleted after its send";
  }
}

void SendWorker::SendSharingAddresses(bool in_memory) {
  test::MailServer server(dir_, in_memory ? "memory" : "folder");
  ASSERT_TRUE(server.port());
  AccountRecord account = MakeAccount(server.port());
  std::vector<std::string> rows;
  for (int i = 0; i < 24; ++i) {
    for (const char* separator : {"+", "-", "~", "&"}) {
      rows.push_back("p" + std::to_string(i) + separator + "x@example.test,N" + std::to_string(i) + separator + ",C");
    }
  }
  JobRecord job = MakeJob(account.AccountNo, MakeList(rows), 8);
  ASSERT_TRUE(SendToTheEnd(job.JobNo, in_memory));

  auto received = server.Received();
  ASSERT_EQ(received.size(), rows.size()) << [&] { std::string all; for (const auto& m : received) all += m.at("rcpt") + " "; return all; }();
  std::set<std::string> recipients;
  for (const auto& m : received) {
    const std::string& rcpt = m.at("rcpt");
    EXPECT_TRUE(recipients.insert(rcpt).second) << rcpt << " twice";
    EXPECT_NE(m.at("to").find("<" + rcpt + ">"), std::string::npos) << rcpt << " got " << m.at("to");
    const std::string name = "N" + rcpt.substr(1, rcpt.find('x') - 1);
    EXPECT_EQ(m.at("subject"), "Hello " + name) << rcpt;
  }
  ResultSummaryRecord summary;
  LoadResultSummary(job.JobNo, &summary);
  EXPECT_EQ(summary.Succeeded, static_cast<int>(rows.size()));
  EXPECT_EQ(summary.Failed, 0);
}

// Replaces what follows each occurrence of the prefix, up to the first of the stop characters, by "*".
void MaskAfter(std::string& text, std::string_view prefix, std::string_view stops) {
  for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
    const size_t from = at + prefix.size();
    text.replace(from, std::min(text.find_first_of(stops, from), text.size()) - from, "*");
  }
}

// What differs between two sends of the same job: the times, the messages' identifiers and multipart boundaries, and
// the server's queue numbers.
std::string Comparable(std::string text) {
  constexpr std::string_view kBoundary = "boundary=\"";
  std::vector<std::string> boundaries;
  for (size_t at = text.find(kBoundary); at != std::string::npos; at = text.find(kBoundary, at + 1)) {
    const size_t from = at + kBoundary.size();
    boundaries.push_back(text.substr(from, text.find('"', from) - from));
  }
  for (const std::string& name : boundaries) {
    for (size_t at; !name.empty() && (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), "*");
  }
  MaskAfter(text, "\r\nDate: ", "\r");
  MaskAfter(text, "\r\nMessage-ID: ", "\r");
  MaskAfter(text, "with Velnor;\r\n\t", "\r");
  MaskAfter(text, "queued as ", " \r\n)");
  MaskAfter(text, "SentTime=", "\r\n");
  return text;
}

// The same for a log, whose lines start with their time: "[yy-mm-dd hh:mm:ss] ".
std::string ComparableLog(std::string text) {
  MaskAfter(text, "\n[", "]");
  MaskAfter(text, "\xEF\xBB\xBF[", "]");
  return Comparable(std::move(text));
}

// A worker hands a body to the library as text where the library reads it the same as from its file: the messages
// that go out, the job's log and its report must be the same as when every body goes through a file in the mail
// folder (where a process's limit of open files leaves no room in memory). Bodies the files change are among them: a
// name that is no UTF-8, an HTML body that starts with a byte-order mark, an empty HTML body; and bodies the message
// does not show, which the library does not read from their files: an HTML body with a picture beside a text-only
// message, a text body the message's charset cannot hold beside an HTML-only one.
TEST_F(SendWorker, BodiesKeptInMemoryGoOutAsFromTheirFiles) {
  AccountRecord account = MakeAccount(server_.port());
  const std::vector<std::string> rows = {"ann@example.test,Ann,Oslo", "jose@example.test,Jos\xC3\xA9,\xEF\xBB\xBFRome",
                                         "cafe@example.test,Caf\xE9,Paris", "empty@example.test,Nobody,"};
  const std::string picture = dir_ / "picture.png";
  test::WriteFile(picture, "\x89PNG\r\n\x1A\n");
  struct Case {
    const char* what;
    int type;
    std::string html;
  };
  const Case cases[] = {
      {"text and HTML", kMailHtmlAndText, "(%City%)"},
      {"text only", kMailText, "(%City%)<img src=\"" + picture + "\">"},
      {"HTML only", kMailHtml, "(%City%)<p>(%Name%)</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JobRecord job = MakeJob(account.AccountNo, MakeList(rows), 1);
    JobMessageRecord message;
    ASSERT_EQ(LoadJobMessage(job.JobNo, &message), 1);
    message.MailType = c.type;
    message.Charset = "iso-8859-1";
    ASSERT_EQ(SaveJobMessage(message), 1);
    test::WriteFile(JobFilePath(job.JobNo, ".txt"), "(%Name%) of (%City%),\r\nthe news.\n\xE2\x82\xAC\r\n");
    test::WriteFile(JobFilePath(job.JobNo, ".htm"), c.html);
    struct Run {
      std::vector<std::string> messages;  // as received, in the order sent
      std::string log, report;
    };
    auto run = [&](bool in_memory) {
      Run result;
      ResetJob(job.JobNo);
      const int before = server_.MessageCount();
      EXPECT_TRUE(SendToTheEnd(job.JobNo, in_memory));
      EXPECT_EQ(FlushJobReport(job.JobNo, true), 1);
      for (int n = before + 1; n <= server_.MessageCount(); ++n) {
        result.messages.push_back(Comparable(test::ReadFile(dir_ / Numbered("received/%04d.eml", n))));
      }
      result.log = ComparableLog(test::ReadFile(JobFilePath(job.JobNo, ".log")));
      result.report = Comparable(test::ReadFile(JobFilePath(job.JobNo, ".rpt")));
      return result;
    };
    const Run memory = run(true);
    ASSERT_EQ(memory.messages.size(), rows.size());
    EXPECT_NE(memory.messages[0].find("Content-Type: text/"), std::string::npos) << memory.messages[0];
    const Run files = run(false);
    ASSERT_EQ(files.messages.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(memory.messages[i], files.messages[i]) << rows[i];
    EXPECT_EQ(memory.log, files.log);
    EXPECT_NE(memory.log.find("Sent OK => empty@example.test"), std::string::npos) << memory.log;
    EXPECT_EQ(memory.report, files.report);
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "mail"));
  }
}

TEST_F(SendWorker, AJobWhoseRecipientsCannotBeReadIsPausedNotFinished) {
  AccountRecord account = MakeAccount(server_.port());
  JobRecord job = MakeJob(account.AccountNo, MakeList({"a@example.test,A,"}), 2);
  std::filesystem::remove(dir_ / "recipients.csv");
  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  ASSERT_TRUE(JobEnded(job.JobNo, kJobPaused));
  auto messages = WindowMessages();
  EXPECT_EQ(messages, (std::vector<std::string>{"8062:1", "800B:0"}));
}

// A report built before list entries naming several addresses were skipped may hold one: it would go to all of them
// together, be stored under none, and go out again on every run.
TEST_F(SendWorker, AnOldEntryListingSeveralAddressesIsNeverSent) {
  AccountRecord account = MakeAccount(server_.port());
  JobRecord job = MakeJob(account.AccountNo, MakeList({"ok@example.test,Ok,"}), 2);
  ASSERT_EQ(PrepareJobRun(job.JobNo, nullptr), 1);
  ASSERT_EQ(FlushJobReport(job.JobNo, true), 1);
  const std::string report = JobFilePath(job.JobNo, ".rpt");
  for (const char* entry : {"x@a.test;y@b.test", "c@a.test, d@b.test"}) {
    ASSERT_EQ(WriteIniString("ResultList", entry, "1", report), 1);
    ASSERT_EQ(WriteIniString(entry, "SentResult", "0", report), 1);
    ASSERT_EQ(WriteIniString(entry, "RetryLeft", "1", report), 1);
  }
  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(StartJob(job.JobNo), 1);
    ASSERT_TRUE(JobEnded(job.JobNo, kJobFinished));
  }
  EXPECT_EQ(server_.CountByRecipient(), (std::map<std::string, int>{{"ok@example.test", 1}}));
  for (const char* entry : {"x@a.test;y@b.test", "c@a.test, d@b.test"}) {
    ReportRecord record = Result(job.JobNo, entry);
    EXPECT_EQ(record.SentResult, kResultFailed) << entry;
    EXPECT_EQ(record.SentError, "Invalid email address") << entry;
  }
}

TEST_F(SendWorker, CheckResultBeforeSendDecidesFromTheEntry) {
  AccountRecord account = MakeAccount(server_.port(), 3, 5);
  JobRecord job = MakeJob(account.AccountNo, MakeList({"a@example.test,A,"}), 1);
  ASSERT_EQ(PrepareJobRun(job.JobNo, nullptr), 1);
  const std::string now = NowText();
  const std::string ten_minutes_ago = TimeText(std::time(nullptr) - 600);
  const struct {
    int result;
    int retry_left;
    std::string time;
    int send;
    int stored_result;
  } cases[] = {
      {kResultPending, 4, "", 1, kResultPending},
      {kResultSent, 3, now, 0, kResultSent},
      {kResultFailed, 0, now, 0, kResultFailed},
      {kResultRetry, 0, now, 0, kResultFailed},             // no attempt left: made final
      {kResultRetry, 2, now, 0, kResultRetry},              // too early for the next attempt
      {kResultRetry, 2, ten_minutes_ago, 1, kResultRetry},  // due
      {7, 1, "", 1, 7},  // not a result: sent, or the job could never finish
  };
  for (const auto& c : cases) {
    SaveResult(ReportRecord{job.JobNo, "a@example.test", c.result, c.retry_left, c.time, "x"});
    ReportRecord record;
    EXPECT_EQ(CheckResultBeforeSend("a@example.test", record, job.JobNo), c.send) << c.result << " " << c.time;
    EXPECT_EQ(CheckResultBeforeSend("a@example.test", record, job.JobNo, &account), c.send) << c.result;
    // Read with the entry's columns in the same hold: the same decision and the entry personalisation reads.
    RecipientEntry recipient;
    EXPECT_EQ(CheckResultBeforeSend("a@example.test", record, job.JobNo, &account, &recipient), c.send) << c.result;
    const RecipientEntry read = ReadRecipientEntry(job.JobNo, "a@example.test");
    EXPECT_EQ(recipient.address, "a@example.test");
    EXPECT_EQ(recipient.name, "A");
    EXPECT_EQ(recipient.columns, read.columns);
    EXPECT_FALSE(recipient.columns.empty());
    EXPECT_EQ(Result(job.JobNo, "a@example.test").SentResult, c.stored_result) << c.result;
  }
  ReportRecord record;
  EXPECT_EQ(CheckResultBeforeSend("stranger@example.test", record, job.JobNo), 0);
  EXPECT_EQ(record.SentResult, kResultFailed);
  EXPECT_EQ(record.SentError, "result record not existed");
  EXPECT_EQ(LoadResult(job.JobNo, nullptr, "stranger@example.test"), 0) << "nothing written for it";
}

}  // namespace
}  // namespace torvane
