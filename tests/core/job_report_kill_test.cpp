// A process killed while it stores results leaves a whole report: every result in the file was stored, and in a small
// report the results in the file are the first ones stored (it is put together in one piece, a snapshot of one moment;
// a large one is put together in pieces with results stored in between). The report as read again, with its journal,
// holds every result stored before the kill, also when many workers stored at once.
#include "torvane/core/report/job_report.h"

#include "platform/ini.h"
#include "tests/core/report_read_back.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace torvane {
namespace {

constexpr int kJob = 3;
constexpr int kWorkers = 16;

std::string Address(int i) { return read_back::ReadBackAddress(i); }

std::string FreshReport(int addresses) {
  std::string text = "[ResultSummary]\r\n[ResultList]\r\n";
  for (int i = 0; i < addresses; ++i) text += Address(i) + "=1\r\n";
  for (int i = 0; i < addresses; ++i) {
    text += "[" + Address(i) + "]\r\nRcptTo=" + Address(i) + "\r\nSentResult=0\r\nRetryLeft=1\r\nSentTime=\r\nSentError=\r\n";
  }
  return text;
}

// The steps below run in children of this program; each gets the data folder first. (Those that read the report
// back: report_read_back.h.)

// Stores one result after another (of args[1] addresses), as workers do after each message, and tells the parent the
// number of each; args[2] is the pause after each, in microseconds.
int StoreResults(const std::vector<std::string>& args) {
  SetDataFolder(args.at(0));
  const int addresses = std::atoi(args.at(1).c_str()), pause_us = std::atoi(args.at(2).c_str());
  for (int i = 0; i < addresses; ++i) {
    SaveResult({kJob, Address(i), 1, 0, "2026-01-01 00:00:00", "250 OK"});
    if (!test::TellParent(&i, sizeof i)) return 1;
    std::this_thread::sleep_for(std::chrono::microseconds(pause_us));  // the message's own time
  }
  return 0;
}
const test::ChildStep kStoreResults("store-results", &StoreResults);

// Many workers store one message's result each at a time (of args[1] addresses), and tell the parent how many
// messages were stored after each.
int StoreFromWorkers(const std::vector<std::string>& args) {
  SetDataFolder(args.at(0));
  const int addresses = std::atoi(args.at(1).c_str());
  const std::atomic<int> sending{2};
  std::atomic<int> stored{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      for (int i = w; i < addresses; i += kWorkers) {
        const ReportRecord sent{kJob, Address(i), kResultSent, 0, "2026-01-01 00:00:00", "250 OK"};
        if (!SaveMessageResults(kJob, {sent}, true, &sending)) std::_Exit(1);
        const int count = ++stored;
        if (!test::TellParent(&count, sizeof count)) std::_Exit(1);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  return 0;
}
const test::ChildStep kStoreFromWorkers("store-from-workers", &StoreFromWorkers);

// Reads what a step tells in a child that ran to its end; false when it did not.
testing::AssertionResult ToldByChild(const std::string& step, const std::vector<std::string>& args, void* told,
                                     size_t size) {
  test::Child child(step, args);
  if (!child.started()) return testing::AssertionFailure() << step << " did not start";
  const bool read = child.Read(told, size);
  const int code = child.Wait();
  if (code == 0 && read) return testing::AssertionSuccess();
  return testing::AssertionFailure() << step << " ended with " << code << (read ? "" : " before it told its count");
}

// Runs step in a child, which tells a growing number after each result it stored, and kills the child once it told of
// stop_after. Returns the highest number it told of, those written just before the kill included, or -1 when the
// child could not be run or ended by itself.
int StoreUntilKilled(const std::string& step, const std::vector<std::string>& args, int stop_after) {
  test::Child child(step, args);
  int told = -1;
  for (int n = 0; told < stop_after && child.Read(&n, sizeof n);) told = std::max(told, n);
  const bool killed = child.Kill();
  // Results the parent did not hear of may be in the file too.
  for (int n = 0; child.Read(&n, sizeof n);) told = std::max(told, n);
  return killed ? told : -1;
}

TEST(JobReportKill, AKilledWriterLeavesAWholeReportOfTheFirstResults) {
  test::TempDir dir("job_report_kill");
  const std::string folder = dir.path().string();
  SetDataFolder(folder);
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
      const int stored = StoreUntilKilled(
          "store-results", {folder, std::to_string(addresses), std::to_string(pause_us)}, stop_after);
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
      int recovered = -1;
      ASSERT_TRUE(ToldByChild("read-back-results", {folder, std::to_string(kJob), std::to_string(addresses)},
                              &recovered, sizeof recovered))
          << addresses << " round " << round;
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
  const std::string folder = dir.path().string();
  SetDataFolder(folder);
  ASSERT_EQ(PrepareDataSubFolders(), 1);
  constexpr int kAddresses = 6000;
  std::mt19937 random(78);
  for (int round = 0; round < 3; ++round) {
    test::WriteFile(dir / "jobs/0000000003.rpt", FreshReport(kAddresses));
    const int stop_after = 500 + static_cast<int>(random() % (kAddresses - 1000));
    const int heard = StoreUntilKilled("store-from-workers", {folder, std::to_string(kAddresses)}, stop_after);
    ASSERT_GE(heard, 0) << "round " << round << ": the workers ended by themselves";

    // Read back in a child, as in the test above: the sent entries and the count of succeeded messages.
    int counts[2] = {-1, -1};
    ASSERT_TRUE(ToldByChild("count-back-results", {folder, std::to_string(kJob), std::to_string(kAddresses)}, counts, sizeof counts));
    EXPECT_GE(counts[0], heard) << "round " << round << ": results lost to the kill";
    EXPECT_EQ(counts[1], counts[0]) << "round " << round << ": totals that do not count the results read back";
    std::cout << "round " << round << ": " << heard << " messages stored, " << counts[0] << " results and "
              << counts[1] << " counted read back\n";
  }
  SetDataFolder("");
}

}  // namespace
}  // namespace torvane
