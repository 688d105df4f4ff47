/*
 * Turns a job's status and report totals into what the window displays: cell texts, a row image
 * and toolbar button states. The functions keep no state and depend on their arguments alone.
 * Button states are first chosen as JobButtonState, and ToolbarButtonState then translates each
 * into the toolbar's flags.
 */
#include "torvane/main/job_row.h"

#include <windows.h>
#include <commctrl.h>

namespace torvane {

std::string JobStatusText(int status) {
  switch (status) {
    case kJobComposing:
      return "Composing";
    case kJobSending:
      return "Sending";
    case kJobPaused:
      return "Paused";
    case kJobFinished:
      return "Finished";
    default:
      return "Unknown";
  }
}

std::string JobProgressText(int status, const ResultSummaryRecord& summary) {
  int percent = 0;
  // This test also keeps zero from being the divisor. With 3 valid addresses, 1 sent and 1 failed,
  // 2 / 3 * 100 is 66.67 and the cast leaves 66.
  if (summary.TotalValid >= 1) {
    const double done = static_cast<double>(summary.Succeeded) + static_cast<double>(summary.Failed);
    percent = static_cast<int>(done / summary.TotalValid * 100.0);
  } else if (status == kJobFinished) {
    percent = 100;
  }
  return std::to_string(percent) + "%";
}

std::array<std::string, kJobListColumns> JobRowTexts(const JobRecord& job, const ResultSummaryRecord& summary,
                                                     bool summary_read) {
  // Zeroes replace a summary that was not read, so the progress is 0%, or 100% for a finished job.
  const ResultSummaryRecord counts = summary_read ? summary : ResultSummaryRecord{};
  // The total includes skipped addresses, the progress does not: 8 valid and 2 skipped show a
  // total of 10, and 4 done show 50%.
  return {
      job.JobName,
      JobStatusText(job.Status),
      job.Modified.substr(0, 10),
      JobProgressText(job.Status, counts),
      summary_read ? std::to_string(counts.TotalValid + counts.TotalSkipped) : std::string("[?]"),
      std::to_string(counts.Succeeded),
      std::to_string(counts.Failed),
      std::to_string(counts.TotalSkipped),
  };
}

int JobStatusImage(int status, const ResultSummaryRecord& summary, bool summary_read) {
  return status == kJobFinished && summary_read && summary.Failed > 0 ? kFinishedWithFailuresImage : status;
}

JobButtonStates JobButtonsFor(int job_no, bool job_read, int status) {
  using S = JobButtonState;
  JobButtonStates states;
  // Preview depends on the number alone, so it is set before an unread job returns early.
  if (job_no != 0) states.preview = S::kEnabled;
  if (!job_read) return states;
  switch (status) {
    case kJobComposing:
      states.send = S::kEnabled;
      break;
    case kJobSending:
      states.pause = S::kEnabled;
      break;
    case kJobPaused:
      states.send = S::kEnabled;
      // Pressed still carries the enabled flag, so the button can be clicked while it looks held
      // down.
      states.pause = S::kPressed;
      break;
    case kJobFinished:
      // Resend takes Send's place; one of the two is hidden in every state.
      states.send = S::kHidden;
      states.resend = S::kEnabled;
      break;
    default:
      break;
  }
  return states;
}

unsigned char ToolbarButtonState(JobButtonState state) {
  switch (state) {
    case JobButtonState::kEnabled:
      return TBSTATE_ENABLED;
    case JobButtonState::kGreyed:
      return TBSTATE_INDETERMINATE;
    case JobButtonState::kHidden:
      return TBSTATE_ENABLED | TBSTATE_HIDDEN;
    case JobButtonState::kPressed:
      return TBSTATE_ENABLED | TBSTATE_CHECKED;
  }
  return TBSTATE_ENABLED;
}

}  // namespace torvane
