// Single entries, address lists and totals of a job's report, read and written through the copy in memory and
// checked in the file itself after a flush.
#include "torvane/core/report/job_report.h"

#include "tests/support/native_path.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/report_journal.h"
#include "torvane/core/report/report_names.h"
#include "torvane/core/report/report_store.h"
#include "torvane/core/store/data_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace torvane {
namespace {

// The report's file name is this number filled up to ten digits. Job 8 is used throughout as the
// job that has no report.
constexpr int kJob = 7;

class JobReportIo : public testing::Test {
 protected:
  void SetUp() override {
    SetDataFolder(dir_.path().string());
    ASSERT_EQ(PrepareDataSubFolders(), 1);
  }
  // Reports are written out and let go while the data folder is still set, so that no copy in
  // memory outlives the temporary folder its file lies in.
  void TearDown() override {
    FlushAllJobReports(true);
    SetDataFolder("");
  }
  // As the core names it, which is how the reports in memory are known.
  std::string ReportFile() const { return test::NativePath(dir_ / "jobs/0000000007.rpt"); }
  void WriteReport(std::string_view text) { test::WriteFile(ReportFile(), text); }
  // Also releases the copy in memory, so whatever a test reads next comes from the file.
  std::string FlushedReport() {
    EXPECT_EQ(FlushJobReport(kJob, true), 1);
    return test::ReadFile(ReportFile());
  }

