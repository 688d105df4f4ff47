#include "torvane/dialogs/running_job_use.h"

#include "torvane/core/engine/send_engine.h"

#include <mutex>
#include <vector>

RunningJobUse RunningJobUsing(const std::function<bool(const torvane::JobRecord&)>& uses) {
  std::vector<int> running;
  {
    torvane::SendEngineTable& table = torvane::EngineTable();
    const std::lock_guard<std::recursive_mutex> hold(table.lock);
    for (const torvane::RunningJob& job : table.running_jobs) running.push_back(job.job_no);
  }
  // The job files are read outside the engine lock: the workers take it often.
  for (int job_no : running) {
    torvane::JobRecord job;
    if (torvane::LoadJob(job_no, &job) && uses(job)) return {job_no, job.JobName};
  }
  return {};
}
