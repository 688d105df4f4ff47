// Which running job uses a stored object: deleting an account or a recipients list that a sending job uses would
// make its workers quit and leave the job "sending" for ever, so the managers refuse and name the job.
#pragma once

#include "torvane/core/store/job_file.h"

#include <functional>
#include <string>

struct RunningJobUse {
  int job_no = 0;  // 0: no running job uses it
  std::string job_name;
};

// The first job running now (in the order the jobs were started) whose stored record passes `uses`.
RunningJobUse RunningJobUsing(const std::function<bool(const torvane::JobRecord&)>& uses);
