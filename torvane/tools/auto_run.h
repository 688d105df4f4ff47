// Starting the program at log-in: the command that starts it, written as the session's autostart entry (under Wine a
// desktop entry's command, on Windows the user's Run value).
#pragma once

#include <optional>
#include <string>
#include <string_view>

class CWnd;

namespace torvane {

// The command line that starts the program file under Wine, in the Wine prefix given (none: Wine's default one).
// Arguments holding blanks or quoting characters are quoted as desktop entries read them.
std::string ProgramStartCommand(std::string_view program_file, std::optional<std::string_view> wine_prefix);

// The start command of the running program: the winelib build's under Wine in the prefix it runs in, the Windows
// build's its program file, quoted (auto_run/<seam>/start_command.cpp).
std::string RunningProgramStartCommand();

// Writes (on) or removes (off) the autostart entry of the running program; a failure is shown to the user in a message
// box over owner. True on success.
bool ApplyAutoRun(bool on, CWnd* owner);

}  // namespace torvane
