// Links shown in the program's windows open only web and mail addresses: a link's text comes from files the user
// may have been sent, and handed as it stands to the desktop's opener it could start any program or file.
#pragma once

#include <string_view>

namespace platform {

// What OpenWebAddress answers for an address it will not open (below 33: a failure to the callers).
inline constexpr int kShellRefused = 5;

// True for an http://, https:// (with a host) or mailto: address made only of the characters a URI may hold: no
// blanks, control characters, quotes, backslashes, angle brackets, braces, bars, carets or backticks.
bool IsWebAddress(std::string_view address);

// ShellOpenUrl for web and mail addresses only: kShellOpenEmpty for an empty address, kShellRefused for anything
// IsWebAddress rejects, else what ShellOpenUrl answers.
int OpenWebAddress(std::string_view address, int new_window);

}  // namespace platform
