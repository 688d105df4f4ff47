// The session log: every conversation step as a time-stamped line, kept in the caller's log string and echoed live
// into the caller's edit control.
#pragma once

#include "platform/window.h"

#include <ctime>
#include <string>
#include <string_view>

namespace velnor {

// The time as "%y-%m-%d %H:%M:%S" in local time; "" when it cannot be turned into local time.
std::string FormatLogTime(std::time_t time);

// "[time] TAG: text" with the text's trailing CR and LF removed; an empty tag gives "[time]" alone.
std::string FormatSessionLogLine(std::time_t time, std::string_view tag, std::string_view text);
// The same line appended to out (which tag and text must not point into).
void AppendSessionLogLine(std::string& out, std::time_t time, std::string_view tag, std::string_view text);

// Appends the line for the current time and CR LF to log (when given) and to the edit control (when it is a
// window). The control is trimmed to about its last 8192 characters once it holds more than 16384.
void WriteSessionLog(std::string_view tag, std::string_view text, platform::WindowHandle window, std::string* log);

}  // namespace velnor
