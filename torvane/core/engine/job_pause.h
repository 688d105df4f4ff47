// A job paused by the engine itself: a file of the data folder that cannot be written while a message is in hand (a
// full disk) is this machine's failure, not the recipient's. The recipient stays as it was, the run stops, and the
// job's log and the main window's log pane say why.
#pragma once

#include "torvane/core/engine/send_engine.h"
#include "torvane/core/store/job_file.h"

#include <string>
#include <string_view>

namespace torvane {

// "<path> cannot be written", with the system's reason when the last call left one in errno. Call it right after the
// write that failed.
std::string CannotWrite(std::string_view path);

// Stops the job's run unless it is over already (the first worker that meets a local failure pauses the job; the
// others end quietly), logs "Paused: <reason>" and tells the main window that this worker ended. unlogged is a session
// log the worker could not append to the job's log. What a full disk does not take at once (the paused status, the log
// texts) the calling worker keeps trying to write until it is on disk, the job runs again or the engine stops.
void PauseForLocalFailure(SendEngineTable& table, const JobRecord& job, int run_no, const std::string& reason,
                          std::string unlogged);

}  // namespace torvane
