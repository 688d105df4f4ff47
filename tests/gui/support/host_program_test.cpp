// A host program's output read to its end, empty lines kept, also when the program ended before it was read.
#include "tests/gui/support/gtest_winelib.h"

#include "tests/gui/support/host_program.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

TEST(HostProgram, ReadsEveryLineAfterTheProgramEnded) {
  gui_test::HostProgram program({"/bin/sh", "-c", "printf 'first\\n\\nlast\\n'"});
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // long over before the first read
  std::vector<std::string> lines;
  for (std::string line; program.ReadLine(&line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "", "last"}));
}
