// The Windows program starts at log-in as Windows starts a Run value: its program file, quoted for the blanks of
// "Program Files".
#include "platform/program.h"
#include "torvane/tools/auto_run.h"

namespace torvane {

std::string RunningProgramStartCommand() { return "\"" + platform::ProgramFilePath() + "\""; }

}  // namespace torvane
