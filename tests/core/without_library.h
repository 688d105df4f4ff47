// The binding without the library: a copy of the test program in a folder of its own, with no library beside it, runs
// tests that check every wrapper there fails quietly.
#pragma once

#include "platform/library.h"
#include "platform/program.h"
#include "platform/utf8_path.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace torvane {

inline bool LibraryBesideProgram() {
  return std::filesystem::exists(
      platform::PathFromUtf8(platform::ProgramFolder() + "/" + platform::LibraryFileName("Velnor")));
}

// Runs the tests of filter (one test, which skips itself when the library is beside it) in the copy.
inline void ExpectPassesWithoutLibrary(const std::string& filter) {
  test::TempDir dir;
  const std::filesystem::path program = platform::PathFromUtf8(platform::ProgramFilePath());
  const std::string copy = dir / ("program" + platform::Utf8FromPath(program.extension()));
  std::filesystem::copy_file(program, platform::PathFromUtf8(copy));
  const std::string output = dir / "output.txt";
  ASSERT_EQ(test::RunProgram({copy, "--gtest_filter=" + filter}, output), 0) << test::ReadFile(platform::PathFromUtf8(output));
  const std::string text = test::ReadFile(platform::PathFromUtf8(output));
  EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
  EXPECT_EQ(text.find("SKIPPED"), std::string::npos) << text;
}

}  // namespace torvane
