#include "tests/gui/support/gtest_winelib.h"

#include <commctrl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
  InitCommonControlsEx(&controls);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Threads the core started and never ends (the report store's writer) are still waiting: Wine's normal exit kills
  // the process with them and reports it killed, so the tests' own result is handed to the system directly.
  std::fflush(nullptr);
  _exit(result);
}
