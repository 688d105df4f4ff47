// Which running job uses a stored object: deleting an account or a recipients list that a sending job uses would
// make its workers quit and leave the job "sending" for ever, so the managers refuse and name the job.
#pragma once

#include "platform/ui/cstring.h"
#include "torvane/controls/small/sort_list_ctrl.h"
#include "torvane/core/store/job_file.h"

#include <functional>
#include <string>
#include <vector>

struct RunningJobUse {
  int job_no = 0;  // 0: no running job uses it
  std::string job_name;
};

// The first job running now (in the order the jobs were started) whose stored record passes `uses`.
RunningJobUse RunningJobUsing(const std::function<bool(const torvane::JobRecord&)>& uses);

// A manager's Delete, before the question and again after Yes (a job may have started while the question waited):
// when a running job uses the object of one of the rows (`uses` with the job and the row's data), a message names
// the object (its kind, `what`, and the row's first cell) and the job, and the answer is true: nothing is deleted.
bool RefuseWhileRunningJobUses(const CSortListCtrl& list, const std::vector<int>& rows, const WCHAR* what,
                               const std::function<bool(const torvane::JobRecord&, int number)>& uses);
