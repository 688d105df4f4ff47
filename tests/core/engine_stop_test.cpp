// Interrupted jobs: paused and sent again, killed (SIGKILL, TerminateProcess) and resumed after a restart, and the
// engine stopped with 64 workers sending. No recipient may be lost; what is sent twice is counted.
#include "torvane/core/engine/send_engine.h"

#include "platform/memory_window.h"
#include "tests/core/engine_fixture.h"
#include "tests/core/pop3_mailbox_util.h"
#include "tests/support/child_process.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace torvane {
namespace {

std::vector<std::string> Rows(int count) {
  std::vector<std::string> rows;
  for (int i = 0; i < count; ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "r%04d@example.test,R %d,C", i, i);
    rows.push_back(row);
  }
  return rows;
}

// A server on 127.0.0.1 that takes every connection and never says a word (tests/peers/silent_peer.py).
class SilentServer {
 public:
  SilentServer() : process_({"/usr/bin/python3", test::SourceDir() + "/tests/peers/silent_peer.py"}) {
    std::istringstream ready(process_.ReadLine(15000));
    std::string word;
    if (!(ready >> word >> port_) || word != "READY") port_ = 0;
  }
  int port() const { return port_; }
  // Connections taken so far, as far as the server has said.
  int accepted() {
    for (std::string line; !(line = process_.ReadLine(20)).empty();) {
      if (line.starts_with("ACCEPTED ")) accepted_ = std::atoi(line.c_str() + 9);
    }
    return accepted_;
  }

 private:
  test::Process process_;
  int port_ = 0;
  int accepted_ = 0;
};

class EngineStop : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(server_.port());
    account_ = MakeAccount(server_.port());
  }

  // Every address of the list arrived at least once; returns how many arrived more than once.
  int Duplicates(int count) {
    std::map<std::string, int> received = server_.CountByRecipient();
    int duplicates = 0;
    for (const std::string& row : Rows(count)) {
      const std::string address = row.substr(0, row.find(','));
      EXPECT_GE(received[address], 1) << address << " was lost";
      duplicates += std::max(received[address] - 1, 0);
    }
    EXPECT_EQ(received.size(), static_cast<size_t>(count));
    return duplicates;
  }

  int KillChildAfter(const JobRecord& job, int messages);

  test::MailServer server_{dir_, "received"};
  AccountRecord account_;
};

TEST_F(EngineStop, PausedAndSentAgainEveryRecipientGetsTheMessageOnce) {
  JobRecord job = MakeJob(account_.AccountNo, MakeList(Rows(600)), 8);
  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  ASSERT_TRUE(test::WaitUntil([&] { return server_.MessageCount() >= 150; }));
  // Paused with messages in hand and sent again at once: the new run's workers meet the old run's.
  StopJob(EngineTable(), job.JobNo);
  EXPECT_EQ(JobStatus(job.JobNo), kJobPaused);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  ASSERT_TRUE(JobEnded(job.JobNo, kJobFinished));
  EXPECT_TRUE(NoJobThreadLeft());
  const int duplicates = Duplicates(600);
  std::printf("pause and resume: %d of 600 sent twice\n", duplicates);
  EXPECT_EQ(duplicates, 0);
  ResultSummaryRecord summary;
  LoadResultSummary(job.JobNo, &summary);
  EXPECT_EQ(summary.Succeeded, 600);
}

// In a child of a test below: starts the engine and the job (arguments: the data folder, the job's number).
bool StartChildJob(const std::vector<std::string>& args) {
  if (args.size() < 2) return false;
  SetDataFolder(args[0]);
  return StartEngine(platform::memory_window::Create(), platform::memory_window::Create()) == 1 &&
         StartJob(std::atoi(args[1].c_str())) == 1;
}

// The child's side of the next tests: runs the job until it is killed, once it told the parent it started.
int RunJobUntilKilled(const std::vector<std::string>& args) {
  if (!StartChildJob(args)) return 1;
  const char started = 'S';
  if (!test::TellParent(&started, 1)) return 1;
  std::this_thread::sleep_for(std::chrono::minutes(2));
  return 2;
}
const test::ChildStep kRunJobUntilKilled("run-job-until-killed", &RunJobUntilKilled);

// Sends the job in a child process and kills it once at least the given number of messages arrived. Returns how many
// arrived, or -1 when the child did not get that far.
int EngineStop::KillChildAfter(const JobRecord& job, int messages) {
  test::Child child("run-job-until-killed", {dir_.path().string(), std::to_string(job.JobNo)});
  char started = 0;
  if (!child.Read(&started, 1) || !test::WaitUntil([&] { return server_.MessageCount() >= messages; })) return -1;
  if (!child.Kill()) return -1;
  return server_.MessageCount();
}

