// Starting a program when the user logs in: an XDG autostart entry, "<name>.desktop" in $XDG_CONFIG_HOME/autostart
// (~/.config/autostart when the variable is unset or not an absolute path), which desktop sessions run at log-in; on
// Windows a value named after the entry in the user's Run key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The autostart folder, without a trailing "/" (on Windows the Run key's name).
std::string AutostartFolder();

// Creates or replaces the entry, creating the folder when it is missing. command_line is the entry's command as the
// session runs it (arguments with blanks in double quotes); it is stored so that reading it back gives the same text.
// False when the name is not a plain file name (empty, or holding "/" or "\") or the file cannot be written.
bool WriteAutostartEntry(std::string_view name, std::string_view command_line);

// Deletes the entry; false when there was none or it cannot be deleted.
bool RemoveAutostartEntry(std::string_view name);

// The command line of the entry; nullopt when there is none or it holds no command.
std::optional<std::string> ReadAutostartEntry(std::string_view name);

}  // namespace platform
