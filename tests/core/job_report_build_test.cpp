// Preparing a job's report: the full build from a list and a subscribe mailbox, new addresses only, the resend of
// failed entries, the tally, and the exclusion rules in their order.
#include "torvane/core/report/job_report.h"

#include "tests/core/job_fixture.h"
#include "torvane/core/recipients/delimited_reader.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/core/text/address.h"
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {
namespace {

// Adds mailboxes to the job fixture. ClassifyRetrievedMessage files a message by the keywords set
// here, whatever their case and whether or not more words follow: "subscribe me" is filed as a
// subscription.
class JobReportBuild : public test::JobFixture {
 protected:
  // The returned number is what ClassifyRetrievedMessage takes to file a message; a job refers to
  // the same mailbox by its name instead.
  int MakeMailbox(std::string_view name) {
    Pop3MailboxRecord mailbox;
    mailbox.Pop3Mailbox = name;
    mailbox.Subscribe = "SUBSCRIBE";
    mailbox.Unsubscribe = "UNSUBSCRIBE";
    SavePop3Mailbox(mailbox);
    return mailbox.Pop3No;
  }
};

constexpr const char* kList =
    "Email,Name,City\r\n"
    "ann@x.org,Ann,Oslo\r\n"
    "\"\"\"Bob B\"\" <bob@x.org>\",Bob,Rome\r\n"
    "noatsign,Nobody,Paris\r\n"
    "ANN@x.org,Ann again,Oslo\r\n"
    "cy@blocked.org,Cy,Bern\r\n";

TEST_F(JobReportBuild, AFullBuildWritesTheReportKeyByKey) {
  ASSERT_EQ(AddGlobalExclude("blocked.org", "memo"), 1);
  const int job_no = MakeJob(MakeTextList(kList), 1);
  SaveResultSummary({job_no, 9, 9, 9, 9, 9, 9});  // a report of an earlier run goes
  // Build flag 0 makes the run build the report anew; with flag 1, as the first run leaves it, the
  // second run below keeps the report.
  SetJob(job_no, kJobSending, kJobSendAll, 0);

  ASSERT_NE(PrepareJobRun(job_no, nullptr), 0);
  const std::string n = std::to_string(job_no);
  EXPECT_EQ(ReportText(job_no),
            "[ResultSummary]\r\nJobNo=" + n +
                "\r\nTotalAll=4\r\nTotalValid=2\r\nTotalDuplicate=0\r\nTotalSkipped=2\r\nSucceeded=0\r\nFailed=0\r\n"
                "[ResultList]\r\nann@x.org=1\r\nbob@x.org=1\r\n"
                "[ann@x.org]\r\nRcptTo=ann@x.org\r\nSentResult=0\r\nRetryLeft=2\r\nSentTime=\r\nSentError=\r\n"
                "RcptToAddr=ann@x.org\r\nRcptToName=Ann\r\n"
                "[ann@x.org*Fields]\r\nEmail=ann@x.org\r\nName=Ann\r\nCity=Oslo\r\n"
                "[bob@x.org]\r\nRcptTo=bob@x.org\r\nSentResult=0\r\nRetryLeft=2\r\nSentTime=\r\nSentError=\r\n"
                "RcptToAddr=\"Bob B\" <bob@x.org>\r\nRcptToName=Bob\r\n"
                "[bob@x.org*Fields]\r\nEmail=\"Bob B\" <bob@x.org>\r\nName=Bob\r\nCity=Rome\r\n"
                "[ResultSkipped]\r\nnoatsign=Invalid email address\r\n"
                "cy@blocked.org=Global Exclude List: blocked.org\r\n");
  JobRecord job = Job(job_no);
  EXPECT_EQ(job.BuildFlag, 1);
  EXPECT_EQ(job.Status, kJobSending) << "the run's status stays";

  // A second run of the paused job keeps the report as it is.
  SaveResult({job_no, "ann@x.org", kResultSent, 1, "2026-01-01 00:00:00", "250 OK"});
  const std::string before = ReportText(job_no);
  ASSERT_NE(PrepareJobRun(job_no, nullptr), 0);
  EXPECT_EQ(ReportText(job_no), before);
}

// Skipped records are named by their text as read; texts that an ini key cannot hold must neither break the report
// nor be counted again by the next build.
TEST_F(JobReportBuild, SkippedTextsThatNoKeyCanHoldKeepTheReportWhole) {
  ASSERT_EQ(AddGlobalExclude("blocked.org", "memo"), 1);
  // The first three records hold characters with a meaning in an ini file and have no at sign, so
  // they are skipped as invalid. The first would even read as the heading of the totals if it were
  // written as it stands. The fourth is a proper address with "=" in its display name, skipped by
  // the global exclude list. One of five is left as valid.
  const int job_no = MakeJob(MakeTextList("Email,Name\r\n"
                                          "[ResultSummary],A\r\n"
                                          "x=y,B\r\n"
                                          ";note,C\r\n"
                                          "\"\"\"A=B\"\" <ab@blocked.org>\",D\r\n"
                                          "ok@x.org,E\r\n"));
  SetJob(job_no, kJobSending, kJobSendAll, 0);
  ASSERT_NE(PrepareJobRun(job_no, nullptr), 0);
  // The first pass checks the full build, the second checks what the new-addresses build at the
  // end of the first pass left. Equal counts in both show that the skipped texts were recognised
  // and not taken for new records.
  for (int build = 0; build < 2; ++build) {
    ResultSummaryRecord totals = Totals(job_no);
    EXPECT_EQ(totals.TotalAll, 5) << build;
    EXPECT_EQ(totals.TotalValid, 1) << build;
    EXPECT_EQ(totals.TotalSkipped, 4) << build;
    std::vector<std::string> skipped;
    EXPECT_EQ(ListResultAddresses(&skipped, job_no, kSkippedAddresses), 4) << testing::PrintToString(skipped);
    std::vector<std::string> entered;
    EXPECT_EQ(ListResultAddresses(&entered, job_no, kReportAddresses), 1) << testing::PrintToString(entered);
    // A skipped record is looked up by the same text that the list held, whatever form it is
    // stored in.
    for (const char* text : {"[ResultSummary]", "x=y", ";note", "\"A=B\" <ab@blocked.org>"}) {
      ReportRecord record;
      ASSERT_EQ(LoadResult(job_no, &record, text), 1) << text;
      EXPECT_EQ(record.SentResult, kResultSkippedInMemory) << text;
    }
    // The next build adds only what is new: here nothing.
    SetJob(job_no, kJobSending, kJobSendNewOnly, 0);
    ASSERT_EQ(PrepareJobRun(job_no, nullptr), 1);
  }
}

TEST_F(JobReportBuild, NewAddressesOnlyAddToTheReport) {
  // MakeTextList numbers its files from 1 within a test, so this is the file that the next line
  // creates. The path must stay in step with that naming, or the rewrite below would not reach the
  // job's list.
  const std::string list_path = dir_ / "list1.csv";
  const int job_no = MakeJob(MakeTextList("Email,Name\na@x.org,A\nb@x.org,B\n"));
  ASSERT_NE(PrepareJobRun(job_no, nullptr), 0);
  // Marks one entry of the first build as sent; a rebuild from scratch would turn it back to
  // pending.
  SaveResult({job_no, "a@x.org", kResultSent, 0, "t", "250 OK"});
  test::WriteFile(list_path, "Email,Name\na@x.org,A\nb@x.org,B\nc@x.org,C\n");
  SetJob(job_no, kJobSending, kJobSendNewOnly, 0);
  ASSERT_EQ(PrepareJobRun(job_no, nullptr), 1);
  ResultSummaryRecord totals = Totals(job_no);
  EXPECT_EQ(totals.TotalAll, 3);
  EXPECT_EQ(totals.TotalValid, 3);
  ReportRecord record;
  ASSERT_EQ(LoadResult(job_no, &record, "a@x.org"), 1);
  EXPECT_EQ(record.SentResult, kResultSent) << "entries of the earlier run stay";
  ASSERT_EQ(LoadResult(job_no, &record, "c@x.org"), 1);
  EXPECT_EQ(record.SentResult, kResultPending);
  EXPECT_EQ(record.RetryLeft, 1) << "RetryTimes 0: one attempt";
  std::vector<std::string> addresses;
  ListResultAddresses(&addresses, job_no, kReportAddresses);
  EXPECT_EQ(addresses, (std::vector<std::string>{"a@x.org", "b@x.org", "c@x.org"}));
}

// A subscriber's entry takes its name from the sender's display name and is empty where the sender
// is a bare address. RcptToAddr is the bare address here, unlike an entry from a list, which keeps
// the text as the list gave it.
TEST_F(JobReportBuild, SubscribedAddressesFollowTheList) {
  const int mailbox = MakeMailbox("lists@x.org");
  // The name the report takes from each subscriber's entry.
  const struct {
    const char* sender;
    const char* subject;
    std::optional<std::string_view> date;
    const char* name;
  } subscribers[] = {
      {"\"Dee D\" <dee@x.org>", "subscribe me", "2026-01-01 10:00:00", "Dee D"},
      {"short@x.org", "Subscribe", std::nullopt, ""},  // the subject alone
      {"long@x.org", "Subscribe to the [monthly] letter", std::nullopt, ""},
      {"Ed Nodate <ed@x.org>", "subscribe please", "", "Ed Nodate"},  // a message without a Date field
  };
  // The subscription is filed whether the date is given, empty or absent, so a missing date must
  // not cost a subscriber.
  for (const auto& s : subscribers) {
    ASSERT_EQ(ClassifyRetrievedMessage(mailbox, s.subject, s.sender, s.date), kFiledSubscribe);
  }
  // This address is on the list as well. The build reads the list before the mailbox, so the entry
  // keeps the list's name "A" and the subscription adds no second one.
  ASSERT_EQ(ClassifyRetrievedMessage(mailbox, "Subscribe", "a@x.org", "2026-01-01 10:00:00"), kFiledSubscribe);
  const int job_no = MakeJob(MakeTextList("Email,Name\na@x.org,A\n"));
  JobRecord job = Job(job_no);
  // The name is stored in capitals although the mailbox was saved in small letters: the build
  // finds a mailbox without regard to case.
  job.SubscribeMailbox = "LISTS@X.ORG";
  SaveJob(job);
  const ResultSummaryRecord before = Totals(job_no);  // the new job's report holds the list's count
  // Calls the build itself, without PrepareJobRun around it, so its counts come on top of the
  // totals already in the report. That is why the checks below compare with the totals read just
  // before.
  ASSERT_EQ(BuildJobReport(job_no, nullptr), 1);
  for (const auto& s : subscribers) {
    const std::string address = NormalizeAddress(s.sender);
    EXPECT_EQ(ReadReportValue(job_no, address, "RcptToAddr"), address);
    EXPECT_EQ(ReadReportValue(job_no, address, "RcptToName"), s.name) << s.sender;
  }
  EXPECT_EQ(ReadReportValue(job_no, "a@x.org", "RcptToName"), "A") << "the list's entry came first";
  ResultSummaryRecord totals = Totals(job_no);
  EXPECT_EQ(totals.TotalAll, before.TotalAll + 5);
  EXPECT_EQ(totals.TotalValid, before.TotalValid + 5);
}

TEST_F(JobReportBuild, AStoppedBuildSavesWhatItHas) {
  const int job_no = MakeJob(MakeTextList("Email,Name\na@x.org,A\nb@x.org,B\n"));
  SetJob(job_no, kJobSending, kJobSendAll, 0);
  // A slot of 0 tells the build that its run is stopping; the value 2 set further down lets it go
  // on.
  std::atomic<int> slot{0};
  EXPECT_EQ(PrepareJobRun(job_no, &slot), 0);
  // The flag stays 0 after a stopped build, so the next run builds again and does not take the
  // partial report for a finished one.
  EXPECT_EQ(Job(job_no).BuildFlag, 0);
  EXPECT_EQ(Totals(job_no).TotalAll, 0) << "totals saved";
  slot = 2;
  EXPECT_NE(PrepareJobRun(job_no, &slot), 0);
  // The second build counts from zero: two records give 2, with nothing carried over from the
  // stopped one.
  EXPECT_EQ(Totals(job_no).TotalAll, 2);
}

TEST_F(JobReportBuild, ResendTurnsFailedEntriesPending) {
  // The list has no name column, so the name field is left empty. The account allows 2 retries,
  // which makes the single attempt after the reset below stand out.
  const int job_no = MakeJob(MakeTextList("Email\na@x.org\nb@x.org\nc@x.org\n", "Email", ""), 2);
  ASSERT_NE(PrepareJobRun(job_no, nullptr), 0);
  SaveResult({job_no, "a@x.org", kResultSent, 2, "t", "250 OK"});
  SaveResult({job_no, "b@x.org", kResultFailed, 0, "t", "550 no"});
  SaveResult({job_no, "c@x.org", kResultFailed, 0, "t", "550 no"});
  // Returns true because no address has an attempt left to make. It also writes Failed=2 to the
  // totals, which the resend then has to bring back to 0.
  EXPECT_TRUE(TallyJobResults(job_no, nullptr, nullptr));
  ASSERT_EQ(Totals(job_no).Failed, 2);
  SetJob(job_no, kJobSending, kJobSendFailedOnly, 0);
  ASSERT_EQ(PrepareJobRun(job_no, nullptr), 1);
  EXPECT_EQ(Totals(job_no).Failed, 0);
  struct Case {
    const char* address;
    ReportRecord expected;
  };
  // The failed entries come back with exactly one attempt, not the 2 + 1 of a full build, and lose
  // their old time and error. The sent entry is left untouched, including its unused attempts.
  const Case cases[] = {
      {"a@x.org", {job_no, "a@x.org", kResultSent, 2, "t", "250 OK"}},
      {"b@x.org", {job_no, "b@x.org", kResultPending, 1, "", ""}},
      {"c@x.org", {job_no, "c@x.org", kResultPending, 1, "", ""}},
  };
  for (const Case& c : cases) {
    ReportRecord record;
    ASSERT_EQ(LoadResult(job_no, &record, c.address), 1);
    EXPECT_EQ(record.SentResult, c.expected.SentResult) << c.address;
    EXPECT_EQ(record.RetryLeft, c.expected.RetryLeft) << c.address;
    EXPECT_EQ(record.SentTime, c.expected.SentTime) << c.address;
    EXPECT_EQ(record.SentError, c.expected.SentError) << c.address;
  }
  EXPECT_EQ(ResetFailedResults(job_no + 100, nullptr), 0) << "no report";
}

TEST_F(JobReportBuild, TallyCountsFinalResults) {
  const int job_no = MakeJob(MakeTextList("Email\na@x.org\n", "Email", ""));
  // Six listed addresses, one for each state the tally has to tell apart: sent, failed, pending
  // with an attempt left, to be retried, pending with none left, and listed without a section. The
  // stored Succeeded=7 matches none of this, so it shows whether a tally has written its counts.
  test::WriteFile(JobFilePath(job_no, ".rpt"),
                  "[ResultSummary]\r\nSucceeded=7\r\n[ResultList]\r\ns@x.org=1\r\nf@x.org=1\r\np@x.org=1\r\n"
                  "r@x.org=1\r\nz@x.org=1\r\nnone@x.org=1\r\n"
                  "[s@x.org]\r\nSentResult=1\r\n[f@x.org]\r\nSentResult=-2\r\n"
                  "[p@x.org]\r\nSentResult=0\r\nRetryLeft=1\r\n[r@x.org]\r\nSentResult=-1\r\nRetryLeft=2\r\n"
                  "[z@x.org]\r\nSentResult=0\r\nRetryLeft=0\r\n");
  FlushJobReport(job_no, true);  // drop what the job's save held
  AddressList pending = {"old"};
  std::atomic<int> stopping{0};
  EXPECT_FALSE(TallyJobResults(job_no, &pending, &stopping));
  EXPECT_EQ(Totals(job_no).Succeeded, 7) << "a stopped tally writes nothing";
  // What a stopped tally leaves in the list is not part of the test, so the next tally starts with
  // an empty one.
  pending.clear();
  EXPECT_FALSE(TallyJobResults(job_no, &pending, nullptr));
  // A section without keys reads as pending with no attempts left: final.
  EXPECT_EQ(pending, (AddressList{"p@x.org", "r@x.org"}));
  ResultSummaryRecord totals = Totals(job_no);
  EXPECT_EQ(totals.Succeeded, 1);
  EXPECT_EQ(totals.Failed, 3);
  SaveResult({job_no, "p@x.org", kResultSent, 0, "t", ""});
  SaveResult({job_no, "r@x.org", kResultFailed, 0, "t", ""});
  EXPECT_TRUE(TallyJobResults(job_no, nullptr, nullptr));
}

// The run's pending addresses and final counts come from PrepareJobRun: for a report built anew from the build itself,
// otherwise from a tally. Either way they are what a tally of the prepared report finds.
TEST_F(JobReportBuild, PreparedPendingAddressesAreWhatATallyFinds) {
  const int mailbox = MakeMailbox("lists@x.org");
  ASSERT_EQ(ClassifyRetrievedMessage(mailbox, "Subscribe", "Sub <sub@x.org>", "2026-01-01 10:00:00"),
            kFiledSubscribe);
  ASSERT_EQ(ClassifyRetrievedMessage(mailbox, "Subscribe", "b@x.org", "2026-01-01 10:00:00"), kFiledSubscribe);
  struct Case {
    const char* name;
    int job_type;
    int build_flag;
    AddressList pending;
  };
  const Case cases[] = {
      {"built anew", kJobSendAll, 0, {"a@x.org", "b@x.org", "c@x.org", "d@x.org", "sub@x.org"}},
      {"new addresses added", kJobSendNewOnly, 0, {"e@x.org"}},
      {"failed entries reset", kJobSendFailedOnly, 0, {"b@x.org", "d@x.org"}},
      {"a paused job", kJobSendAll, 1, {"d@x.org"}},
  };
  for (const Case& c : cases) {
    // A first run sent to a, failed for good on b and c (c counted final only by a tally: no attempt left).
    const int list_no = MakeTextList("Email,Name\na@x.org,A\nb@x.org,B\nb@x.org,B again\nc@x.org,C\nbad,Bad\n"
                                     "d@x.org,D\n");
    const int job_no = MakeJob(list_no, 1);
    JobRecord job = Job(job_no);
    job.SubscribeMailbox = "lists@x.org";
    SaveJob(job);
    // The first case is to find no earlier run, so it skips this part and builds from the list as
    // first written.
    if (c.job_type != kJobSendAll || c.build_flag) {
      ASSERT_EQ(PrepareJobRun(job_no, nullptr), 1) << c.name;
      SaveResult({job_no, "a@x.org", kResultSent, 1, "t", "250 OK"});
      SaveResult({job_no, "b@x.org", kResultFailed, 0, "t", "550 no"});
      SaveResult({job_no, "c@x.org", kResultPending, 0, "t", "421 later"});
      SaveResult({job_no, "sub@x.org", kResultSent, 1, "t", "250 OK"});
      // The list's path is read from its stored settings because the file name changes with each
      // case.
      RecipientsListRecord list;
      ASSERT_EQ(LoadRecipientsList(list_no, &list), 1);
      test::WriteFile(list.TargetFile, "Email,Name\na@x.org,A\nb@x.org,B\nc@x.org,C\nd@x.org,D\ne@x.org,E\n");
      if (c.job_type == kJobSendNewOnly) SaveResult({job_no, "d@x.org", kResultSent, 1, "t", "250 OK"});
    }
    SetJob(job_no, kJobSending, c.job_type, c.build_flag);
    AddressList pending = {"left over"};
    ASSERT_EQ(PrepareJobRun(job_no, nullptr, &pending), 1) << c.name;
    EXPECT_EQ(pending, c.pending) << c.name;
    // Must be read before the tally below, which writes its own counts over those that
    // PrepareJobRun stored.
    const ResultSummaryRecord prepared = Totals(job_no);
    AddressList tallied;
    TallyJobResults(job_no, &tallied, nullptr);
    EXPECT_EQ(tallied, pending) << c.name;
    const ResultSummaryRecord totals = Totals(job_no);
    EXPECT_EQ(prepared.Succeeded, totals.Succeeded) << c.name;
    EXPECT_EQ(prepared.Failed, totals.Failed) << c.name;
  }
}

// The build reserves room from an estimate of the list's lines taken from a few samples of the file. Lines whose
// lengths differ where the samples fall and between them put it far off, either way; the report is whole all the same.
TEST_F(JobReportBuild, AListThatMisleadsTheEstimateBuildsWhole) {
  // Regions of lines alternate, the three samples each falling in the middle of one of the first kind.
  auto lines = [](const std::string& prefix, int count, size_t name_length) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += prefix + std::to_string(i) + "@x.org," + std::string(name_length, 'n') + "\n";
    }
    return text;
  };
  struct Case {
    const char* name;
    size_t sampled_name, other_name;  // lengths of the names where the samples fall and elsewhere
    int sampled, other;               // the lines of each such region
  };
  // In the first case a sampled line takes about 4000 bytes while most lines are under 20, so far
  // too few lines are expected. In the second the samples see short lines and 24 names of 200000
  // bytes swell the file, so far too many are. The real counts are 3 * 25 + 2 * 12000 = 24075 and
  // 3 * 8000 + 2 * 12 = 24024.
  const Case cases[] = {
      {"long lines sampled, many short ones between", 4000, 1, 25, 12000},
      {"short lines sampled, a few very long ones between", 1, 200000, 8000, 12},
  };
  for (const Case& c : cases) {
    std::string list = "Email,Name\n";
    std::vector<std::string> expected;
    int region = 0;
    // The region number goes into the prefix, giving s0-, o1-, s2-, o3- and s4-. Without it the
    // regions of one kind would repeat their addresses, and the build drops repeats.
    for (const char* kind : {"s", "o", "s", "o", "s"}) {
      const bool sampled = kind[0] == 's';
      const std::string prefix = kind + std::to_string(region++) + "-";
      list += lines(prefix, sampled ? c.sampled : c.other, sampled ? c.sampled_name : c.other_name);
      for (int i = 0; i < (sampled ? c.sampled : c.other); ++i) expected.push_back(prefix + std::to_string(i) + "@x.org");
    }
    const int list_no = MakeTextList(list);
    RecipientsListRecord settings;
    ASSERT_EQ(LoadRecipientsList(list_no, &settings), 1);
    const double estimate = EstimateTextLines(settings.TargetFile, 1);
    // Guards the test itself: unless the estimate is off by more than a factor of five, the build
    // below would not be put to the case meant here.
    EXPECT_TRUE(estimate > 5.0 * expected.size() || estimate * 5 < expected.size())
        << c.name << ": the estimate " << estimate << " should be far from " << expected.size();

    const int job_no = MakeJob(list_no, 1);
    SetJob(job_no, kJobSending, kJobSendAll, 0);
    AddressList pending;
    ASSERT_EQ(PrepareJobRun(job_no, nullptr, &pending), 1) << c.name;
    // The sizes must agree before the loop indexes both lists. Comparing one by one makes a
    // failure name a single address and not print some 24000.
    ASSERT_EQ(pending.size(), expected.size()) << c.name;
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(pending[i], expected[i]) << c.name;
    EXPECT_EQ(Totals(job_no).TotalValid, static_cast<int>(expected.size())) << c.name;
    // Read back from the disk, the report holds every entry.
    ASSERT_EQ(FlushJobReport(job_no, true), 1);
    std::vector<std::string> listed;
    ASSERT_EQ(ListResultAddresses(&listed, job_no, kReportAddresses), static_cast<int>(expected.size()));
    EXPECT_EQ(listed, expected) << c.name;
    // The last address of the list shows that the file is complete to its end; one retry plus the
    // first attempt gives 2.
    ReportRecord last;
    ASSERT_EQ(LoadResult(job_no, &last, expected.back()), 1) << c.name;
    EXPECT_EQ(last.RetryLeft, 2) << c.name;
  }
}

