// A report's journal after a kill or a full disk: a cut or short line is passed over and never joins the next one; a
// journal is never read into a report that is gone or new. Each step that holds a report runs in a child process that
// ends without writing it out, as a killed program would; this process only reads and cuts files.
#include "torvane/core/report/job_report.h"

#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace torvane {
namespace {

constexpr int kJob = 5;
constexpr int kAddresses = 4;

std::string Address(int i) { return "r" + std::to_string(i) + "@example.org"; }

std::string FreshReport() {
  std::string text = "[ResultSummary]\r\nTotalAll=4\r\n[ResultList]\r\n";
  for (int i = 0; i < kAddresses; ++i) text += Address(i) + "=1\r\n";
  for (int i = 0; i < kAddresses; ++i) {
    text += "[" + Address(i) + "]\r\nRcptTo=" + Address(i) + "\r\nSentResult=0\r\nRetryLeft=1\r\nSentTime=\r\nSentError=\r\n";
  }
  return text;
}

// A result whose texts need the journal's escapes.
ReportRecord Result(int i) {
  return {kJob, Address(i), 1, 0, "2026-01-0" + std::to_string(i + 1) + " 10:00:00",
          "250 2.0.0 queued\tas \\" + std::to_string(i) + "\r\nsecond line"};
}

// Runs step in a child process that ends with _exit (no report is written out at its end) and returns its exit code.
int InChild(const std::function<int()>& step) {
  const pid_t child = fork();
  if (child == 0) _exit(step());
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class ReportJournal : public testing::Test {
 protected:
  void SetUp() override {
    SetDataFolder(dir_.path().string());
    ASSERT_EQ(PrepareDataSubFolders(), 1);
  }
  void TearDown() override { SetDataFolder(""); }

  // Starts again from the fresh report with the given journal (none when nullptr).
  void Reset(const std::string* journal) {
    std::filesystem::remove(journal_);
    std::filesystem::remove(journal_ + ".old");
    test::WriteFile(report_, FreshReport());
    if (journal) test::WriteFile(journal_, *journal);
  }

  // The report file once a fresh process has read it with its journal and written it out.
  std::string WrittenOut() {
    EXPECT_EQ(InChild([] {
                LoadResult(kJob, nullptr, Address(0));
                return FlushJobReport(kJob, true) == 1 ? 0 : 1;
              }),
              0);
    return test::ReadFile(report_);
  }

  // The report file with the given steps applied by one process and written out, its journal unused.
  std::string Expected(const std::function<void()>& steps) {
    Reset(nullptr);
    EXPECT_EQ(InChild([&] {
                steps();
                return FlushJobReport(kJob, true) == 1 ? 0 : 1;
              }),
              0);
    return test::ReadFile(report_);
  }

  test::TempDir dir_{"report_journal"};
  std::string report_ = dir_ / "jobs/0000000005.rpt";
  std::string journal_ = report_ + ".journal";
};

TEST_F(ReportJournal, ALastLineCutAtAnyBytePassesOverAllItsValuesAndTheNextLineStandsApart) {
  Reset(nullptr);
  ASSERT_EQ(InChild([] { return SaveResult(Result(0)) + SaveResult(Result(1)) == 2 ? 0 : 1; }), 0);
  const std::string journal = test::ReadFile(journal_);
  ASSERT_FALSE(journal.empty());
  ASSERT_EQ(journal.back(), '\n');
  const size_t last_line = journal.rfind('\n', journal.size() - 2) + 1;

  // The values one store set are taken together: cut anywhere in its line, the result of address 1 is not there at
  // all, not there in part.
  const std::string cut_expected = Expected([&] {
    SaveResult(Result(0));
    SaveResult(Result(2));
  });
  const std::string whole_expected = Expected([] {
    for (int i = 0; i < 3; ++i) SaveResult(Result(i));
  });
  ASSERT_NE(cut_expected, whole_expected);

  for (size_t cut = last_line; cut <= journal.size(); ++cut) {
    const std::string kept = journal.substr(0, cut);
    Reset(&kept);
    // A process resumes from the cut journal and stores the next result after the damaged line.
    ASSERT_EQ(InChild([] { return SaveResult(Result(2)) == 1 ? 0 : 1; }), 0) << "cut at " << cut;
    EXPECT_EQ(WrittenOut(), cut == journal.size() ? whole_expected : cut_expected) << "cut at " << cut;
  }
}

// A kill can cut the journal's write at any page: a message's results are then read back with its count in the
// totals or not at all.
TEST_F(ReportJournal, AMessageCutAnywhereLeavesTotalsThatCountItsResults) {
  static const std::atomic<int> sending{2};
  auto store_message = [](int i) {
    return SaveMessageResults(kJob, {{kJob, Address(i), kResultSent, 0, "2026-01-01 10:00:00", "250 OK"}}, true,
                              &sending);
  };
  Reset(nullptr);
  ASSERT_EQ(InChild([&] { return store_message(0) + store_message(1) == 2 ? 0 : 1; }), 0);
  const std::string journal = test::ReadFile(journal_);
  const size_t second = journal.find('\n') + 1;
  ASSERT_GT(second, 0u);
  ASSERT_LT(second, journal.size());
  for (size_t cut = second; cut <= journal.size(); ++cut) {
    const std::string kept = journal.substr(0, cut);
    Reset(&kept);
    const int expected = cut == journal.size() ? 2 : 1;
    const int code = InChild([expected] {
      int sent = 0;
      for (int i = 0; i < kAddresses; ++i) {
        ReportRecord record;
        if (LoadResult(kJob, &record, Address(i)) && record.SentResult == kResultSent) ++sent;
      }
      ResultSummaryRecord totals;
      LoadResultSummary(kJob, &totals);
      return sent == expected && totals.Succeeded == expected ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << "cut at " << cut;
  }
}

TEST_F(ReportJournal, AShortWriteLeavesNoPartOfItsLines) {
  const std::string expected = Expected([] {
    SaveResult(Result(0));
    SaveResult(Result(2));
  });
  // The result whose lines did not fit stays in memory, and may reach the disk with the report's own write.
  const std::string also_written = Expected([] {
    for (int i = 0; i < 3; ++i) SaveResult(Result(i));
  });
  Reset(nullptr);
  ASSERT_EQ(InChild([] { return SaveResult(Result(0)) == 1 ? 0 : 1; }), 0);
  const std::string first = test::ReadFile(journal_);
  // Lengths the disk can take of the second result's lines, from nothing to all but their last byte (every third: the
  // cut test above goes through each byte).
  size_t lines_size = 0;
  {
    Reset(&first);
    ASSERT_EQ(InChild([] { return SaveResult(Result(1)) == 1 ? 0 : 1; }), 0);
    lines_size = test::ReadFile(journal_).size() - first.size();
  }
  std::vector<size_t> rooms;
  for (size_t room = 0; room < lines_size; room += 3) rooms.push_back(room);
  rooms.push_back(lines_size - 1);
  for (size_t room : rooms) {
    Reset(&first);
    const rlim_t limit = first.size() + room;
    const int code = InChild([limit] {
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit then comes back short, as on a full disk
      rlimit old{};
      getrlimit(RLIMIT_FSIZE, &old);
      rlimit low = old;
      low.rlim_cur = limit;
      if (setrlimit(RLIMIT_FSIZE, &low) != 0) return 10;
      if (SaveResult(Result(1)) != 0) return 11;  // the failure is reported
      setrlimit(RLIMIT_FSIZE, &old);
      return SaveResult(Result(2)) == 1 ? 0 : 12;
    });
    ASSERT_EQ(code, 0) << "room for " << room << " bytes";
    const std::string written = WrittenOut();
    EXPECT_TRUE(written == expected || written == also_written) << "room for " << room << " bytes:\n" << written;
  }
}

TEST_F(ReportJournal, AReportWriteThatFailsLosesNothingStored) {
  const std::string expected = Expected([] {
    for (int i = 0; i < 3; ++i) SaveResult(Result(i));
  });
  Reset(nullptr);
  const int code = InChild([] {
    for (int i = 0; i < 3; ++i) {
      if (SaveResult(Result(i)) != 1) return 10;
    }
    // The disk takes no more than half the report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit low{};
    getrlimit(RLIMIT_FSIZE, &low);
    low.rlim_cur = FreshReport().size() / 2;
    if (setrlimit(RLIMIT_FSIZE, &low) != 0) return 11;
    return FlushJobReport(kJob, false) == 0 ? 0 : 12;  // the failure is reported
  });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(test::ReadFile(report_), FreshReport()) << "the file is as it was";
  for (const auto& file : std::filesystem::directory_iterator(dir_ / "jobs")) {
    EXPECT_FALSE(file.path().extension() == ".tmp") << "a temporary file is left: " << file.path();
  }
  EXPECT_EQ(WrittenOut(), expected) << "the journal still holds every result";
}

TEST_F(ReportJournal, AJournalWithoutItsReportIsNeverRead) {
  Reset(nullptr);
  ASSERT_EQ(InChild([] { return SaveResult(Result(0)) == 1 ? 0 : 1; }), 0);
  ASSERT_TRUE(std::filesystem::exists(journal_));

  // A reset in a process that never held the report takes the journal with the report.
  ASSERT_EQ(InChild([] {
              ResetJob(kJob);
              return 0;
            }),
            0);
  EXPECT_FALSE(std::filesystem::exists(report_));
  EXPECT_FALSE(std::filesystem::exists(journal_));

  // A journal left without its report (the report removed by hand, or a kill between the two) is not read into the
  // report made next.
  Reset(nullptr);
  ASSERT_EQ(InChild([] { return SaveResult(Result(0)) == 1 ? 0 : 1; }), 0);
  std::filesystem::remove(report_);
  ASSERT_EQ(InChild([] {
              ResultSummaryRecord summary;
              summary.JobNo = kJob;
              summary.TotalAll = 7;
              if (SaveResultSummary(summary) != 1) return 1;
              ReportRecord record;
              if (LoadResult(kJob, &record, Address(0)) != 0) return 2;  // no entry in the new report
              return FlushJobReport(kJob, true) == 1 ? 0 : 3;
            }),
            0);
  EXPECT_EQ(test::ReadFile(report_),
            "[ResultSummary]\r\nJobNo=5\r\nTotalAll=7\r\nTotalValid=0\r\nTotalDuplicate=0\r\nTotalSkipped=0\r\n"
            "Succeeded=0\r\nFailed=0\r\n");
  EXPECT_FALSE(std::filesystem::exists(journal_));
}

}  // namespace
}  // namespace torvane
