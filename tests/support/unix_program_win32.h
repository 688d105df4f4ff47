// Unix programs for the PE tests under Wine. Wine starts a Unix program through CreateProcess but hands back no handle
// to it and passes it none of our pipes, so a Python script holds the program: it connects back to a port this process
// listens on and carries the program's streams over that connection.
#pragma once

#include <string>
#include <vector>

namespace test {

// Starts /usr/bin/python3 script PORT args... (script: a path under the source tree): the script's connection (a
// SOCKET, kept in an int), -1 when it did not come within 15 s.
int StartLinkedUnixProgram(const std::string& script, const std::vector<std::string>& args);

}  // namespace test
