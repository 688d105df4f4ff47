// The mailing engine: which jobs run, in which slots, with which threads, and which addresses are being sent right
// now. The main window starts it once, sends and pauses jobs through it and stops it when the program closes. Each
// running job has one coordinator thread, which prepares the job's report, and 1 to 1024 worker threads, which send
// one personalised message per pending address. Progress reaches the main window only as the four messages below.
#pragma once

#include "platform/window.h"
#include "torvane/core/engine/in_flight.h"
#include "torvane/core/engine/personalise.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/text/address_list.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <string>
#include <vector>

namespace torvane {

// Engine messages to the main window; wParam is the job number.
enum EngineMessage : unsigned {
  WM_JOB_STARTED = 0x8062,       // sent by StartJob, lParam 1
  WM_JOB_REPORT_BUILT = 0x800B,  // sent by the coordinator, lParam 1 when the report was prepared, else 0
  WM_JOB_MESSAGE_SENT = 0x800E,  // posted by a worker after each message's results were stored, lParam 0
  WM_JOB_WORKER_DONE = 0x800C,   // sent by a worker that ended its pass, lParam 0
};

inline constexpr int kEngineSlots = 2048;
inline constexpr int kMaxJobWorkers = 1024;

enum SlotStateValue : int { kSlotFree = -1, kSlotStopping = 0, kSlotLoading = 1, kSlotReady = 2 };
// A run's state once its job finished (a stopped run's state stays kSlotStopping).
inline constexpr int kRunFinished = 3;

// What every worker of a run sends with: read once by the coordinator once the report is built, instead of once by
// each worker.
struct RunMessage {
  JobRecord job;
  AccountRecord account;
  JobMessageTemplate message;
};

// One running job, from StartJob until StopJob removes it.
struct RunningJob {
  int slot = 0;
  int worker_count = 1;
  AddressList pending;  // addresses whose results were not final, filled once by the coordinator
  int job_no = 0;
  int succeeded = 0;  // messages of this run whose last result was a success
  int failed = 0;
  // Tells this run from earlier and later runs of the same job: a thread of a stopped run never acts on a new one.
  int run_no = 0;
  // The run's state as its threads see it: the slot's state while the run owns the slot, then for good 0 when the
  // run was stopped or kRunFinished when its job finished (a slot may be taken by another run before the old run's
  // threads have noticed).
  std::shared_ptr<std::atomic<int>> state;
  // The next pending address to claim: the workers share one walk over the list.
  std::size_t next_pending = 0;
  // Set with the ready state.
  std::shared_ptr<const RunMessage> message;
};

struct SendEngineTable {
  SendEngineTable();

  std::atomic<int> run_flag{1};
  // The library's copy of the run flag (it reads a plain int): set and cleared with it, so that a stop also ends
  // the network waits of the sends and the mailbox reads in progress.
  int library_run_flag = 1;
  // Raised by each StopEngine before it clears the library's run flag: a send that began before a rise and did not go
  // through was cut off by the stop, not refused by the server.
  std::atomic<unsigned> stops{0};
  std::array<std::atomic<int>, kEngineSlots> slots;
  int sequence = 0;  // next InFlightEntry sequence number
  std::atomic<platform::WindowHandle> main_window{0};
  std::atomic<platform::WindowHandle> log_edit{0};
  std::list<RunningJob> running_jobs;  // in the order the jobs were started
  // Addresses being sent, of every job. Kept beside the runs so that a job resumed while a worker of its paused run
  // still has a message in hand does not send that address a second time.
  InFlightSet in_flight;
  int next_run_no = 1;
  std::atomic<bool> pop3_thread{false};  // the POP3 thread runs: one for the life of the engine
  // Coordinator and worker threads of each job that have not returned yet, stopped runs' included: a job's files
  // are still written while one lives. Under the engine lock.
  std::unordered_map<int, int> live_threads;
  std::recursive_mutex lock;  // the engine lock
  // Notified under the engine lock when a run's report is ready or a run is taken out, for workers waiting to send.
  std::condition_variable_any run_ready;
};

// The one table. Never destroyed: detached threads may still use it while the program ends.
SendEngineTable& EngineTable();

// The workers of one run that have not left their pass over the list yet. The last to leave writes the report out
// once when any of them reached the end: one whole-file write for the run instead of one per worker.
struct RunPass {
  std::atomic<int> workers{0};
  std::atomic<bool> reached_end{false};
};

// What each coordinator and worker thread receives, its own copy.
struct JobThreadStart {
  SendEngineTable* table = nullptr;
  int job_no = 0;
  int slot = 0;
  int run_no = 0;
  std::shared_ptr<std::atomic<int>> state;
  // How many workers the coordinator starts.
  int workers = 1;
  std::shared_ptr<RunPass> pass;
};

// Records the windows that are not 0. 0 when no account exists; else sets the run flag and starts the POP3 thread.
int StartEngine(platform::WindowHandle main_window, platform::WindowHandle log_edit);
// Stops every running job (each set to paused unless finished) and clears the run flag: every thread then ends. The
// sends it cuts off leave their recipients pending.
void StopEngine();
// Threads of the job (of any run) still running; a job with none no longer writes its results and logs.
int JobLiveThreads(int job_no);
// 1 when the job's coordinator was started (it starts the workers); 0 after a refusal, shown in a message box first.
int StartJob(int job_no);
// Removes a running job from the table, frees its slot and sets the job paused unless it is finished; then writes its
// report out. Nothing for a job that is not running. The engine lock is held only to take the run out, so the other
// jobs' workers go on while a large report is written; a caller that holds the lock holds it through the writes, and
// does better with the two steps below.
void StopJob(SendEngineTable& table, int job_no);
// StopJob's first step, under the engine lock: the run out of the table and its slot free. False when not running.
bool TakeOutRunningJob(SendEngineTable& table, int job_no);
// StopJob's second step, after TakeOutRunningJob and without the engine lock: the job saved as paused unless it is
// finished (or sent again meanwhile), and its report written out.
void SettleStoppedJob(SendEngineTable& table, int job_no);

// Starts the run's workers, prepares its report and lets them send; a run without a worker is stopped.
void JobCoordinatorThread(JobThreadStart start);
void JobWorkerThread(JobThreadStart start);

// Under the engine lock: the running job of that run, or null when the run is over.
RunningJob* FindRunningJob(SendEngineTable& table, int job_no, int run_no);
// Under the engine lock: the running job of that number, any run.
RunningJob* FindRunningJob(SendEngineTable& table, int job_no);

// Sends or posts an engine message when the table's main window is set and still is a window.
void SendEngineMessage(SendEngineTable& table, unsigned message, int job_no, long lparam);
void PostEngineMessage(SendEngineTable& table, unsigned message, int job_no, long lparam);

}  // namespace torvane
