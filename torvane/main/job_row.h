// What the main window shows of one job: the texts of its row in the job list and the states of the toolbar's job
// buttons. Plain data from the job and its report totals, so the rules are checked without windows.
#pragma once

#include <array>
#include <string>

#include "torvane/core/report/job_report.h"
#include "torvane/core/store/job_file.h"

namespace torvane {

inline constexpr int kJobListColumns = 8;

// Column headings and widths in pixels, in the order the columns are added.
struct JobListColumn {
  const char* heading;
  int width;
};
inline constexpr std::array<JobListColumn, kJobListColumns> kJobListColumnSet = {{
    {"Mailling Job", 120},
    {"Status", 65},
    {"Modified", 70},
    {"Progress", 70},
    {"Total", 70},
    {"Succeeded", 75},  // its heading is the widest of the counts
    {"Failed", 65},
    {"Skipped", 65},
}};

// "Composing", "Sending", "Paused", "Finished"; "Unknown" for any other value.
std::string JobStatusText(int status);
// Done (sent or failed for good) out of the valid addresses, truncated; a finished job without addresses is done.
std::string JobProgressText(int status, const ResultSummaryRecord& summary);
// The eight cell texts of a job's row; without a readable summary the total is "[?]" and the counts are 0.
std::array<std::string, kJobListColumns> JobRowTexts(const JobRecord& job, const ResultSummaryRecord& summary,
                                                     bool summary_read);

// The image of a job's row: its Status (0..3), except that a finished job whose report counts failures shows
// kFinishedWithFailuresImage, so a clean run and one with failed addresses look different.
inline constexpr int kFinishedWithFailuresImage = 4;
int JobStatusImage(int status, const ResultSummaryRecord& summary, bool summary_read);

enum class JobButtonState { kEnabled, kGreyed, kHidden, kPressed };

struct JobButtonStates {
  JobButtonState send = JobButtonState::kGreyed;
  JobButtonState pause = JobButtonState::kGreyed;
  JobButtonState resend = JobButtonState::kHidden;
  JobButtonState preview = JobButtonState::kGreyed;
  bool operator==(const JobButtonStates&) const = default;
};

// The toolbar's job buttons for the shown job: job number 0 is no job; job_read is false when its file could not be
// read, so only Preview (of that number) is offered.
JobButtonStates JobButtonsFor(int job_no, bool job_read, int status);
// The toolbar button state (TBSTATE_*) that shows state: greyed is the indeterminate look, and such a button does
// not click.
unsigned char ToolbarButtonState(JobButtonState state);

}  // namespace torvane
