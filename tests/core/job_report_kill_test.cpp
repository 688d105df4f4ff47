// A process killed while it stores results leaves a whole report: every result in the file was stored, and in a small
// report the results in the file are the first ones stored (it is put together in one piece, a snapshot of one moment;
// a large one is put together in pieces with results stored in between). The report as read again, with its journal,
// holds every result stored before the kill, also when many workers stored at once.
#include "torvane/core/report/job_report.h"

#include "platform/ini.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace torvane {
namespace {

constexpr int kJob = 3;

std::string Address(int i) { return "r" + std::to_string(i) + "@example.org"; }

std::string FreshReport(int addresses) {
  std::string text = "[ResultSummary]\r\n[ResultList]\r\n";
  for (int i = 0; i < addresses; ++i) text += Address(i) + "=1\r\n";
  for (int i = 0; i < addresses; ++i) {
    text += "[" + Address(i) + "]\r\nRcptTo=" + Address(i) + "\r\nSentResult=0\r\nRetryLeft=1\r\nSentTime=\r\nSentError=\r\n";
  }
  return text;
}

// Stores one result after another, as workers do after each message, and tells the parent after each.
[[noreturn]] void StoreResults(int progress, int addresses, int pause_us) {
  for (int i = 0; i < addresses; ++i) {
    SaveResult({kJob, Address(i), 1, 0, "2026-01-01 00:00:00", "250 OK"});
    if (write(progress, &i, sizeof i) != sizeof i) _exit(1);
    std::this_thread::sleep_for(std::chrono::microseconds(pause_us));  // the message's own time
  }
  _exit(0);
}

// How many leading results a fresh process reads back as sent. Read in a child, so that this process never holds the
// report (the next round's writer is forked from it) and so that the child's end writes nothing.
int ReadBackResults(int addresses) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    int recovered = 0;
    for (ReportRecord record; recovered < addresses; ++recovered) {
      if (!LoadResult(kJob, &record, Address(recovered)) || record.SentResult != kResultSent) break;
    }
    DiscardJobReport(kJob);  // the next round starts a new report: its journal goes
    _exit(write(pipe_ends[1], &recovered, sizeof recovered) == sizeof recovered ? 0 : 1);
  }
  close(pipe_ends[1]);
  int recovered = -1;
  if (read(pipe_ends[0], &recovered, sizeof recovered) != sizeof recovered) recovered = -1;
  close(pipe_ends[0]);
  waitpid(child, nullptr, 0);
  return recovered;
}

// Runs store in a child, which writes a growing number to the pipe it is given after each result it stored, and kills
// the child once it told of stop_after. Returns the highest number it told of, those written just before the kill
// included, or -1 when the child could not be run or ended by itself.
int StoreUntilKilled(const std::function<void(int progress)>& store, int stop_after) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    close(pipe_ends[0]);
    store(pipe_ends[1]);
    _exit(0);
  }
  close(pipe_ends[1]);
  int told = -1;
  for (int n = 0; told < stop_after && read(pipe_ends[0], &n, sizeof n) == sizeof n;) told = std::max(told, n);
  const bool killed = kill(child, SIGKILL) == 0;
  int status = 0;
  waitpid(child, &status, 0);
  // Results the parent did not hear of may be in the file too.
  for (int n = 0; read(pipe_ends[0], &n, sizeof n) == sizeof n;) told = std::max(told, n);
  close(pipe_ends[0]);
  return killed && WIFSIGNALED(status) ? told : -1;
}

