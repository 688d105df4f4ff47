// The running program's start command on Windows: its own file, quoted as the Run key's command lines are.
#include "torvane/tools/auto_run.h"

#include "platform/program.h"

namespace torvane {

std::string RunningProgramStartCommand() { return "\"" + platform::ProgramFilePath() + "\""; }

}  // namespace torvane