  test::TempDir dir_{"job_report_io"};
};

const char* const kReport =
    "[ResultSummary]\r\nJobNo=7\r\nTotalAll=4\r\nTotalValid=2\r\nTotalSkipped=1\r\nFailed=1\r\n"
    "[ResultList]\r\nann@x.org=1\r\nbob@x.org=1\r\nzero@x.org=0\r\n"
    "[ann@x.org]\r\nRcptTo=ann@x.org\r\nSentResult=-1\r\nRetryLeft=2\r\nSentTime=2026-01-02 03:04:05\r\n"
    "SentError=550 no such user\r\nRcptToAddr=\"Ann\" <ann@x.org>\r\nRcptToName=Ann\r\n"
    "[bob@x.org]\r\nRcptTo=bob@x.org\r\n"
    "[ResultSkipped]\r\nnot an address=Invalid email address\r\n";

TEST_F(JobReportIo, LoadResultFindsEntriesAndSkips) {
  struct Case {
    const char* address;
    int found;
    ReportRecord expected;
  };
  // Entries are found by the bare address without regard to case or display name, but RcptTo in
  // the record is the text the caller asked with. The record is filled in even when nothing is
  // found, with the result pending and no attempts left.
  const Case cases[] = {
      {"ann@x.org", 1, {kJob, "ann@x.org", kResultRetry, 2, "2026-01-02 03:04:05", "550 no such user"}},
      {"\"Ann Smith\" <ANN@X.ORG>", 1,
       {kJob, "\"Ann Smith\" <ANN@X.ORG>", kResultRetry, 2, "2026-01-02 03:04:05", "550 no such user"}},
      {"bob@x.org", 1, {kJob, "bob@x.org", kResultPending, 0, "", ""}},  // missing keys read as their defaults
      {"not an address", 1, {kJob, "not an address", kResultSkippedInMemory, 0, "", "Invalid email address"}},
      {"zero@x.org", 0, {kJob, "zero@x.org", kResultPending, 0, "", ""}},  // a count of 0 is no entry
      {"new@x.org", 0, {kJob, "new@x.org", kResultPending, 0, "", ""}},
  };
  WriteReport(kReport);
  for (const Case& c : cases) {
    ReportRecord record;
    EXPECT_EQ(LoadResult(kJob, &record, c.address), c.found) << c.address;
    EXPECT_EQ(record.JobNo, c.expected.JobNo);
    EXPECT_EQ(record.RcptTo, c.expected.RcptTo);
    EXPECT_EQ(record.SentResult, c.expected.SentResult) << c.address;
    EXPECT_EQ(record.RetryLeft, c.expected.RetryLeft) << c.address;
    EXPECT_EQ(record.SentTime, c.expected.SentTime) << c.address;
    EXPECT_EQ(record.SentError, c.expected.SentError) << c.address;
    // A null record asks just whether there is an entry; the answer is the same as with a record.
    EXPECT_EQ(LoadResult(kJob, nullptr, c.address), c.found) << c.address;
  }
  ReportRecord record;
  EXPECT_EQ(LoadResult(8, &record, "ann@x.org"), 0) << "no report file";
}

TEST_F(JobReportIo, SaveResultWritesListedAddressesOnly) {
  WriteReport("[ResultList]\r\nann@x.org=1\r\n[ann@x.org]\r\nRcptToAddr=Ann <ann@x.org>\r\n");
  EXPECT_EQ(SaveResult({kJob, "Ann <ANN@x.org>", kResultSent, 0, "2026-01-02 03:04:05", "250 OK"}), 1);
  // A save never adds an address to the report: one that is not listed, a text that is no address
  // and a job without a report are each refused with 0.
  EXPECT_EQ(SaveResult({kJob, "other@x.org", kResultSent, 0, "", ""}), 0);
  EXPECT_EQ(SaveResult({kJob, "no address", kResultSent, 0, "", ""}), 0);
  EXPECT_EQ(SaveResult({8, "ann@x.org", kResultSent, 0, "", ""}), 0) << "no report file";
  // The keys that were there stay first; a save writes the bare address as RcptTo.
  EXPECT_EQ(FlushedReport(),
            "[ResultList]\r\nann@x.org=1\r\n[ann@x.org]\r\nRcptToAddr=Ann <ann@x.org>\r\nRcptTo=ANN@x.org\r\n"
            "SentResult=1\r\nRetryLeft=0\r\nSentTime=2026-01-02 03:04:05\r\nSentError=250 OK\r\n");
  // Neither the refused save nor a flush leaves an empty report behind for the unknown job.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "jobs/0000000008.rpt"));
}

TEST_F(JobReportIo, ListResultAddressesByKind) {
  WriteReport(kReport);
  struct Case {
    int kind;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {kReportAddresses, {"ann@x.org", "bob@x.org", "zero@x.org"}},
      {kSkippedAddresses, {"not an address"}},
      {1, {}},
  };
  for (const Case& c : cases) {
    // The old content shows that the list is replaced and not added to; the same holds below where
    // there is no report at all.
    std::vector<std::string> list = {"left over"};
    EXPECT_EQ(ListResultAddresses(&list, kJob, c.kind), static_cast<int>(c.expected.size())) << c.kind;
    EXPECT_EQ(list, c.expected) << c.kind;
  }
  std::vector<std::string> list = {"left over"};
  EXPECT_EQ(ListResultAddresses(&list, 8, kReportAddresses), 0);
  EXPECT_TRUE(list.empty());
}

// An ini key cannot hold "=": such an address is listed under a key with a double quote in its place, which no bare
// address holds; its section keeps the address itself.
TEST_F(JobReportIo, AddressesHoldingEqualsSigns) {
  WriteReport("[ResultList]\r\nann@x.org=1\r\nsrs0\"ab\"x.org\"joe@fwd.test=1\r\n"
              "[srs0=ab=x.org=joe@fwd.test]\r\nRcptTo=srs0=ab=x.org=joe@fwd.test\r\nSentResult=-1\r\nRetryLeft=1\r\n");
  std::vector<std::string> listed;
  ListResultAddresses(&listed, kJob, kReportAddresses);
  EXPECT_EQ(listed, (std::vector<std::string>{"ann@x.org", "srs0=ab=x.org=joe@fwd.test"}));
  ReportRecord record;
  // The lookup first reduces the text to the bare address and only then forms the key, so a
  // display name and capitals do no harm here either.
  ASSERT_EQ(LoadResult(kJob, &record, "Joe <SRS0=ab=x.org=joe@fwd.test>"), 1);
  EXPECT_EQ(record.SentResult, kResultRetry);
  EXPECT_EQ(record.RetryLeft, 1);
  EXPECT_EQ(LoadResult(kJob, nullptr, "srs0\"ab\"x.org\"joe@fwd.test"), 0) << "the key is not an address";
  // The save must reach the section that is already there. Had it used the key with the quotes as
  // the section's name, the file below would show a second section.
  EXPECT_EQ(SaveResult({kJob, "srs0=ab=x.org=joe@fwd.test", kResultSent, 0, "2026-01-02 03:04:05", "250 OK"}), 1);
  EXPECT_EQ(FlushedReport(),
            "[ResultList]\r\nann@x.org=1\r\nsrs0\"ab\"x.org\"joe@fwd.test=1\r\n"
            "[srs0=ab=x.org=joe@fwd.test]\r\nRcptTo=srs0=ab=x.org=joe@fwd.test\r\nSentResult=1\r\nRetryLeft=0\r\n"
            "SentTime=2026-01-02 03:04:05\r\nSentError=250 OK\r\n");
}

TEST_F(JobReportIo, SummaryRoundTrip) {
  // Starts with values other than zero, so that the load of a missing report can be seen to clear
  // the totals and to set the job's number.
  ResultSummaryRecord summary{99, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(LoadResultSummary(kJob, &summary), 0) << "no report file";
  EXPECT_EQ(summary.JobNo, kJob);
  EXPECT_EQ(summary.TotalAll, 0);
  WriteReport(kReport);
  ASSERT_EQ(LoadResultSummary(kJob, &summary), 1);
  EXPECT_EQ(summary.TotalAll, 4);
  EXPECT_EQ(summary.TotalValid, 2);
  EXPECT_EQ(summary.TotalDuplicate, 0);
  EXPECT_EQ(summary.TotalSkipped, 1);
  EXPECT_EQ(summary.Succeeded, 0);
  EXPECT_EQ(summary.Failed, 1);
  // Job number 0 is refused, so a summary that was never given its job is not stored.
  EXPECT_EQ(SaveResultSummary({0, 1, 1, 1, 1, 1, 1}), 0);
  // The negative count is stored and read back as it is, without being cut off at zero.
  ASSERT_EQ(SaveResultSummary({kJob, 10, 8, 1, 1, 5, -3}), 1);
  ASSERT_EQ(LoadResultSummary(kJob, &summary), 1);
  EXPECT_EQ(summary.Failed, -3);
  std::string file = FlushedReport();
  // Keys already in the section are changed in place and the missing ones go to its end. So
  // TotalDuplicate and Succeeded, which the report did not have, come after Failed.
  EXPECT_EQ(file.substr(0, file.find("[ResultList]")),
            "[ResultSummary]\r\nJobNo=7\r\nTotalAll=10\r\nTotalValid=8\r\nTotalSkipped=1\r\nFailed=-3\r\n"
            "TotalDuplicate=1\r\nSucceeded=5\r\n");
}

// Flattens a summary into a vector so that one comparison covers all of it: the job number, then
// the totals in the order of kSummaryTotals, here all, valid, duplicate, skipped, succeeded,
// failed. A total added to that table is compared without a change here, but the literal vectors
// in the tests then need another number.
std::vector<int> TotalsOf(const ResultSummaryRecord& summary) {
  std::vector<int> totals{summary.JobNo};
  for (const auto& [key, field] : kSummaryTotals) totals.push_back(summary.*field);
  return totals;
}

// Built with the core's own journal functions, so the tests hold no copy of the journal's format.
std::string JournalLine(std::string_view key, std::string_view value) {
  std::string line;
  detail::AddJournalValue(line, kResultSummary, key, value);
  detail::EndJournalRecord(line);
  return line;
}

// Puts a zero byte after each character behind the mark FF FE, so "A" becomes 41 00. This is right
// for ASCII text, which is all the tests pass.
std::string Utf16Le(std::string_view ascii) {
  std::string wide = "\xFF\xFE";
  for (char c : ascii) wide += {c, '\0'};
  return wide;
}

// The totals of a report no one holds are read from the head of its file when they are its first section, without
// taking the report into memory; otherwise, and when a journal beside the file may hold newer values, from the whole
// report. Either way they are what the whole report says.
TEST_F(JobReportIo, TotalsFromTheHeadOfTheFileAreTheWholeReportsTotals) {
  const std::string totals = "[ResultSummary]\r\nJobNo=7\r\nTotalAll=4\r\nSucceeded=2\r\nFailed=1\r\n";
  const std::string rest = "[ResultList]\r\nann@x.org=1\r\n[ann@x.org]\r\nRcptTo=ann@x.org\r\nSentResult=1\r\n";
  // Some 119 KB of further keys push the end of the section beyond what is read as the head, while
  // Succeeded=5 stands right at its start. The total must come from the whole report even so.
  std::string long_totals = "[ResultSummary]\r\nSucceeded=5\r\n";
  for (int i = 0; i < 10000; ++i) long_totals += "Note" + std::to_string(i) + "=x\r\n";
  struct Case {
    const char* name;
    std::string file;
    std::string journal;
    std::string old_journal;
    bool from_head;
  };
  // The last field tells whether the head of the file is enough. It is false where the totals are
  // not first or not there, where either journal exists, and where the section is too long or the
  // text is UTF-16. The third case has a second totals section further down, and the head must
  // still agree with the whole report.
  const Case cases[] = {
      {"as the report is written", totals + rest, "", "", true},
      {"only the totals, the last line without its end", "[ResultSummary]\r\nFailed=6\r\nTotalAll=9", "", "", true},
      {"by hand: a mark, a comment, LF line ends, blanks, names in another case",
       "\xEF\xBB\xBF; by hand\n\n  [resultsummary]\nsucceeded = 3\nTotalAll=5\nSucceeded=9\n"
       "\t[ResultList]\nann@x.org=1\n[ResultSummary]\nFailed=8\n",
       "", "", true},
      {"by hand: the totals not first", rest + "[ResultSummary]\r\nSucceeded=4\r\nFailed=3\r\n", "", "", false},
      {"no totals", rest, "", "", false},
      {"a journal beside", totals + rest, JournalLine("Succeeded", "3"), "", false},
      {"a previous journal beside", totals + rest, "", JournalLine("Failed", "2"), false},
      {"totals longer than a head", long_totals + rest, "", "", false},
      {"UTF-16", Utf16Le(totals + rest), "", "", false},
  };
  const std::string path = ReportFile();
  for (const Case& c : cases) {
    // Drops the copy that an earlier case may have left in memory; it would otherwise answer in
    // place of the file written next.
    DiscardJobReport(kJob);
    WriteReport(c.file);
    const std::pair<std::string, std::string> journals[] = {{path + ".journal", c.journal},
                                                            {path + ".journal.old", c.old_journal}};
    for (const auto& [journal, lines] : journals) {
      // Both journals are removed first, since one left by the case before would rule out reading
      // from the head.
      std::filesystem::remove(journal);
      if (!lines.empty()) test::WriteFile(journal, lines);
    }
    // The expected totals are worked out from the whole text and not written down by hand. The
    // previous journal is replayed before the current one, so where both hold a value the newer
    // wins.
    platform::IniFile whole = platform::IniFile::FromBytes(c.file);
    detail::ReplayJournal(path + ".journal.old", whole);
    detail::ReplayJournal(path + ".journal", whole);
    const ResultSummaryRecord expected = detail::LoadResultSummary(whole, kJob);

    platform::IniFile head;
    // Asks the reader of the head directly, into an ini file of the test's own, so that this step
    // does not make the report held and spoil the last check.
    EXPECT_EQ(detail::ReadLeadingSection(path, kResultSummary, &head), c.from_head) << c.name;
    ResultSummaryRecord summary;
    ASSERT_EQ(LoadResultSummary(kJob, &summary), 1) << c.name;
    EXPECT_EQ(TotalsOf(summary), TotalsOf(expected)) << c.name;
    EXPECT_EQ(detail::ReportHeld(path), !c.from_head) << c.name << ": only a report read whole is held";
  }
}

// A job's report once released: its totals are read from the file without holding the report again, and a value
// stored afterwards is read back at once.
TEST_F(JobReportIo, TotalsOfAReleasedReportAreReadWithoutHoldingIt) {
  WriteReport(kReport);
  // Counts one success: the report had no Succeeded key, which reads as 0, and the stored result
  // makes it 1, while Failed stays at 1.
  ASSERT_EQ(SaveMessageResults(kJob, {{kJob, "bob@x.org", kResultSent, 0, "2026-01-02 03:04:05", "250 OK"}}, true,
                               nullptr),
            1);
  ASSERT_EQ(FlushJobReport(kJob, true), 1);
  ResultSummaryRecord summary;
  ASSERT_EQ(LoadResultSummary(kJob, &summary), 1);
  EXPECT_EQ(TotalsOf(summary), (std::vector<int>{kJob, 4, 2, 0, 1, 1, 1}));
  EXPECT_FALSE(detail::ReportHeld(ReportFile()));
  // The report is not held at this point, so the save has to bring it back. The totals read next
  // must be the new ones, whether or not they have reached the file.
  ASSERT_EQ(SaveResultSummary({kJob, 4, 2, 0, 1, 2, 0}), 1);
  ASSERT_EQ(LoadResultSummary(kJob, &summary), 1);
  EXPECT_EQ(TotalsOf(summary), (std::vector<int>{kJob, 4, 2, 0, 1, 2, 0}));
}

// A window is not kept waiting by a report in use elsewhere for long (a finishing job's tally): it is told to look
// again, and reads the totals once the report is free.
TEST_F(JobReportIo, TryLoadResultSummaryDoesNotWaitForAReportInUse) {
  WriteReport(kReport);
  ASSERT_EQ(SaveResultSummary({kJob, 4, 2, 0, 1, 1, 1}), 1);
  // The first flag makes sure that the other thread has the report before the attempt is made, the
  // second keeps it there until the checks are done. Without the first the attempt could come too
  // early and succeed.
  std::atomic<bool> holding = false, let_go = false;
  std::thread holder([&] {
    detail::ReportAccess report(ReportFile());
    holding = true;
    while (!let_go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!holding) std::this_thread::yield();
  ResultSummaryRecord summary{kJob, 9, 9, 9, 9, 9, 9};
  // A report in use gives -1, which a caller has to tell apart from 0 for a job without a report.
  // In the first case it can keep showing the totals it has.
  EXPECT_EQ(TryLoadResultSummary(kJob, &summary), -1);
  EXPECT_EQ(TotalsOf(summary), (std::vector<int>{kJob, 9, 9, 9, 9, 9, 9})) << "left as it was";
  let_go = true;
  // Once the thread has ended, its access to the report is gone too, so the next attempt cannot
  // meet it.
  holder.join();
  ASSERT_EQ(TryLoadResultSummary(kJob, &summary), 1);
  EXPECT_EQ(TotalsOf(summary), (std::vector<int>{kJob, 4, 2, 0, 1, 1, 1}));
  EXPECT_EQ(TryLoadResultSummary(8, &summary), 0) << "no report file";
}

TEST_F(JobReportIo, ValuesAndSectionsForPersonalisation) {
  // Blanks around the equals sign are dropped, but quotes are part of the value: the City column
  // comes back as "Oslo" with them.
  WriteReport(kReport + std::string("[ann@x.org*Fields]\r\nFirstName=Ann\r\nCity = \"Oslo\"\r\n"));
  // Section and key are both found without regard to case.
  EXPECT_EQ(ReadReportValue(kJob, "ANN@x.org", "rcpttoname"), "Ann");
  EXPECT_EQ(ReadReportValue(kJob, "ann@x.org", "Missing"), "");
  EXPECT_EQ(ReadReportSection(kJob, "ann@x.org*fields"),
            (std::vector<std::pair<std::string, std::string>>{{"FirstName", "Ann"}, {"City", "\"Oslo\""}}));
  EXPECT_TRUE(ReadReportSection(kJob, "bob@x.org*Fields").empty());
  EXPECT_TRUE(ReadReportSection(8, "ann@x.org*Fields").empty());

  // The same read in one go, by the address as the list gave it.
  const RecipientEntry ann = ReadRecipientEntry(kJob, " Ann@X.org ");
  EXPECT_EQ(ann.address, "\"Ann\" <ann@x.org>");
  EXPECT_EQ(ann.name, "Ann");
  EXPECT_EQ(ann.columns,
            (std::vector<std::pair<std::string, std::string>>{{"FirstName", "Ann"}, {"City", "\"Oslo\""}}));
  // This entry has neither RcptToAddr nor a section of columns. Its address is left empty and is
  // not made up from the one asked for.
  const RecipientEntry bob = ReadRecipientEntry(kJob, "bob@x.org");
  EXPECT_EQ(bob.address, "");
  EXPECT_TRUE(bob.columns.empty());
  EXPECT_TRUE(ReadRecipientEntry(8, "ann@x.org").columns.empty());
}

// A worker reads one address after another into the same record and entry: nothing of the one before stays.
TEST_F(JobReportIo, EntriesReadIntoTheSameRecordKeepNothingOfTheOneBefore) {
  WriteReport(kReport + std::string("[ann@x.org*Fields]\r\nFirstName=Ann\r\nCity=Oslo\r\n"
                                    "[bob@x.org*Fields]\r\nFirstName=Bob\r\n"));
  using Columns = std::vector<std::pair<std::string, std::string>>;
  const Columns ann_columns = {{"FirstName", "Ann"}, {"City", "Oslo"}};
  ReportRecord record;
  RecipientEntry entry;
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(LoadResultAndRecipient(kJob, "ann@x.org", &record, &entry), 1);
    EXPECT_EQ(record.SentError, "550 no such user");
    EXPECT_EQ(record.SentTime, "2026-01-02 03:04:05");
    EXPECT_EQ(entry.address, "\"Ann\" <ann@x.org>");
    EXPECT_EQ(entry.columns, ann_columns);

    ASSERT_EQ(LoadResultAndRecipient(kJob, "bob@x.org", &record, &entry), 1);
    EXPECT_EQ(record.RcptTo, "bob@x.org");
    EXPECT_EQ(record.SentResult, 0);
    EXPECT_EQ(record.RetryLeft, 0);
    EXPECT_EQ(record.SentError, "");
    EXPECT_EQ(record.SentTime, "");
    EXPECT_EQ(entry.address, "");
    EXPECT_EQ(entry.name, "");
    EXPECT_EQ(entry.columns, (Columns{{"FirstName", "Bob"}}));

    // Even when no entry is found, the record takes the new address and the columns are emptied.
    ASSERT_EQ(LoadResultAndRecipient(kJob, "zero@x.org", &record, &entry), 0);
    EXPECT_EQ(record.RcptTo, "zero@x.org");
    EXPECT_TRUE(entry.columns.empty());
  }
}

// The entries are loaded as they stand before the update sees them, and stored and counted as SaveMessageResults
// does; an address without an entry is handed over as LoadResult leaves it, and is not stored.
TEST_F(JobReportIo, AnUpdateSeesTheStoredEntries) {
  WriteReport(kReport);
  std::vector<ReportRecord> records(2);
  // The records carry nothing but an address; the job number and the stored values are filled in
  // before the callback runs.
  records[0].RcptTo = "ann@x.org";
  records[1].RcptTo = "nobody@x.org";
  std::vector<ReportRecord> seen;
  const std::atomic<int> sending{2};
  EXPECT_EQ(UpdateMessageResults(
                kJob, records,
                [&](ReportRecord& record, size_t i) {
                  seen.push_back(record);
                  record.SentResult = i == 0 ? kResultSent : kResultFailed;
                  record.RetryLeft -= 1;
                  record.SentTime = "t";
                  record.SentError = "250 ok";
                },
                true, &sending),
            0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].JobNo, kJob);
  EXPECT_EQ(seen[0].SentResult, kResultRetry);
  EXPECT_EQ(seen[0].RetryLeft, 2);
  EXPECT_EQ(seen[0].SentError, "550 no such user");
  EXPECT_EQ(seen[1].RcptTo, "nobody@x.org");
  EXPECT_EQ(seen[1].RetryLeft, 0);
  ReportRecord ann;
  ASSERT_EQ(LoadResult(kJob, &ann, "ann@x.org"), 1);
  EXPECT_EQ(ann.SentResult, kResultSent);
  EXPECT_EQ(ann.RetryLeft, 1);
  EXPECT_EQ(ann.SentError, "250 ok");
  EXPECT_EQ(LoadResult(kJob, nullptr, "nobody@x.org"), 0);
  ResultSummaryRecord totals;
  LoadResultSummary(kJob, &totals);
  // The message counts once, as a success, although it had two records. Failed keeps the 1 it had,
  // so the record that the callback marked as failed adds nothing.
  EXPECT_EQ(totals.Succeeded, 1);
  EXPECT_EQ(totals.Failed, 1);
}

TEST_F(JobReportIo, AFlushPutsEveryWriteInTheFile) {
  WriteReport("[ResultList]\r\na@x.org=1\r\nb@x.org=1\r\n");
  EXPECT_EQ(SaveResult({kJob, "a@x.org", kResultSent, 0, "t", ""}), 1);
  // Passing false writes the file but keeps the report in memory, so the next save goes on from
  // there.
  EXPECT_EQ(FlushJobReport(kJob, false), 1);
  // In the file for any reader, as the report window of a second process would read it, while the report is held.
  EXPECT_NE(test::ReadFile(ReportFile()).find("\r\nSentResult=1\r\n"), std::string::npos);
  EXPECT_EQ(SaveResult({kJob, "b@x.org", kResultFailed, 0, "t", "gone"}), 1);
  EXPECT_EQ(FlushedReport(),
            "[ResultList]\r\na@x.org=1\r\nb@x.org=1\r\n"
            "[a@x.org]\r\nRcptTo=a@x.org\r\nSentResult=1\r\nRetryLeft=0\r\nSentTime=t\r\nSentError=\r\n"
            "[b@x.org]\r\nRcptTo=b@x.org\r\nSentResult=-2\r\nRetryLeft=0\r\nSentTime=t\r\nSentError=gone\r\n");
  // After the release the file is read afresh: a change made by others shows.
  WriteReport("[ResultList]\r\nc@x.org=1\r\n");
  EXPECT_EQ(LoadResult(kJob, nullptr, "c@x.org"), 1);
  // The entry was in the released copy; finding it still would mean that the old copy was
  // answering.
  EXPECT_EQ(LoadResult(kJob, nullptr, "a@x.org"), 0);
}

TEST_F(JobReportIo, AMessagesResultsAreStoredAndCountedTogether) {
  const std::atomic<int> sending{2}, stopping{0};
  // Each case starts from kReport, with 0 succeeded and 1 failed, and adds at most one message. A
  // refusal makes that 0 and 2. When the run is stopping the result is stored but the totals stay
  // at 0 and 1. An address without an entry makes the call return 0, yet the other record is
  // stored and the message counted.
  const struct {
    const char* what;
    std::vector<ReportRecord> records;
    bool succeeded;
    SlotState run;
    int stored;
    int succeeded_total, failed_total;
  } cases[] = {
      {"sent", {{kJob, "ann@x.org", kResultSent, 0, "t1", "250 ok"}}, true, &sending, 1, 1, 1},
      {"refused", {{kJob, "ann@x.org", kResultRetry, 1, "t2", "550 no"}}, false, &sending, 1, 0, 2},
      {"outside the engine", {{kJob, "ann@x.org", kResultSent, 0, "t3", "250 ok"}}, true, nullptr, 1, 1, 1},
      {"run stopping: stored, not counted", {{kJob, "ann@x.org", kResultSent, 0, "t4", "250 ok"}}, true, &stopping,
       1, 0, 1},
      {"one address without an entry",
       {{kJob, "nobody@x.org", kResultSent, 0, "t5", ""}, {kJob, "ann@x.org", kResultSent, 0, "t5", "250 ok"}},
       true, &sending, 0, 1, 1},
  };
  for (const auto& c : cases) {
    WriteReport(kReport);
    EXPECT_EQ(SaveMessageResults(kJob, c.records, c.succeeded, c.run), c.stored) << c.what;
    ReportRecord ann;
    ASSERT_EQ(LoadResult(kJob, &ann, "ann@x.org"), 1);
    EXPECT_EQ(ann.SentResult, c.records.back().SentResult) << c.what;
    EXPECT_EQ(ann.SentTime, c.records.back().SentTime) << c.what;
    EXPECT_EQ(ann.SentError, c.records.back().SentError) << c.what;
    EXPECT_EQ(LoadResult(kJob, nullptr, "nobody@x.org"), 0) << c.what;
    ResultSummaryRecord totals;
    LoadResultSummary(kJob, &totals);
    EXPECT_EQ(totals.Succeeded, c.succeeded_total) << c.what;
    EXPECT_EQ(totals.Failed, c.failed_total) << c.what;
    // Lets go of the copy in memory, so that the next case reads the report it writes and not the
    // totals of this one.
    DiscardJobReport(kJob);
  }
}

// Workers storing at once: no message is lost from the totals or counted twice, and every entry keeps its own result,
// in memory and in the file.
TEST_F(JobReportIo, ManyWorkersStoringAtOnceCountEveryMessageOnce) {
  constexpr int kWorkers = 64, kEach = 40;
  auto address = [](int worker, int i) { return "w" + std::to_string(worker) + "." + std::to_string(i) + "@x.org"; };
  std::string list = "[ResultSummary]\r\nJobNo=7\r\n[ResultList]\r\n";
  for (int w = 0; w < kWorkers; ++w) {
    for (int i = 0; i < kEach; ++i) list += address(w, i) + "=1\r\n";
  }
  WriteReport(list);
  const std::atomic<int> sending{2};
  std::atomic<int> unstored{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < kEach; ++i) {
        // Spreads failures over the workers: of the 64 * 40 = 2560 messages 854 fail and 1706 are
        // sent. The same condition is used again below to work out the expected results.
        const bool sent = (w + i) % 3 != 0;
        // The worker's number is stored as the error text, so an entry that received another
        // worker's result would be noticed.
        const ReportRecord record{kJob, address(w, i), sent ? kResultSent : kResultFailed, 0, "t", std::to_string(w)};
        if (!SaveMessageResults(kJob, {record}, sent, &sending)) ++unstored;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(unstored, 0);
  // Counted anew in one thread and not gathered by the workers, so the expected total does not
  // depend on the run being tested.
  int sent_total = 0;
  for (int w = 0; w < kWorkers; ++w) {
    for (int i = 0; i < kEach; ++i) sent_total += (w + i) % 3 != 0 ? 1 : 0;
  }
  // The first pass reads the copy in memory that the workers wrote to, the second what reached the
  // file. The order matters, since the flush lets the copy go.
  for (bool from_file : {false, true}) {
    if (from_file) FlushedReport();  // let go of the copy in memory: read afresh from the file
    ResultSummaryRecord totals;
    LoadResultSummary(kJob, &totals);
    EXPECT_EQ(totals.Succeeded, sent_total) << "from the file: " << from_file;
    EXPECT_EQ(totals.Failed, kWorkers * kEach - sent_total) << "from the file: " << from_file;
    for (int w = 0; w < kWorkers; ++w) {
      for (int i = 0; i < kEach; ++i) {
        ReportRecord entry;
        ASSERT_EQ(LoadResult(kJob, &entry, address(w, i)), 1);
        ASSERT_EQ(entry.SentResult, (w + i) % 3 != 0 ? kResultSent : kResultFailed) << address(w, i);
        ASSERT_EQ(entry.SentError, std::to_string(w)) << address(w, i);
      }
    }
  }
}

}  // namespace
}  // namespace torvane
