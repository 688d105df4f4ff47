// The engine table: StartJob's refusals, slots, worker counts, StopJob and StopEngine. The test thread plays the
// user-interface thread; holding the engine lock keeps a started job's threads from getting anywhere, so a job stays
// "running" as long as a test needs it to.
#include "torvane/core/engine/send_engine.h"

#include "platform/memory_window.h"
#include "tests/core/engine_fixture.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/report/report_names.h"
#include "torvane/core/report/report_store.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/job_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

namespace torvane {
namespace {

class SendEngine : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    account_ = MakeAccount(1);
    list_no_ = MakeList({"a@example.test,A,Here"});
    ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  }

  // A job whose report counts as prepared, so that its coordinator leaves the job file alone.
  JobRecord MakePreparedJob(int threads) {
    JobRecord job = MakeJob(account_.AccountNo, list_no_, threads);
    WriteIniInt("Job", "BuildFlag", 1, JobFilePath(job.JobNo, ".job"));
    return job;
  }

  std::vector<platform::memory_window::Box> Boxes() const { return platform::memory_window::Boxes(main_window_); }

  SendEngineTable& table_ = EngineTable();
  AccountRecord account_;
  int list_no_ = 0;
};

TEST_F(SendEngine, StartJobRefusesWithFixedTextsAndChangesNothing) {
  JobRecord job = MakePreparedJob(2);
  JobRecord no_account = MakePreparedJob(2);
  JobRecord no_list = MakePreparedJob(2);
  no_account.AccountNo = 777;
  SaveJob(no_account);
  no_list.RcptlistNo = 888;
  SaveJob(no_list);

  std::unique_lock hold(table_.lock);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  const std::string before_running = test::ReadFile(JobFilePath(job.JobNo, ".job"));

  struct Case {
    int job_no;
    std::string text;
  } cases[] = {
      {4711, "Job(4711) not existed!"},
      {no_account.JobNo, "Job's Mailing Account (777) not existed!"},
      {no_list.JobNo, "Job's Recipients List (888) not existed!"},
      {job.JobNo, "Job(" + std::to_string(job.JobNo) + ") is already on running!"},
  };
  for (const Case& c : cases) {
    const size_t boxes = Boxes().size();
    const std::string file = std::filesystem::exists(JobFilePath(c.job_no, ".job"))
                                 ? test::ReadFile(JobFilePath(c.job_no, ".job"))
                                 : std::string();
    EXPECT_EQ(StartJob(c.job_no), 0) << c.text;
    ASSERT_EQ(Boxes().size(), boxes + 1) << c.text;
    EXPECT_EQ(Boxes().back().text, c.text);
    EXPECT_EQ(Boxes().back().style, platform::kMbOk | platform::kMbIconInformation);
    if (!file.empty()) {
      EXPECT_EQ(test::ReadFile(JobFilePath(c.job_no, ".job")), file) << c.text;
    }
  }
  EXPECT_EQ(table_.running_jobs.size(), 1u);
  EXPECT_EQ(test::ReadFile(JobFilePath(job.JobNo, ".job")), before_running);
  EXPECT_EQ(JobStatus(no_account.JobNo), kJobComposing);
  StopJob(table_, job.JobNo);
}

TEST_F(SendEngine, TakesTheLowestFreeSlotAndRefusesWhenNoneIsLeft) {
  JobRecord job = MakePreparedJob(1);
  std::unique_lock hold(table_.lock);
  for (auto& slot : table_.slots) slot.store(kSlotReady);  // as if 2048 jobs ran
  EXPECT_EQ(StartJob(job.JobNo), 0);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back().text, "Already reach max job number (2048)!");
  EXPECT_EQ(JobStatus(job.JobNo), kJobComposing);
  EXPECT_TRUE(table_.running_jobs.empty());

  table_.slots[1234].store(kSlotFree);
  table_.slots[77].store(kSlotFree);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  ASSERT_EQ(table_.running_jobs.size(), 1u);
  EXPECT_EQ(table_.running_jobs.front().slot, 77);
  EXPECT_EQ(table_.slots[77].load(), kSlotLoading);
  StopJob(table_, job.JobNo);
  EXPECT_EQ(table_.slots[77].load(), kSlotFree);
  for (auto& slot : table_.slots) slot.store(kSlotFree);
}

TEST_F(SendEngine, StartJobMarksTheJobSendingAndStartsItsThreads) {
  // Threads as stored in the job file; a run never has more than 1024 workers.
  const int cases[] = {0, 3, 1024, 5000};
  for (int threads : cases) {
    JobRecord job = MakePreparedJob(1);
    WriteIniInt("Job", "Threads", threads, JobFilePath(job.JobNo, ".job"));
    JobRecord stored;
    LoadJob(job.JobNo, &stored);
    const int workers = std::clamp(stored.Threads, 1, kMaxJobWorkers);
    const int threads_before = test::ThreadCount();
    {
      std::unique_lock hold(table_.lock);
      ASSERT_EQ(StartJob(job.JobNo), 1);
      JobRecord saved;
      ASSERT_EQ(LoadJob(job.JobNo, &saved), 1);
      EXPECT_EQ(saved.Status, kJobSending);
      EXPECT_EQ(saved.Threads, std::min(stored.Threads, kMaxJobWorkers)) << threads;
      EXPECT_LE(ReadIniInt("Job", "Threads", 0, JobFilePath(job.JobNo, ".job")), kMaxJobWorkers) << threads;
      EXPECT_EQ(saved.FinishTime, "");
      EXPECT_EQ(saved.StartTime.size(), 19u);
      RunningJob* run = FindRunningJob(table_, job.JobNo);
      ASSERT_NE(run, nullptr);
      EXPECT_EQ(run->worker_count, workers) << threads;
      // The coordinator exists once StartJob returns; it starts the workers, and cannot count one while the lock is
      // held. That every worker starts is shown by the stop tests of 64 workers.
      EXPECT_EQ(test::ThreadCount() - threads_before, 1) << threads;
      StopJob(table_, job.JobNo);
      EXPECT_EQ(JobStatus(job.JobNo), kJobPaused);
    }
    EXPECT_TRUE(test::WaitUntil([&] { return test::ThreadCount() <= threads_before; })) << threads;
  }
  auto messages = WindowMessages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "8062:1"), 4);
}

TEST_F(SendEngine, StopJobLeavesJobsThatAreNotRunningOrFinishedAlone) {
  JobRecord job = MakePreparedJob(1);
  const std::string file = test::ReadFile(JobFilePath(job.JobNo, ".job"));
  StopJob(table_, job.JobNo);
  EXPECT_EQ(test::ReadFile(JobFilePath(job.JobNo, ".job")), file);

  std::unique_lock hold(table_.lock);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  JobRecord finished;
  LoadJob(job.JobNo, &finished);
  finished.Status = kJobFinished;
  SaveJob(finished);
  StopJob(table_, job.JobNo);
  EXPECT_EQ(JobStatus(job.JobNo), kJobFinished);
  EXPECT_EQ(FindRunningJob(table_, job.JobNo), nullptr);
}

TEST_F(SendEngine, StopEnginePausesEveryRunningJob) {
  std::vector<int> jobs;
  {
    std::unique_lock hold(table_.lock);
    for (int i = 0; i < 3; ++i) {
      jobs.push_back(MakePreparedJob(2).JobNo);
      ASSERT_EQ(StartJob(jobs.back()), 1);
    }
    StopEngine();
    EXPECT_EQ(table_.run_flag.load(), 0);
    EXPECT_TRUE(table_.running_jobs.empty());
  }
  for (int job_no : jobs) EXPECT_EQ(JobStatus(job_no), kJobPaused);
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(table_.slots[slot].load(), kSlotFree);
  EXPECT_TRUE(test::WaitUntil([this] { return test::ThreadCount() <= threads_at_start_; }));
}

// A stop (Pause, or Exit with every job) writes the job's report out without the engine lock: a large report takes a
// while, and every other job's workers need the lock for each message. Here the test holds the report, so the stop's
// write waits for it; meanwhile the engine lock must be free, the run out of the table and the job already paused.
TEST_F(SendEngine, AStopWritesTheReportWithoutHoldingTheEngineLock) {
  struct Case {
    const char* what;
    void (*stop)(int job_no);
  } cases[] = {
      {"StopJob", [](int job_no) { StopJob(EngineTable(), job_no); }},
      {"StopEngine", [](int) { StopEngine(); }},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(StartEngine(main_window_, log_edit_), 1) << c.what;
    const JobRecord job = MakePreparedJob(2);
    ResultSummaryRecord summary;
    summary.JobNo = job.JobNo;
    summary.TotalValid = 1;
    ASSERT_EQ(SaveResultSummary(summary), 1);  // the report held in memory, with a change to write
    std::atomic<bool> stopped{false};
    std::thread stopper;
    {
      std::unique_lock hold(table_.lock);
      ASSERT_EQ(StartJob(job.JobNo), 1) << c.what;
      auto report = std::make_unique<detail::ReportAccess>(detail::ReportFilePath(job.JobNo));
      stopper = std::thread([&] {
        c.stop(job.JobNo);
        stopped = true;
      });
      hold.unlock();
      const bool free_while_writing = test::WaitUntil(
          [&] {
            std::unique_lock engine(table_.lock, std::try_to_lock);
            return engine.owns_lock() && FindRunningJob(table_, job.JobNo) == nullptr &&
                   JobStatus(job.JobNo) == kJobPaused;
          },
          std::chrono::seconds(10));
      EXPECT_TRUE(free_while_writing) << c.what << ": the engine lock was held while the report waited";
      EXPECT_FALSE(stopped) << c.what << ": the stop did not write the report";
    }
    stopper.join();
    EXPECT_TRUE(NoJobThreadLeft()) << c.what;
    EXPECT_EQ(JobStatus(job.JobNo), kJobPaused) << c.what;
    LoadResultSummary(job.JobNo, &summary);
    EXPECT_EQ(summary.TotalValid, 1) << c.what;
  }
}

TEST_F(SendEngine, AJobStoppedWhileItsReportIsPreparedEndsPaused) {
  // The preparation resets the job and saves it as it found it; the stop must win.
  JobRecord job = MakeJob(account_.AccountNo, list_no_, 2);
  {
    std::unique_lock hold(table_.lock);
    ASSERT_EQ(StartJob(job.JobNo), 1);
    StopJob(table_, job.JobNo);
  }
  ASSERT_TRUE(NoJobThreadLeft());
  EXPECT_EQ(JobStatus(job.JobNo), kJobPaused);
  EXPECT_EQ(table_.slots[0].load(), kSlotFree);
  auto messages = WindowMessages();
  ASSERT_EQ(messages.size(), 2u) << "nothing was sent";
  EXPECT_EQ(messages[0], "8062:1");
  EXPECT_EQ(messages[1].substr(0, 5), "800B:");
}

TEST_F(SendEngine, AJobWhoseAccountIsGoneWhenItsReportIsReadyEndsPaused) {
  // The coordinator reads what the workers send with once the report is ready: without it none of them could send,
  // and the job would stay running with no worker left.
  JobRecord job = MakePreparedJob(3);
  {
    std::unique_lock hold(table_.lock);
    ASSERT_EQ(StartJob(job.JobNo), 1);
    ASSERT_TRUE(DeleteAccount(account_.AccountNo));
  }
  ASSERT_TRUE(NoJobThreadLeft());
  EXPECT_EQ(JobStatus(job.JobNo), kJobPaused);
  std::lock_guard hold(table_.lock);
  EXPECT_EQ(FindRunningJob(table_, job.JobNo), nullptr);
  EXPECT_EQ(table_.slots[0].load(), kSlotFree);
}

TEST_F(SendEngine, StartEngineNeedsAnAccountAndKeepsTheWindowsItIsGiven) {
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "jobs")) {
    if (entry.path().extension() == ".acc") std::filesystem::remove(entry.path());
  }
  ASSERT_EQ(ListAccounts(), 0);
  table_.run_flag.store(0);
  ASSERT_TRUE(test::WaitUntil([this] { return !table_.pop3_thread; })) << "the POP3 thread ends with the flag";
  EXPECT_EQ(StartEngine(0, 0), 0);
  EXPECT_EQ(table_.run_flag.load(), 0) << "no account: the flag is left as it was";
  EXPECT_FALSE(table_.pop3_thread) << "and no POP3 thread";
  EXPECT_EQ(table_.main_window.load(), main_window_) << "a null handle keeps the one recorded";
  EXPECT_EQ(table_.log_edit.load(), log_edit_);
  MakeAccount(1);
  const int threads = test::ThreadCount();
  EXPECT_EQ(StartEngine(0, 0), 1);
  EXPECT_EQ(table_.run_flag.load(), 1);
  EXPECT_TRUE(table_.pop3_thread);
  EXPECT_EQ(test::ThreadCount(), threads + 1);
  EXPECT_EQ(StartEngine(0, 0), 1);
  EXPECT_EQ(test::ThreadCount(), threads + 1) << "one POP3 thread for the life of the engine";
}

}  // namespace
}  // namespace torvane
