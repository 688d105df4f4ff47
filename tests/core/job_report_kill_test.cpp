// A process killed while it stores results leaves a whole report: every result in the file was stored, and in a small
// report the results in the file are the first ones stored (it is put together in one piece, a snapshot of one moment;
// a large one is put together in pieces with results stored in between). The report as read again, with its journal,
// holds every result stored before the kill.
#include "torvane/core/report/job_report.h"

#include "platform/ini.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/data_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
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
      int pipe_ends[2];
      ASSERT_EQ(pipe(pipe_ends), 0);
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(pipe_ends[0]);
        StoreResults(pipe_ends[1], addresses, pause_us);
      }
      close(pipe_ends[1]);
      const int stop_after = 100 + static_cast<int>(random() % (addresses - 300));
      int stored = -1;
      while (stored < stop_after && read(pipe_ends[0], &stored, sizeof stored) == sizeof stored) {
      }
      ASSERT_EQ(kill(child, SIGKILL), 0);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";
      // Results the parent did not hear of may be in the file too.
      while (read(pipe_ends[0], &stored, sizeof stored) == sizeof stored) {
      }
      close(pipe_ends[0]);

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

}  // namespace
}  // namespace torvane
