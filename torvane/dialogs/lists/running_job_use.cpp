/*
 * Copies the numbers of the running jobs under the engine's lock, then compares their stored
 * records with the lock released.
 */
#include "torvane/dialogs/lists/running_job_use.h"

#include "torvane/core/engine/send_engine.h"

#include <mutex>
#include <vector>

bool FindRunningJobUsing(int account_no, int list_no, torvane::JobRecord* job) {
  std::vector<int> running;
  {
    torvane::SendEngineTable& table = torvane::EngineTable();
    const std::lock_guard<std::recursive_mutex> hold(table.lock);
    for (const torvane::RunningJob& run : table.running_jobs) running.push_back(run.job_no);
  }
  for (int job_no : running) {
    torvane::JobRecord record;
    // A job whose record cannot be loaded is passed over, and the search goes on.
    if (!torvane::LoadJob(job_no, &record)) continue;
    if ((account_no != 0 && record.AccountNo == account_no) || (list_no != 0 && record.RcptlistNo == list_no)) {
      if (job) *job = record;
      return true;
    }
  }
  return false;
}
