// Links shown in the program's windows open only web and mail addresses: a link's text comes from files the user
// may have been sent, and handed as it stands to the desktop's opener it could start any program or file, or have a
// mail program attach one.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// What OpenWebAddress answers for an address it will not open (below 33: a failure to the callers).
inline constexpr int kShellRefused = 5;

// The form of a UTF-8 address that goes to the opener, or "" when it is refused.
// Taken: http:// and https:// with a host, and mailto: whose header fields are only to, cc, bcc, subject and body
// (names compared without case, after their escapes are decoded). The address may hold only the characters a URI
// may hold (no blanks, control characters, quotes, backslashes, angle brackets, braces, bars, carets or backticks),
// well-formed %XX escapes, and well-formed UTF-8 of the characters an IRI allows (no C1 controls, no bidirectional
// formatting characters, private use only in the query). A non-ASCII host (the web address's, each mail address's
// domain before the "?") becomes its IDNA form; every other non-ASCII byte becomes %XX.
std::string OpenableWebAddress(std::string_view address);

// ShellOpenUrl for web and mail addresses only: kShellOpenEmpty for an empty address, kShellRefused for anything
// OpenableWebAddress refuses, else what ShellOpenUrl answers for the form OpenableWebAddress gives.
int OpenWebAddress(std::string_view address, int new_window);

}  // namespace platform
