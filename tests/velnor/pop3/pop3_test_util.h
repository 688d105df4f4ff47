// Small helpers shared by the POP3 tests.
#pragma once

#include "velnor/velnor.h"

#include <string>
#include <vector>

namespace test {

// The tests own the POP3 run flag, so that a test can stop all traffic and let it run again afterwards.
inline int g_pop3_run_flag = 1;
inline int* const g_pop3_run_flag_registered = Pop3INIT(&g_pop3_run_flag);

inline void LetPop3Run() { g_pop3_run_flag = 1; }

// Pop3QueryLog as a string: which 0 is the connect text and the last reply, which 1 the session log.
inline std::string QueryLog(int handle, int which) {
  std::vector<char> buffer(1 << 20, '\0');
  Pop3QueryLog(handle, which, buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

inline std::string ConnectText(int port, bool ssl = false) {
  return std::string("CONNECT POP3 ") + (ssl ? "SSL " : "") + "[127.0.0.1:" + std::to_string(port) + "]\r\n";
}

}  // namespace test
