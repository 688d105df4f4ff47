/*
 * Looks for a running job whose stored record passes the caller's test, in two stages: the job
 * numbers are copied under the engine lock, then each record is loaded and tested without it. The
 * check before a deletion repeats this search for each selected row and stops at the first one in
 * use, so at most one message appears.
 */
#include "torvane/dialogs/running_job_use.h"

#include "platform/ui/win_app.h"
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
    // A job whose record does not load is passed over and counts as not using the object.
    if (torvane::LoadJob(job_no, &job) && uses(job)) return {job_no, job.JobName};
  }
  return {};
}

bool RefuseWhileRunningJobUses(const CSortListCtrl& list, const std::vector<int>& rows, const WCHAR* what,
                               const std::function<bool(const torvane::JobRecord&, int number)>& uses) {
  for (int row : rows) {
    const int number = static_cast<int>(list.GetRowUserData(row));
    const RunningJobUse use = RunningJobUsing([&](const torvane::JobRecord& job) { return uses(job, number); });
    if (!use.job_no) continue;
    AfxMessageBox(CString::Formatted(L"The %s \"%s\" is used by the running job \"%s\".\r\nPause that job before "
                                     L"deleting it.",
                                     what, list.GetItemText(row, 0).GetString(),
                                     CString::FromUtf8(use.job_name).GetString()),
                  MB_OK | MB_ICONINFORMATION);
    return true;
  }
  return false;
}
