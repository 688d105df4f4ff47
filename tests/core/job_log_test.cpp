/*
 * Appends to job logs in a temporary folder and reads the files back as raw bytes. One test has
 * many threads write the same path at once, the other adds to a file written beforehand and to a
 * path whose folder does not exist. Byte order marks and line ends are part of what is compared.
 */
#include "torvane/core/engine/job_log.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace torvane {
namespace {

// Threads appending to one log at once, each through a file it keeps open for its run or opening it for each text.
TEST(JobLog, ConcurrentAppendsStayWholeBehindOneMark) {
  for (const bool keep_open : {true, false}) {
    SCOPED_TRACE(keep_open ? "kept open" : "opened for each text");
    test::TempDir dir;
    const std::string path = dir / "job.log";
    constexpr int kThreads = 16;
    constexpr int kTexts = 100;
    // Texts larger than a stdio buffer, as session logs are.
    const std::string padding(5000, 'x');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        LogFile log(path, keep_open);
        for (int i = 0; i < kTexts; ++i) {
          EXPECT_EQ(log.Append(std::to_string(t) + ":" + std::to_string(i) + ":" + padding + "\r\n"), 1);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();

    const std::string text = test::ReadFile(path);
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.find("\xEF\xBB\xBF", 3), std::string::npos);
    std::istringstream lines(text.substr(3));
    std::set<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
      // The second colon ends the key that tells the texts apart: in "3:17:xxx" it is at index 4,
      // which leaves "3:17" as the key.
      const size_t end = line.find(':', line.find(':') + 1);
      ASSERT_NE(end, std::string::npos) << line.substr(0, 40);
      // getline takes off the line feed but not the carriage return, so it is still there to
      // compare.
      ASSERT_EQ(line.substr(end + 1), padding + "\r") << line.substr(0, 40);
      EXPECT_TRUE(seen.insert(line.substr(0, end)).second) << line.substr(0, end);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kTexts));
  }
}

TEST(JobLog, AppendsToAnExistingFileWithoutAMark) {
  test::TempDir dir;
  const std::string path = dir / "old.log";
  test::WriteFile(path, "before\r\n");
  EXPECT_EQ(AppendLogFile(path, "after\r\n"), 1);
  EXPECT_EQ(test::ReadFile(path), "before\r\nafter\r\n");
  // An append creates no folder: the missing one makes it return 0.
  EXPECT_EQ(AppendLogFile(dir / "missing-folder/x.log", "text"), 0);
}

}  // namespace
}  // namespace torvane