TEST(JobReportKill, AKilledWriterLeavesAWholeReportOfTheFirstResults) {
  test::TempDir dir("job_report_kill");
  SetDataFolder(dir.path().string());
  ASSERT_EQ(PrepareDataSubFolders(), 1);
  const std::string path = dir / "jobs/0000000003.rpt";
  std::mt19937 random(77);
  const struct {
    int addresses, pause_us, rounds;
    bool one_piece;
  } sizes[] = {{2000, 300, 4, true}, {15000, 40, 3, false}};
  for (const auto& [addresses, pause_us, rounds, one_piece] : sizes) {
    for (int round = 0; round < rounds; ++round) {
      test::WriteFile(path, FreshReport(addresses));
      const int stop_after = 100 + static_cast<int>(random() % (addresses - 300));
      const int stored = StoreUntilKilled([&](int progress) { StoreResults(progress, addresses, pause_us); }, stop_after);
      ASSERT_GE(stored, 0) << "the writer ended by itself";

      platform::IniFile file;
      ASSERT_TRUE(platform::LoadIniFile(path, &file));
      ASSERT_EQ(file.Section("ResultList").size(), static_cast<size_t>(addresses)) << "round " << round;
      int on_disk = 0;
      while (on_disk < addresses && file.Get(Address(on_disk), "SentResult") == "1") ++on_disk;
      for (int i = on_disk; i < addresses; ++i) {
        const auto result = file.Get(Address(i), "SentResult");
        ASSERT_TRUE(result == "0" || (!one_piece && result == "1" && i <= stored + 1))
            << addresses << " round " << round << ": a result never stored, or not a snapshot, at " << i;
      }
      ASSERT_LE(on_disk, stored + 1);
      const int recovered = ReadBackResults(addresses);
      EXPECT_GE(recovered, stored + 1) << addresses << " round " << round << ": results lost to the kill";
      std::cout << addresses << " round " << round << ": " << stored + 1 << " results stored, " << on_disk
                << " leading in the file, " << recovered << " read back with the journal\n";
    }
  }
  SetDataFolder("");
}

// The results of one message and its count in the totals reach the journal together, whichever worker's write takes
// them: a process killed while many workers store at once leaves totals that count exactly the results read back.
TEST(JobReportKill, WorkersKilledWhileStoringLeaveTotalsThatMatchTheirResults) {
  test::TempDir dir("job_report_kill_workers");
  SetDataFolder(dir.path().string());
  ASSERT_EQ(PrepareDataSubFolders(), 1);
  constexpr int kAddresses = 6000, kWorkers = 16;
  std::mt19937 random(78);
  for (int round = 0; round < 3; ++round) {
    test::WriteFile(dir / "jobs/0000000003.rpt", FreshReport(kAddresses));
    const int stop_after = 500 + static_cast<int>(random() % (kAddresses - 1000));
    const int heard = StoreUntilKilled(
        [](int progress) {
          const std::atomic<int> sending{2};
          std::atomic<int> stored{0};
          std::vector<std::thread> workers;
          for (int w = 0; w < kWorkers; ++w) {
            workers.emplace_back([&, w] {
              for (int i = w; i < kAddresses; i += kWorkers) {
                const ReportRecord sent{kJob, Address(i), kResultSent, 0, "2026-01-01 00:00:00", "250 OK"};
                if (!SaveMessageResults(kJob, {sent}, true, &sending)) _exit(1);
                const int count = ++stored;
                if (write(progress, &count, sizeof count) != sizeof count) _exit(1);
              }
            });
          }
          for (std::thread& worker : workers) worker.join();
        },
        stop_after);
    ASSERT_GE(heard, 0) << "round " << round << ": the workers ended by themselves";

    // Read back in a child, as ReadBackResults does: the sent entries and the count of succeeded messages.
    int counts_pipe[2];
    ASSERT_EQ(pipe(counts_pipe), 0);
    pid_t reader = fork();
    if (reader == 0) {
      int counts[2] = {0, 0};
      for (int i = 0; i < kAddresses; ++i) {
        ReportRecord record;
        if (LoadResult(kJob, &record, Address(i)) && record.SentResult == kResultSent) ++counts[0];
      }
      ResultSummaryRecord totals;
      LoadResultSummary(kJob, &totals);
      counts[1] = totals.Succeeded;
      DiscardJobReport(kJob);
      _exit(write(counts_pipe[1], counts, sizeof counts) == sizeof counts ? 0 : 1);
    }
    close(counts_pipe[1]);
    int counts[2] = {-1, -1};
    ASSERT_EQ(read(counts_pipe[0], counts, sizeof counts), static_cast<ssize_t>(sizeof counts));
    close(counts_pipe[0]);
    waitpid(reader, nullptr, 0);
    EXPECT_GE(counts[0], heard) << "round " << round << ": results lost to the kill";
    EXPECT_EQ(counts[1], counts[0]) << "round " << round << ": totals that do not count the results read back";
    std::cout << "round " << round << ": " << heard << " messages stored, " << counts[0] << " results and "
              << counts[1] << " counted read back\n";
  }
  SetDataFolder("");
}

}  // namespace
}  // namespace torvane