TEST_F(JobReportBuild, ExclusionRulesApplyInOrder) {
  // The three forms an entry can take: a bare domain, a domain behind an at sign, and a whole
  // address. They match without regard to case.
  AddGlobalExclude("blocked.org", "memo");
  AddGlobalExclude("@other.org", "memo");
  AddGlobalExclude("Person@Listed.org", "memo");
  const int mailbox = MakeMailbox("lists@x.org");
  ClassifyRetrievedMessage(mailbox, "unsubscribe", "unsub@x.org", "2026-01-01 10:00:00");
  // This address falls under two rules. The expected reason names the global list, which fixes
  // that rule ahead of the unsubscribe mailbox.
  ClassifyRetrievedMessage(mailbox, "unsubscribe", "both@blocked.org", "2026-01-01 10:00:00");
  const std::string exclude_file = dir_ / "exclude.txt";
  platform::WriteTextFile(1, false, exclude_file, "filed@x.org\r\nperson@listed.org\r\n");  // UTF-16
  const int job_no = MakeJob(MakeTextList("Email\na@x.org\n", "Email", ""));
  JobRecord job = Job(job_no);
  job.UnsubscribeMailbox = "Lists@x.org";
  // The missing file stands first on purpose: it excludes nobody and must not keep the file after
  // it from being read.
  job.ExcludeList = {dir_ / "missing.txt", exclude_file};
  SaveJob(job);

  struct Case {
    std::string address;
    int job;
    int excluded;
    std::string reason;
  };
  // The form of the address is tested before the job is looked up: for the unknown job 999 a bad
  // address is still called invalid, and a good one is refused for want of the job. "@x.org" takes
  // 6 bytes, so 248 letters before it make the longest address that passes, and 249 are one too
  // many. A global exclusion is reported with the spelling of the address checked, not that of the
  // stored entry.
  const Case cases[] = {
      {"", job_no, 1, "Invalid email address"},
      {"no-at-sign", job_no, 1, "Invalid email address"},
      // One entry, one mailbox.
      {"a@x.org;b@y.org", job_no, 1, "Invalid email address"},
      {"c@x.org, d@y.org", job_no, 1, "Invalid email address"},
      {"\"Ann\" <a@x.org>, b@y.org", job_no, 1, "Invalid email address"},
      {"semi;colon@x.org", job_no, 1, "Invalid email address"},
      {"two@at@x.org", job_no, 1, "Invalid email address"},
      // SMTP carries 254 bytes of address.
      {std::string(254 - 6, 'l') + "@x.org", job_no, 0, ""},
      {std::string(255 - 6, 'l') + "@x.org", job_no, 1, "Invalid email address"},
      {"\"Long\" <" + std::string(256 - 6, 'l') + "@x.org>", job_no, 1, "Invalid email address"},
      {"\"Smith; Ann\" <ann@x.org>", job_no, 0, ""},
      {"a=b@x.org", job_no, 0, ""},  // stored under a key that stands for it
      {"no-at-sign", 999, 1, "Invalid email address"},
      {"ok@x.org", 999, 1, "Job is not existed"},
      {"x@BLOCKED.org", job_no, 1, "Global Exclude List: BLOCKED.org"},
      {"both@blocked.org", job_no, 1, "Global Exclude List: blocked.org"},
      {"y@other.org", job_no, 1, "Global Exclude List: other.org"},
      {"\"P\" <person@listed.ORG>", job_no, 1, "Global Exclude List: person@listed.ORG"},
      {"unsub@x.org", job_no, 1, "Unsubscribed email address"},
      {"\"U\" <UNSUB@x.org>", job_no, 1, "Unsubscribed email address"},
      {"filed@x.org", job_no, 1, "Job excluded file: " + exclude_file},
      {"led@x.org", job_no, 1, "Job excluded file: " + exclude_file},  // a substring of the file's text
      {"Filed@x.org", job_no, 0, ""},                                   // case counts in the files
      {"ok@x.org", job_no, 0, ""},
  };
  for (const Case& c : cases) {
    // An allowed address must come back with an empty reason, so old text is put there first to
    // show that it is cleared.
    std::string reason = "left over";
    EXPECT_EQ(CheckExcluded(c.address, c.job, &reason), c.excluded) << c.address;
    EXPECT_EQ(reason, c.reason) << c.address;
  }
  // The lookup ignores case; an empty or unknown name gives 0, which therefore stands for no
  // mailbox.
  EXPECT_EQ(FindPop3MailboxNo("LISTS@X.ORG"), mailbox);
  EXPECT_EQ(FindPop3MailboxNo(""), 0);
  EXPECT_EQ(FindPop3MailboxNo("other@x.org"), 0);
}

}  // namespace
}  // namespace torvane
