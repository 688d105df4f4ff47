// The Windows program starts at log-in as itself: the Run value holds its file, quoted for the blanks of a path such
// as "C:\Program Files\...".
#include "torvane/tools/auto_run.h"

#include "platform/program.h"

namespace torvane {

std::string RunningProgramStartCommand() { return "\"" + platform::ProgramFilePath() + "\""; }

}  // namespace torvane
