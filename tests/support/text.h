// Small text helpers the tests share.
#pragma once

#include <string>
#include <vector>

namespace test {

// The lines of a text split at each CR LF, without their line ends; the text after the last CR LF is the last line.
std::vector<std::string> CrLfLines(const std::string& text);
// Moves the first whole line of pending (up to LF) into *line, without its LF or CR LF; false while pending holds none.
bool TakeLine(std::string& pending, std::string* line);
// Undoes the escapes tab-separated dumps use: backslash before "t", "r", "n" (a tab, CR, LF) or any other
// character (that character).
std::string Unescaped(const std::string& text);

}  // namespace test
