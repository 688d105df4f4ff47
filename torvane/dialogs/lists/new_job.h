// A new job from the new-job wizard's choices: a copy of an existing job under the new name, or a job of its own with
// the chosen account and list and a message whose subject is the job's name.
#pragma once

#include <string>

namespace torvane {

struct NewJobChoices {
  std::string name;
  int clone_from = 0;  // the job to copy; 0 for a new one
  int account_no = 0;
  int list_no = 0;
};

// The new job's number; 0 when it could not be stored (nothing is left behind then).
int CreateJobFromChoices(const NewJobChoices& choices);

}  // namespace torvane
