// Unix programs for the TLS tests under Wine (openssl, its s_server): started through tests/velnor/unix_bridge.py,
// which carries their standard input and output over a loopback connection.
#pragma once

#include "tests/velnor/unix_peer.h"

#include <string>
#include <vector>

namespace test {

// Starts argv through the bridge: the bridge's connection (a SOCKET, kept in an int), -1 when it did not come. With
// status, the program reads no input and "exit N" follows its output once it ended.
int StartUnixProgram(const std::vector<std::string>& argv, bool status = false);

// RunUnixShell (unix_peer.h) runs a /bin/sh command line to its end through the same bridge.

}  // namespace test
