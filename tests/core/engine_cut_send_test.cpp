// Sends in hand when a job is stopped, against a server that takes its time to answer the end of data or QUIT: a send
// that the stop cut off is no attempt (the entry stays pending with its attempts), a message the server accepted is
// stored sent, and the next run sends every recipient its message once, apart from the messages cut off in hand.
#include "torvane/core/engine/send_engine.h"

#include "tests/core/engine_fixture.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/report/job_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace torvane {
namespace {

constexpr int kRecipients = 16;
constexpr int kWorkers = 4;

enum class Stop { kEngine, kPause, kPauseThenEngine };

struct Case {
  const char* name;
  const char* data_end_delay;  // seconds the server waits before it answers the end of data
  const char* quit_delay;      // seconds it waits before it answers QUIT
  Stop stop;
  // Whether the stop cuts off messages the server received but had not answered yet; else every message it
  // received is stored sent.
  bool cuts_received;
};

const Case kCases[] = {
    {"ExitWhileTheEndOfDataWaits", "2", "0", Stop::kEngine, true},
    {"ExitWhileQuitWaits", "0", "1.5", Stop::kEngine, false},
    {"PauseWhileTheEndOfDataWaits", "2", "0", Stop::kPause, false},
    {"ExitRightAfterAPauseWhileTheEndOfDataWaits", "2", "0", Stop::kPauseThenEngine, true},
};

std::vector<std::string> Addresses() {
  std::vector<std::string> addresses;
  for (int i = 0; i < kRecipients; ++i) {
    char address[32];
    std::snprintf(address, sizeof address, "c%02d@example.test", i);
    addresses.push_back(address);
  }
  return addresses;
}

std::vector<std::string> Rows() {
  std::vector<std::string> rows;
  for (const std::string& address : Addresses()) rows.push_back(address + ",Name,City");
  return rows;
}

class EngineCutSend : public test::EngineTest, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    test::WriteFile(slow_file_, GetParam().data_end_delay);
    server_ = std::make_unique<test::MailServer>(
        dir_, "received",
        std::vector<std::string>{"--slow-file", test::PeerPath(slow_file_), "--quit-delay", GetParam().quit_delay});
    ASSERT_TRUE(server_->port());
  }

  // Each address's entry in the report.
  std::vector<ReportRecord> Entries(int job_no) {
    std::vector<ReportRecord> entries;
    for (const std::string& address : Addresses()) LoadResult(job_no, &entries.emplace_back(), address);
    return entries;
  }

  std::string slow_file_ = dir_ / "slow";
  std::unique_ptr<test::MailServer> server_;
};

TEST_P(EngineCutSend, NoSendCutOffByTheStopCountsAsAnAttempt) {
  const Case& c = GetParam();
  const AccountRecord account = MakeAccount(server_->port(), 0, 0);
  const JobRecord job = MakeJob(account.AccountNo, MakeList(Rows()), kWorkers);
  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  // The first round of messages is through, and the second is in hand.
  ASSERT_TRUE(test::WaitUntil([&] { return server_->MessageCount() > kWorkers; }));
  if (c.stop != Stop::kEngine) StopJob(EngineTable(), job.JobNo);
  if (c.stop != Stop::kPause) StopEngine();
  // The program waits for the workers before it ends.
  ASSERT_TRUE(test::WaitUntil([&] { return JobLiveThreads(job.JobNo) == 0; }, std::chrono::seconds(30)));
  EXPECT_EQ(JobStatus(job.JobNo), kJobPaused);

  const std::map<std::string, int> received = server_->CountByRecipient();
  int stored_sent = 0;
  for (const ReportRecord& entry : Entries(job.JobNo)) {
    if (entry.SentResult == kResultSent) {
      ++stored_sent;
      EXPECT_EQ(received.count(entry.RcptTo), 1u) << entry.RcptTo << " stored sent but never received";
      continue;
    }
    // With no retries, a counted attempt would have made it failed for good.
    EXPECT_EQ(entry.SentResult, kResultPending) << entry.RcptTo << ": " << entry.SentError;
    EXPECT_EQ(entry.RetryLeft, 1) << entry.RcptTo;
    EXPECT_EQ(entry.SentError, "") << entry.RcptTo;
  }
  const int cut = static_cast<int>(received.size()) - stored_sent;
  if (c.cuts_received) {
    EXPECT_GE(cut, 1) << "the stop came while no message waited for its answer";
    EXPECT_LE(cut, kWorkers);
  } else {
    EXPECT_EQ(cut, 0) << "messages the server accepted are not stored sent";
  }

  // After the restart, sent again: the rest goes, with the cut-off messages once more and nothing else twice.
  std::filesystem::remove(slow_file_);
  if (c.stop != Stop::kPause) {
    ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  }
  ASSERT_EQ(StartJob(job.JobNo), 1);
  ASSERT_TRUE(JobEnded(job.JobNo, kJobFinished));
  int twice = 0;
  const std::map<std::string, int> in_the_end = server_->CountByRecipient();
  for (const std::string& address : Addresses()) {
    const auto found = in_the_end.find(address);
    ASSERT_NE(found, in_the_end.end()) << address << " never got the message";
    twice += found->second - 1;
  }
  EXPECT_EQ(twice, cut);
  for (const ReportRecord& entry : Entries(job.JobNo)) {
    EXPECT_EQ(entry.SentResult, kResultSent) << entry.RcptTo;
  }
  ResultSummaryRecord summary;
  ASSERT_EQ(LoadResultSummary(job.JobNo, &summary), 1);
  EXPECT_EQ(summary.Succeeded, kRecipients);
  EXPECT_EQ(summary.Failed, 0);
}

INSTANTIATE_TEST_SUITE_P(Stops, EngineCutSend, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane
