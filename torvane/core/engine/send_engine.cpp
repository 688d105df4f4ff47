#include "torvane/core/engine/send_engine.h"

#include "platform/memory_pages.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "torvane/core/binding/velnor_binding.h"
#include "torvane/core/engine/pop3_processing.h"
#include "torvane/core/engine/send_worker.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/core/text/text_format.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace torvane {
namespace {

using platform::FormatText;

// StartJob's refusals are the only texts the engine shows; they are not translated.
int Refuse(SendEngineTable& table, const std::string& text) {
  platform::ShowMessageBox(table.main_window.load(), text, "", platform::kMbOk | platform::kMbIconInformation);
  return 0;
}

// Mailbox polling runs beside the engine on a thread of its own, which ends once the run flag is cleared.
void StartPop3TimerThread(SendEngineTable& table) {
  if (table.pop3_thread.exchange(true)) return;
  Pop3ThreadStart start{&table.run_flag, table.log_edit.load(), [&table] { table.pop3_thread.store(false); }};
  if (!StartPop3Thread(std::move(start))) table.pop3_thread.store(false);
}

// The report's preparation resets a job it rebuilds and saves the job as it loaded it, unaware of a stop meanwhile.
// Under the engine lock: sets the status the table says the job has.
void RestoreJobStatus(SendEngineTable& table, int job_no) {
  JobRecord job;
  if (!LoadJob(job_no, &job)) return;
  int status = kJobPaused;
  if (FindRunningJob(table, job_no)) {
    status = kJobSending;
  } else if (job.Status == kJobFinished) {
    status = kJobFinished;
  }
  if (job.Status == status) return;
  job.Status = status;
  SaveJob(job);
}

int TakeFreeSlot(SendEngineTable& table) {
  for (int slot = 0; slot < kEngineSlots; ++slot) {
    if (table.slots[slot].load() == kSlotFree) {
      table.slots[slot].store(kSlotLoading);
      return slot;
    }
  }
  return -1;
}

// Counts a job's thread from before it starts until it returns.
class LiveThread {
 public:
  LiveThread(SendEngineTable& table, int job_no) : table_(table), job_no_(job_no) {
    std::lock_guard guard(table_.lock);
    ++table_.live_threads[job_no_];
  }
  ~LiveThread() {
    std::lock_guard guard(table_.lock);
    if (--table_.live_threads[job_no_] <= 0) table_.live_threads.erase(job_no_);
  }
  LiveThread(const LiveThread&) = delete;
  LiveThread& operator=(const LiveThread&) = delete;

 private:
  SendEngineTable& table_;
  int job_no_;
};

// A worker's thread. The default stack (8 MB here) is more than the process keeps for reuse once a few threads have
// ended, so each of a job's many workers would map a fresh stack, fault its pages in and unmap it again at its end,
// which flushes every CPU's view of the process's memory; stacks this size are kept and reused by the next job's
// workers, and a worker's deepest calls (encoding, TLS, the session) take a small part of one. A worker wakes for
// each reply of its session: as bulk work it waits for a busy CPU's running thread, often another worker, to finish
// its turn rather than preempting it, which with many workers was most of their context switches.
constexpr platform::ThreadOptions kWorkerThread{512 * 1024, true};

// Starts body on a thread counted as the job's from this moment, so no caller sees the job idle in between.
bool StartJobThread(SendEngineTable& table, int job_no, void (*body)(JobThreadStart), const JobThreadStart& start,
                    const platform::ThreadOptions& options = {}) {
  auto live = std::make_shared<LiveThread>(table, job_no);
  return platform::StartThread(
      [body, start, live]() mutable {
        body(start);
        live.reset();
      },
      options);
}

}  // namespace

int JobLiveThreads(int job_no) {
  SendEngineTable& table = EngineTable();
  std::lock_guard guard(table.lock);
  auto found = table.live_threads.find(job_no);
  return found == table.live_threads.end() ? 0 : found->second;
}

SendEngineTable::SendEngineTable() {
  for (std::atomic<int>& slot : slots) slot.store(kSlotFree);
}

SendEngineTable& EngineTable() {
  static SendEngineTable* const table = new SendEngineTable;
  return *table;
}

RunningJob* FindRunningJob(SendEngineTable& table, int job_no, int run_no) {
  for (RunningJob& run : table.running_jobs) {
    if (run.job_no == job_no && run.run_no == run_no) return &run;
  }
  return nullptr;
}

RunningJob* FindRunningJob(SendEngineTable& table, int job_no) {
  for (RunningJob& run : table.running_jobs) {
    if (run.job_no == job_no) return &run;
  }
  return nullptr;
}

void SendEngineMessage(SendEngineTable& table, unsigned message, int job_no, long lparam) {
  platform::WindowHandle window = table.main_window.load();
  if (window && platform::IsWindow(window)) platform::SendWindowMessage(window, message, job_no, lparam);
}

void PostEngineMessage(SendEngineTable& table, unsigned message, int job_no, long lparam) {
  platform::WindowHandle window = table.main_window.load();
  if (window && platform::IsWindow(window)) platform::PostWindowMessage(window, message, job_no, lparam);
}

int StartEngine(platform::WindowHandle main_window, platform::WindowHandle log_edit) {
  SendEngineTable& table = EngineTable();
  if (main_window) table.main_window.store(main_window);
  if (log_edit) table.log_edit.store(log_edit);
  if (ListAccounts() == 0) return 0;
  table.run_flag.store(1);
  std::atomic_ref<int>(table.library_run_flag).store(1);
  VelnorRegisterRunFlag(&table.library_run_flag);
  StartPop3TimerThread(table);
  return 1;
}

void StopEngine() {
  SendEngineTable& table = EngineTable();
  table.run_flag.store(0);
  table.stops.fetch_add(1);
  std::atomic_ref<int>(table.library_run_flag).store(0);
  // Every run out of the table first; the jobs' files are written after, without holding up the ending threads.
  std::vector<int> stopped;
  {
    std::lock_guard guard(table.lock);
    while (!table.running_jobs.empty()) {
      stopped.push_back(table.running_jobs.front().job_no);
      TakeOutRunningJob(table, stopped.back());
    }
  }
  for (int job_no : stopped) SettleStoppedJob(table, job_no);
}

int StartJob(int job_no) {
  SendEngineTable& table = EngineTable();
  JobRecord job;
  if (!LoadJob(job_no, &job)) return Refuse(table, FormatText("Job(%d) not existed!", job_no));
  if (!LoadAccount(job.AccountNo)) {
    return Refuse(table, FormatText("Job's Mailing Account (%d) not existed!", job.AccountNo));
  }
  if (!LoadRecipientsList(job.RcptlistNo)) {
    return Refuse(table, FormatText("Job's Recipients List (%d) not existed!", job.RcptlistNo));
  }
  int slot = -1;
  bool already_running = false;
  {
    std::lock_guard guard(table.lock);
    already_running = FindRunningJob(table, job_no) != nullptr;
    if (!already_running) slot = TakeFreeSlot(table);
  }
  // The boxes are shown without the lock: the workers must not wait for the user.
  if (already_running) return Refuse(table, FormatText("Job(%d) is already on running!", job_no));
  if (slot < 0) return Refuse(table, FormatText("Already reach max job number (%d)!", kEngineSlots));

  job.Threads = std::min(job.Threads, kMaxJobWorkers);
  job.Status = kJobSending;
  job.StartTime = NowText();
  job.FinishTime = "";
  SaveJob(job);
  SendEngineMessage(table, WM_JOB_STARTED, job_no, 1);

  bool started = false;
  {
    std::lock_guard guard(table.lock);
    RunningJob& run = table.running_jobs.emplace_back();
    run.slot = slot;
    run.worker_count = job.Threads > 0 ? job.Threads : 1;
    run.job_no = job_no;
    run.run_no = table.next_run_no++;
    run.state = std::make_shared<std::atomic<int>>(kSlotLoading);
    JobThreadStart start{&table, job_no, slot, run.run_no, run.state, run.worker_count, std::make_shared<RunPass>()};
    // Without its coordinator the job would wait for its report for ever. The coordinator starts the workers: making
    // many threads takes long enough to hold up the window that sends the job.
    started = StartJobThread(table, job_no, JobCoordinatorThread, start);
  }
  if (!started) StopJob(table, job_no);
  return started ? 1 : 0;
}

bool TakeOutRunningJob(SendEngineTable& table, int job_no) {
  std::lock_guard guard(table.lock);
  auto run = std::find_if(table.running_jobs.begin(), table.running_jobs.end(),
                          [job_no](const RunningJob& r) { return r.job_no == job_no; });
  if (run == table.running_jobs.end()) return false;
  const int slot = run->slot;
  table.slots[slot].store(kSlotStopping);
  if (run->state->load() != kRunFinished) run->state->store(kSlotStopping);
  table.running_jobs.erase(run);
  table.slots[slot].store(kSlotFree);
  // Its workers still waiting for the report end now.
  table.run_ready.notify_all();
  return true;
}

void SettleStoppedJob(SendEngineTable& table, int job_no) {
  JobRecord job;
  if (LoadJob(job_no, &job) && job.Status != kJobFinished) {
    job.Status = kJobPaused;
    SaveJob(job);
  }
  // Sent again meanwhile: the new run's status stands, and its report stays in memory.
  bool running_again = false;
  {
    std::lock_guard guard(table.lock);
    running_again = FindRunningJob(table, job_no) != nullptr;
    if (running_again) RestoreJobStatus(table, job_no);
  }
  FlushJobReport(job_no, !running_again);
}

void StopJob(SendEngineTable& table, int job_no) {
  if (TakeOutRunningJob(table, job_no)) SettleStoppedJob(table, job_no);
}

void JobCoordinatorThread(JobThreadStart start) {
  SendEngineTable& table = *start.table;
  int workers = 0;
  // Counted before each start: no worker reaches the end of the list before every one is started and counted.
  while (workers < start.workers) {
    start.pass->workers.fetch_add(1);
    if (!StartJobThread(table, start.job_no, JobWorkerThread, start, kWorkerThread)) {
      start.pass->workers.fetch_sub(1);
      break;
    }
    ++workers;
  }
  if (workers == 0) {
    // Without a worker the job would stay sending; a run stopped meanwhile is left to whoever stopped it.
    bool ours = false;
    {
      std::lock_guard guard(table.lock);
      ours = FindRunningJob(table, start.job_no, start.run_no) != nullptr && TakeOutRunningJob(table, start.job_no);
    }
    if (ours) SettleStoppedJob(table, start.job_no);
    return;
  }
  AddressList pending;
  const int prepared = PrepareJobRun(start.job_no, start.state.get(), &pending);
  platform::ReturnFreeHeap();  // what the build left free
  {
    std::lock_guard guard(table.lock);
    if (RunningJob* run = FindRunningJob(table, start.job_no, start.run_no)) run->pending = std::move(pending);
  }
  SendEngineMessage(table, WM_JOB_REPORT_BUILT, start.job_no, prepared ? 1 : 0);
  // Without its job, account, list or message no worker could send: the job is paused as without a report.
  auto message = std::make_shared<RunMessage>();
  const bool loaded = prepared && LoadJob(start.job_no, &message->job) &&
                      LoadAccount(message->job.AccountNo, &message->account) &&
                      LoadRecipientsList(message->job.RcptlistNo) &&
                      LoadJobMessageTemplate(start.job_no, message->message);

  bool stopped = false;
  bool restarted = false;
  bool unprepared = false;
  {
    std::lock_guard guard(table.lock);
    RestoreJobStatus(table, start.job_no);
    RunningJob* run = FindRunningJob(table, start.job_no, start.run_no);
    if (!run) {
      stopped = true;
      restarted = FindRunningJob(table, start.job_no) != nullptr;
    } else if (!loaded) {
      // No report or no files to send with: the job is paused rather than left running without a worker sending.
      unprepared = TakeOutRunningJob(table, start.job_no);
    } else {
      run->message = std::move(message);
      table.slots[run->slot].store(kSlotReady);
      run->state->store(kSlotReady);
      table.run_ready.notify_all();
    }
  }
  if (unprepared) SettleStoppedJob(table, start.job_no);
  // Stopped while the report was prepared: what was written since the stop goes to disk too.
  if (stopped) FlushJobReport(start.job_no, !restarted);
}

void JobWorkerThread(JobThreadStart start) { JobWorkerLoop(start); }

}  // namespace torvane
