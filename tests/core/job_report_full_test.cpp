// A report build on a disk that fills up: a file-size limit stands in for the full disk (POSIX only).
#include "torvane/core/report/job_report.h"

#include "tests/core/job_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>

namespace torvane {
namespace {

using JobReportFull = test::JobFixture;

// The build is in no journal: a report that the disk does not take leaves the job unprepared, to be built again.
TEST_F(JobReportFull, AReportTheDiskDoesNotTakeIsNotPrepared) {
  std::string list = "Email,Name,City\r\n";
  for (int i = 0; i < 200; ++i) list += "r" + std::to_string(i) + "@x.org,R " + std::to_string(i) + ",C\r\n";
  const int job_no = MakeJob(MakeTextList(list), 1);
  SetJob(job_no, kJobSending, kJobSendAll, 0);
  rlimit files{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &files), 0);
  rlimit small = files;
  small.rlim_cur = 8192;  // the job's other files fit, its report of some 40 KB does not
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails, as on a full disk
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int prepared = PrepareJobRun(job_no, nullptr);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &files), 0);
  EXPECT_EQ(prepared, 0);
  EXPECT_EQ(Job(job_no).BuildFlag, 0);
  ASSERT_EQ(PrepareJobRun(job_no, nullptr), 1);
  EXPECT_EQ(Job(job_no).BuildFlag, 1);
  EXPECT_EQ(Totals(job_no).TotalValid, 200);
}

}  // namespace
}  // namespace torvane
