// Starting the program at log-in: the command that starts it under Wine, written as the session's autostart entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class CWnd;

namespace torvane {

// The command line that starts the program file under Wine, in the Wine prefix given (none: Wine's default one).
// Arguments holding blanks or quoting characters are quoted as desktop entries read them.
std::string ProgramStartCommand(std::string_view program_file, std::optional<std::string_view> wine_prefix);

// The start command of the running program, in the prefix it runs in.
std::string RunningProgramStartCommand();

// Writes (on) or removes (off) the autostart entry of the running program; a failure is shown to the user in a message
// box over owner. True on success.
bool ApplyAutoRun(bool on, CWnd* owner);

}  // namespace torvane
