// Which job commands the selected job allows: the rule each menu, accelerator and pane button of a job command
// follows. Plain data from the job, so the rules are checked without windows.
#pragma once

#include <windows.h>

namespace torvane {

enum class CommandState { kDisabled, kEnabled, kUnchanged };

struct JobCommandRule {
  CommandState state = CommandState::kUnchanged;
  const WCHAR* text = nullptr;  // the item's new text; null leaves it
};

// True for the commands that act on the selected job.
bool IsJobCommand(UINT command);
// The rule of a job command: job_read is false when no row is selected or the job cannot be read; busy is true
// while threads of the job still run (a paused job's workers may still be writing its results and logs).
JobCommandRule JobCommandRuleFor(UINT command, bool job_read, int status, bool busy);

}  // namespace torvane