TEST_F(EngineStop, KilledMidRunAndResumedLosesNoRecipient) {
  constexpr int kRecipients = 800;
  constexpr int kWorkers = 8;
  JobRecord job = MakeJob(account_.AccountNo, MakeList(Rows(kRecipients)), kWorkers);
  // Killed a third of the way in.
  const int sent_before_kill = KillChildAfter(job, kRecipients / 3);
  ASSERT_GT(sent_before_kill, 0);
  ASSERT_LT(sent_before_kill, kRecipients);

  // After the restart the data files load; the main window sets a job it finds sending to paused.
  JobRecord killed;
  ASSERT_EQ(LoadJob(job.JobNo, &killed), 1);
  EXPECT_EQ(killed.Status, kJobSending);
  killed.Status = kJobPaused;
  SaveJob(killed);
  ResultSummaryRecord summary;
  ASSERT_EQ(LoadResultSummary(job.JobNo, &summary), 1);
  std::vector<std::string> addresses;
  ListResultAddresses(&addresses, job.JobNo, kReportAddresses);
  EXPECT_EQ(addresses.size(), static_cast<size_t>(kRecipients));

  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  ASSERT_TRUE(JobEnded(job.JobNo, kJobFinished));
  const int duplicates = Duplicates(kRecipients);
  std::printf("kill and resume: %d sent before the kill, %d of %d sent twice\n", sent_before_kill, duplicates,
              kRecipients);
  // Sent twice at most: the messages in hand at the kill. Every stored result outlives the kill in the report's
  // journal.
  EXPECT_LE(duplicates, kWorkers);
}

TEST_F(EngineStop, KilledThenResetAndSentToAllAgainCountsEveryRecipientOnce) {
  constexpr int kRecipients = 600;
  JobRecord job = MakeJob(account_.AccountNo, MakeList(Rows(kRecipients)), 8);
  const int sent_before_kill = KillChildAfter(job, kRecipients / 3);
  ASSERT_GT(sent_before_kill, 0);
  ASSERT_LT(sent_before_kill, kRecipients);

  // After the restart the user resets the job (its report and the report's journal go) and sends it to all again.
  ResetJob(job.JobNo);
  ASSERT_EQ(JobStatus(job.JobNo), kJobComposing);
  // The window shows the reset job without a report: no totals of the killed run come back.
  ResultSummaryRecord reset;
  EXPECT_EQ(LoadResultSummary(job.JobNo, &reset), 0);
  EXPECT_EQ(reset.TotalAll, 0);
  EXPECT_EQ(reset.Succeeded, 0);
  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  ASSERT_TRUE(JobEnded(job.JobNo, kJobFinished));
  ResultSummaryRecord summary;
  ASSERT_EQ(LoadResultSummary(job.JobNo, &summary), 1);
  EXPECT_EQ(summary.TotalAll, kRecipients);
  EXPECT_EQ(summary.TotalValid, kRecipients);
  EXPECT_EQ(summary.TotalDuplicate, 0);
  EXPECT_EQ(summary.Succeeded, kRecipients);
  EXPECT_EQ(summary.Failed, 0);
  // The second run sent to every address once more.
  for (const auto& [address, count] : server_.CountByRecipient()) EXPECT_GE(count, 1) << address;
  EXPECT_GE(server_.MessageCount(), sent_before_kill + kRecipients);
  EXPECT_LE(server_.MessageCount(), sent_before_kill + kRecipients + 8) << "at most the messages in hand at the kill";
}

// The child's side of the next test: ends the program while the job's workers are sending (third argument: after so
// many milliseconds).
int EndWhileWorkersSend(const std::vector<std::string>& args) {
  if (args.size() < 3 || !StartChildJob(args)) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(args[2].c_str())));
  StopEngine();
  std::exit(0);  // static objects go while detached workers still finish their message
}
const test::ChildStep kEndWhileWorkersSend("end-while-workers-send", &EndWhileWorkersSend);

TEST_F(EngineStop, TheProgramEndsCleanlyWhileWorkersSend) {
  JobRecord job = MakeJob(account_.AccountNo, MakeList(Rows(400)), 16);
  // Ends at several moments: while the report is prepared, while the first messages go, in the middle of the run.
  for (const char* ms : {"5", "60", "300"}) {
    EXPECT_EQ(test::RunChild("end-while-workers-send", {dir_.path().string(), std::to_string(job.JobNo), ms}), 0)
        << "ended after " << ms << " ms";
    JobRecord stored;
    ASSERT_EQ(LoadJob(job.JobNo, &stored), 1);
    stored.Status = kJobPaused;
    SaveJob(stored);
  }
}

