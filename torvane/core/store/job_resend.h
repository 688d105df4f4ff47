// Sending a stopped job again: the ways its next run may treat the addresses, and the job set up for that run.
#pragma once

#include <string_view>
#include <vector>

namespace torvane {

struct ResendChoice {
  const char* text;  // shown as it stands, untranslated
  int mode;          // the JobType of the next run
};

// The choices a job of that Status offers: one for a paused job, three for a finished one, none otherwise.
std::vector<ResendChoice> ResendChoicesFor(int status);

// Sets the job up for another run of that mode under that name: JobType = mode, Status composing. The report of the
// new run is prepared afresh (BuildFlag 0) for every mode: a kept flag would make the engine reuse the finished
// report, so that neither the failed nor the new addresses were sent. 0, changing nothing, when the job does not load,
// its Status offers no such mode, the name is empty or the save fails; else 1.
int SetUpJobResend(int job_no, int mode, std::string_view name);

}  // namespace torvane
