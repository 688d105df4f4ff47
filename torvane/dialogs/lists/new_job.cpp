#include "torvane/dialogs/lists/new_job.h"

#include "torvane/core/store/job_file.h"
#include "torvane/core/text/charset.h"
#include "torvane/core/text/text_format.h"

namespace torvane {

int CreateJobFromChoices(const NewJobChoices& choices) {
  if (choices.clone_from != 0) return CloneJob(choices.clone_from, choices.name);
  JobRecord job;
  job.JobName = choices.name;
  job.AccountNo = choices.account_no;
  job.RcptlistNo = choices.list_no;
  job.Modified = NowText();
  if (!SaveJob(job)) return 0;
  JobMessageRecord message;
  message.JobNo = job.JobNo;
  message.Subject = choices.name;
  message.Charset = DefaultCharset();
  // A job without its message would open in the compose window with nothing the user chose.
  if (!SaveJobMessage(message)) {
    DeleteJobFiles(job.JobNo);
    return 0;
  }
  return job.JobNo;
}

}  // namespace torvane