TEST_F(EngineStop, StopEngineEndsEveryThreadOf64Workers) {
  JobRecord job = MakeJob(account_.AccountNo, MakeList(Rows(3000)), 64);
  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  // The coordinator starts the workers.
  EXPECT_TRUE(test::WaitUntil([this] { return test::ThreadCount() >= threads_at_start_ + 65; }))
      << test::ThreadCount() - threads_at_start_ << " threads started";
  ASSERT_TRUE(test::WaitUntil([&] { return server_.MessageCount() >= 200; }));
  StopEngine();
  const int sent_at_stop = server_.MessageCount();
  EXPECT_EQ(JobStatus(job.JobNo), kJobPaused);
  // Each worker finishes the message in hand, stores its result and ends.
  EXPECT_TRUE(test::WaitUntil([this] { return test::ThreadCount() <= threads_at_start_; }, std::chrono::seconds(30)))
      << test::ThreadCount() - threads_at_start_ << " threads left";
  EXPECT_LE(server_.MessageCount() - sent_at_stop, 64);
  EXPECT_LT(server_.MessageCount(), 3000);
  {
    std::lock_guard guard(EngineTable().lock);
    EXPECT_TRUE(EngineTable().running_jobs.empty());
    EXPECT_TRUE(EngineTable().in_flight.empty());
  }
  // Every message that arrived has its result in the report.
  int stored = 0;
  std::vector<std::string> addresses;
  ListResultAddresses(&addresses, job.JobNo, kReportAddresses);
  for (const std::string& address : addresses) {
    ReportRecord record;
    LoadResult(job.JobNo, &record, address);
    stored += record.SentResult == kResultSent;
  }
  EXPECT_EQ(stored, server_.MessageCount());
}

// A paused job keeps counting the workers that still hold a message; a run sent again adds its own to them, and the
// count falls to 0 only when the last of them has ended. Another job's count is its own.
TEST_F(EngineStop, LiveThreadsCountThePausedRunsWorkersUntilTheyEnd) {
  SilentServer silent;
  ASSERT_TRUE(silent.port());
  AccountRecord account = MakeAccount(silent.port());
  const int list = MakeList(Rows(20));
  JobRecord job = MakeJob(account.AccountNo, list, 4);
  JobRecord other = MakeJob(account.AccountNo, list, 2);
  EXPECT_EQ(JobLiveThreads(job.JobNo), 0);
  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  // From StartJob's return on the job is busy: its coordinator at least.
  EXPECT_GE(JobLiveThreads(job.JobNo), 1);
  // Four workers wait for a greeting that never comes; the coordinator is done once the report is built.
  ASSERT_TRUE(test::WaitUntil([&] { return silent.accepted() >= 4 && JobLiveThreads(job.JobNo) == 4; },
                              std::chrono::seconds(10)))
      << JobLiveThreads(job.JobNo) << " threads live";
  EXPECT_EQ(JobLiveThreads(other.JobNo), 0);

  StopJob(EngineTable(), job.JobNo);
  EXPECT_EQ(JobStatus(job.JobNo), kJobPaused);
  EXPECT_EQ(JobLiveThreads(job.JobNo), 4) << "paused, but its workers still have messages in hand";

  // Sent again while the paused run's workers wait: both runs' threads count.
  ASSERT_EQ(StartJob(job.JobNo), 1);
  ASSERT_TRUE(test::WaitUntil([&] { return silent.accepted() >= 8 && JobLiveThreads(job.JobNo) == 8; },
                              std::chrono::seconds(10)))
      << JobLiveThreads(job.JobNo) << " threads live";
  EXPECT_EQ(JobLiveThreads(other.JobNo), 0);

  StopEngine();
  EXPECT_TRUE(test::WaitUntil([&] { return JobLiveThreads(job.JobNo) == 0; }, std::chrono::seconds(30)))
      << JobLiveThreads(job.JobNo) << " threads live";
  EXPECT_EQ(JobStatus(job.JobNo), kJobPaused);
}

// Sends and a mailbox read held by a server that never answers end within moments of the stop, not after the
// minutes their replies may take.
TEST_F(EngineStop, StopEngineEndsEveryNetworkWait) {
  SilentServer silent;
  ASSERT_TRUE(silent.port());
  AccountRecord account = MakeAccount(silent.port());
  test::StoreMailbox("requests@example.test", silent.port(), 0, 0);
  JobRecord job = MakeJob(account.AccountNo, MakeList(Rows(20)), 4);
  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  // Four workers and the POP3 thread wait for a greeting.
  ASSERT_TRUE(test::WaitUntil([&] { return silent.accepted() >= 5; }, std::chrono::seconds(10))) << silent.accepted();
  const auto start = std::chrono::steady_clock::now();
  StopEngine();
  EXPECT_TRUE(test::WaitUntil([&] { return test::ThreadCount() <= threads_at_start_; }, std::chrono::seconds(30)))
      << test::ThreadCount() - threads_at_start_ << " threads left";
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 3.0) << "the waits ended by the stop, not by their time-outs";
  EXPECT_FALSE(EngineTable().pop3_thread.load());
}

}  // namespace
}  // namespace torvane
