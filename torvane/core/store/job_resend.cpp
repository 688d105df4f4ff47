/*
 * Offers the ways to run a stopped job again and stores the chosen one in the job. SetUpJobResend
 * checks the mode against the list ResendChoicesFor gives for the stored status, so what is
 * offered and what is accepted stay the same.
 */
#include "torvane/core/store/job_resend.h"

#include "torvane/core/store/job_file.h"

#include <algorithm>

namespace torvane {

std::vector<ResendChoice> ResendChoicesFor(int status) {
  switch (status) {
    case kJobPaused:
      return {{"Reset Job Status and Send to All", kJobSendAll}};
    case kJobFinished:
      return {{"Only Resend to Newly Added Addresses", kJobSendNewOnly},
              {"Only Resend to Failed Addresses", kJobSendFailedOnly},
              {"Reset and Resend to All Addresses", kJobSendAll}};
    default:
      return {};
  }
}

int SetUpJobResend(int job_no, int mode, std::string_view name) {
  JobRecord job;
  if (name.empty() || !LoadJob(job_no, &job)) return 0;
  const std::vector<ResendChoice> choices = ResendChoicesFor(job.Status);
  // A paused job passes with kJobSendAll alone. After a successful call the job is composing,
  // which offers no choices, so a second call returns 0.
  if (std::none_of(choices.begin(), choices.end(), [mode](const ResendChoice& c) { return c.mode == mode; })) return 0;
  job.JobType = mode;
  job.Status = kJobComposing;
  job.BuildFlag = 0;
  job.JobName = name;
  return SaveJob(job);
}

}  // namespace torvane
