// A report's journal after a kill: a cut line is passed over and never joins the next one; a journal is never read
// into a report that is gone or new. (The journal on a full disk: report_journal_full_disk_test.cpp.)
#include "tests/core/report_journal_fixture.h"

#include "torvane/core/report/report_journal.h"
#include "torvane/core/store/job_file.h"

#include <filesystem>
#include <string>
#include <vector>

namespace torvane::journal_test {
namespace {

const test::ChildStep kSave("save", &SaveStep);
const test::ChildStep kSaveAndWriteOut("save-and-write-out", &SaveAndWriteOutStep);
const test::ChildStep kWriteOut("write-out", &WriteOutStep);

// Stores one message after another, each with its result and its count in the totals, for the numbers given.
int StoreMessages(const std::vector<std::string>& args) {
  SetDataFolder(args.at(0));
  static const std::atomic<int> sending{2};
  for (size_t i = 1; i < args.size(); ++i) {
    const int n = std::atoi(args[i].c_str());
    if (!SaveMessageResults(kJob, {{kJob, Address(n), kResultSent, 0, "2026-01-01 10:00:00", "250 OK"}}, true, &sending)) {
      return 1;
    }
  }
  return 0;
}
const test::ChildStep kStoreMessages("store-messages", &StoreMessages);

// A reset in a process that never held the report.
int ResetStep(const std::vector<std::string>& args) {
  SetDataFolder(args.at(0));
  ResetJob(kJob);
  return 0;
}
const test::ChildStep kReset("reset", &ResetStep);

// Makes a report of totals only where none is: its journal from before, if any, is not read into it.
int NewSummary(const std::vector<std::string>& args) {
  SetDataFolder(args.at(0));
  ResultSummaryRecord summary;
  summary.JobNo = kJob;
  summary.TotalAll = 7;
  if (SaveResultSummary(summary) != 1) return 1;
  ReportRecord record;
  if (LoadResult(kJob, &record, Address(0)) != 0) return 2;  // no entry in the new report
  return FlushJobReport(kJob, true) == 1 ? 0 : 3;
}
const test::ChildStep kNewSummary("new-summary", &NewSummary);

TEST_F(ReportJournal, ALastLineCutAtAnyBytePassesOverAllItsValuesAndTheNextLineStandsApart) {
  Reset(nullptr);
  ASSERT_EQ(InChild("save", {"0", "1"}), 0);
  const std::string journal = test::ReadFile(journal_);
  ASSERT_FALSE(journal.empty());
  ASSERT_EQ(journal.back(), '\n');
  const size_t last_line = journal.rfind('\n', journal.size() - 2) + 1;

  // The values one store set are taken together: cut anywhere in its line, the result of address 1 is not there at
  // all, not there in part.
  const std::string cut_expected = Expected({"0", "2"});
  const std::string whole_expected = Expected({"0", "1", "2"});
  ASSERT_NE(cut_expected, whole_expected);

  // Each cut in a data folder of its own: a process resumes from the cut journal and stores the next result after
  // the damaged line, then a fresh one reads the report with the journal and writes it out. The folders share
  // nothing a process holds: each process takes several cases in turn.
  std::vector<std::string> folders;
  std::vector<std::vector<std::string>> resume, write_out;
  for (size_t cut = last_line; cut <= journal.size(); ++cut) {
    folders.push_back(CaseFolder("cut" + std::to_string(cut), journal.substr(0, cut)));
    resume.push_back({folders.back(), "2"});
    write_out.push_back({folders.back()});
  }
  const std::vector<int> resumed = test::RunInTurn("save", resume);
  const std::vector<int> written = test::RunInTurn("write-out", write_out);
  for (size_t i = 0; i < folders.size(); ++i) {
    const size_t cut = last_line + i;
    EXPECT_EQ(resumed[i], 0) << "cut at " << cut;
    EXPECT_EQ(written[i], 0) << "cut at " << cut;
    EXPECT_EQ(test::ReadFile(folders[i] + "/jobs/0000000005.rpt"),
              cut == journal.size() ? whole_expected : cut_expected)
        << "cut at " << cut;
  }
}

// A kill can cut the journal's write at any page: a message's results are then read back with its count in the
// totals or not at all.
TEST_F(ReportJournal, AMessageCutAnywhereLeavesTotalsThatCountItsResults) {
  Reset(nullptr);
  ASSERT_EQ(InChild("store-messages", {"0", "1"}), 0);
  const std::string journal = test::ReadFile(journal_);
  const size_t second = journal.find('\n') + 1;
  ASSERT_GT(second, 0u);
  ASSERT_LT(second, journal.size());
  std::vector<std::vector<std::string>> counts;
  for (size_t cut = second; cut <= journal.size(); ++cut) {
    const int expected = cut == journal.size() ? 2 : 1;
    counts.push_back({CaseFolder("cut" + std::to_string(cut), journal.substr(0, cut)), std::to_string(kJob),
                      std::to_string(kAddresses), std::to_string(expected)});
  }
  const std::vector<int> codes = test::RunInTurn("count-back-results", counts);
  for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i], 0) << "cut at " << second + i;
}

// A value's line text: backslash, tab and the line ends escaped, every other byte as it is; the section and key alike.
TEST(ReportJournalLine, EscapesBackslashTabAndLineEndsOnly) {
  const struct {
    std::string value, written;
  } cases[] = {
      {"", ""},
      {"250 2.0.0 Ok: queued", "250 2.0.0 Ok: queued"},
      {"a\\b", "a\\\\b"},
      {"\tx\t", "\\tx\\t"},
      {"one\r\ntwo\rthree\n", "one\\r\\ntwo\\rthree\\n"},
      {"\\t", "\\\\t"},
      {"end\\", "end\\\\"},
      {std::string("nul\0=\xC3\xA9;", 8), std::string("nul\0=\xC3\xA9;", 8)},
  };
  for (const auto& c : cases) {
    std::string line;
    detail::AddJournalValue(line, "s\t1", "k", c.value);
    EXPECT_EQ(line, "s\\t1\tk\t" + c.written) << c.value;
    // A second value follows after a tab.
    detail::AddJournalValue(line, "s", "k\\", c.value);
    EXPECT_EQ(line, "s\\t1\tk\t" + c.written + "\ts\tk\\\\\t" + c.written) << c.value;
  }
}

TEST_F(ReportJournal, AJournalWithoutItsReportIsNeverRead) {
  Reset(nullptr);
  ASSERT_EQ(InChild("save", {"0"}), 0);
  ASSERT_TRUE(std::filesystem::exists(journal_));

  // A reset in a process that never held the report takes the journal with the report.
  ASSERT_EQ(InChild("reset"), 0);
  EXPECT_FALSE(std::filesystem::exists(report_));
  EXPECT_FALSE(std::filesystem::exists(journal_));

  // A journal left without its report (the report removed by hand, or a kill between the two) is not read into the
  // report made next.
  Reset(nullptr);
  ASSERT_EQ(InChild("save", {"0"}), 0);
  std::filesystem::remove(report_);
  ASSERT_EQ(InChild("new-summary"), 0);
  EXPECT_EQ(test::ReadFile(report_),
            "[ResultSummary]\r\nJobNo=5\r\nTotalAll=7\r\nTotalValid=0\r\nTotalDuplicate=0\r\nTotalSkipped=0\r\n"
            "Succeeded=0\r\nFailed=0\r\n");
  EXPECT_FALSE(std::filesystem::exists(journal_));
}

}  // namespace
}  // namespace torvane::journal_test
