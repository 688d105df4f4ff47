// Opening an address or a document with the user's preferred application.
#pragma once

#include <string_view>

namespace platform {

// Answers of ShellOpenUrl, in the ranges the callers know: above 32 the text was handed to an application.
inline constexpr int kShellOpenEmpty = 36;     // an empty text: nothing was done
inline constexpr int kShellOpenDone = 42;      // xdg-open opened the text
inline constexpr int kShellOpenStarted = 33;   // the web browser's own command was started
inline constexpr int kShellNotFound = 2;       // the opener or the browser command does not exist
inline constexpr int kShellNoAssociation = 31; // xdg-open ran but could not open the text
inline constexpr int kShellFailed = 0;         // the command could not be started

// Opens the text (an address or a file path) with xdg-open and waits for xdg-open's answer. flag 0 asks for "open",
// any other value for "new"; the openers here make no difference between the two. When xdg-open is missing or fails,
// the text is handed to the default web browser's command: the first entry of $BROWSER, else the command of the
// desktop entry that `xdg-settings get default-web-browser` names. The command is cut before its first placeholder
// ("%1", "%s", "%u", "%U", "%f", "%F", also inside double quotes) and the text is appended as one argument; the
// browser is started in the background. The text never passes through a shell. Returns kShellOpenEmpty for an empty
// text, else xdg-open's answer, or the browser start's answer when the fallback ran.
// On Windows the text goes to ShellExecuteW, which answers as above.
int ShellOpenUrl(std::string_view target, int flag);

}  // namespace platform
