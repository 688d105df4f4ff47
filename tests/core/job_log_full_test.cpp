// The job log on a device that is full: /dev/full stands in for the disk (Linux only).
#include "torvane/core/engine/job_log.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace torvane {
namespace {

// A log kept open that could not be written (a full device in its place) is opened again by its path for the next
// text, and then created anew with its mark.
TEST(JobLog, AFailedWriteOpensTheFileAgainByItsPath) {
  test::TempDir dir;
  const std::string path = dir / "job.log";
  ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
  LogFile log(path);
  errno = 0;
  EXPECT_EQ(log.Append("lost\r\n"), 0);
  EXPECT_EQ(errno, ENOSPC) << "what the caller tells the user";
  ASSERT_EQ(unlink(path.c_str()), 0);
  EXPECT_EQ(log.Append("first\r\n"), 1);
  EXPECT_EQ(log.Append("second\r\n"), 1);
  EXPECT_EQ(test::ReadFile(path), "\xEF\xBB\xBF" "first\r\nsecond\r\n");
}

}  // namespace
}  // namespace torvane
