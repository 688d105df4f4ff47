#include "torvane/core/engine/job_pause.h"

#include "torvane/core/engine/job_log.h"
#include "torvane/core/program/log_edit.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace torvane {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr std::chrono::milliseconds kTick{10};
// How often the paused status and the log line are tried again on a disk that did not take them.
constexpr int kTicksBetweenTries = 50;

// Saves the paused status unless the job runs again or its status is no longer "sending"; true once the job file says
// so, or there is nothing left to save.
bool PausedStatusSaved(SendEngineTable& table, int job_no) {
  Lock guard(table.lock);
  if (FindRunningJob(table, job_no)) return true;
  JobRecord job;
  if (!LoadJob(job_no, &job) || job.Status != kJobSending) return true;
  job.Status = kJobPaused;
  SaveJob(job);
  return LoadJob(job_no, &job) && job.Status != kJobSending;
}

}  // namespace

std::string CannotWrite(std::string_view path) {
  const int error = errno;
  std::string text(path);
  text += " cannot be written";
  if (error != 0) text.append(" (").append(std::strerror(error)).append(")");
  return text;
}

void PauseForLocalFailure(SendEngineTable& table, const JobRecord& job, int run_no, const std::string& reason,
                          std::string unlogged) {
  bool paused = false;
  {
    Lock guard(table.lock);
    paused = FindRunningJob(table, job.JobNo, run_no) != nullptr && TakeOutRunningJob(table, job.JobNo);
  }
  if (paused) SettleStoppedJob(table, job.JobNo);
  // Logged as the session logs are: only with a log pane.
  const platform::WindowHandle edit = table.log_edit.load();
  if (paused) {
    const std::string line = JobLogTag(job.JobNo, job.JobName) + "Paused: " + reason + "\r\n";
    AppendToLogEdit(line, kLogEditLimit, edit);
    if (edit) unlogged += line;
    SendEngineMessage(table, WM_JOB_WORKER_DONE, job.JobNo, 0);
  }

  const std::string log_file = JobFilePath(job.JobNo, ".log");
  bool logged = unlogged.empty() || AppendLogFile(log_file, unlogged);
  bool saved = !paused || PausedStatusSaved(table, job.JobNo);
  while ((!logged || !saved) && table.run_flag.load() != 0) {
    for (int tick = 0; tick < kTicksBetweenTries && table.run_flag.load() != 0; ++tick) {
      std::this_thread::sleep_for(kTick);
    }
    logged = logged || AppendLogFile(log_file, unlogged);
    saved = saved || PausedStatusSaved(table, job.JobNo);
  }
}

}  // namespace torvane
