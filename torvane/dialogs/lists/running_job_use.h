// Whether a job that the mailing engine is running uses an account or a recipients list: its workers would quit,
// and the job stay "sending", if that object's file went away under them.
#pragma once

#include "torvane/core/store/job_file.h"

// The first running job (in start order) whose account is account_no or whose list is list_no (0 matches nothing);
// false when none. The job's stored record goes to job when given.
bool FindRunningJobUsing(int account_no, int list_no, torvane::JobRecord* job = nullptr);
