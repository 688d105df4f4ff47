// A fresh data folder holding an account, a recipients list and a job, for the tests of the report, the recipient
// reader and personalisation.
#pragma once

#include "tests/support/account_builder.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace test {

class JobFixture : public testing::Test {
 protected:
  void SetUp() override {
    torvane::SetDataFolder(dir_.path().string());
    ASSERT_EQ(torvane::PrepareDataSubFolders(), 1);
  }
  void TearDown() override {
    torvane::FlushAllJobReports(true);
    torvane::SetDataFolder("");
  }

  // A text list over the given file content ("Email,Name,..." header and one recipient a line).
  int MakeTextList(std::string_view content, std::string_view field_email = "Email",
                   std::string_view field_name = "Name") {
    const std::string path = dir_ / ("list" + std::to_string(++files_) + ".csv");
    WriteFile(path, content);
    torvane::RecipientsListSettings list;
    list.RcptlistName = "list";
    list.RcptlistType = torvane::kListTextFile;
    list.TargetFile = path;
    list.FieldEmail = field_email;
    list.FieldName = field_name;
    torvane::SaveRecipientsList(list);
    return list.RcptlistNo;
  }

  int MakeAccount(int retry_times = 0) {
    return test::AccountBuilder("sender")
        .Sender("Sender Name", "sender@example.org")
        .ReplyTo("reply@example.org")
        .BouncedTo("bounce@example.org")
        .Retries(retry_times)
        .Save();
  }

  // A job over the list with a fresh account; returns its number.
  int MakeJob(int list_no, int retry_times = 0, int job_type = torvane::kJobSendAll) {
    torvane::JobRecord job;
    job.JobName = "job";
    job.AccountNo = MakeAccount(retry_times);
    job.RcptlistNo = list_no;
    job.JobType = job_type;
    EXPECT_EQ(torvane::SaveJob(job), 1);
    return job.JobNo;
  }

  // The stored job, and its status, type and build flag set as a test needs them.
  torvane::JobRecord Job(int job_no) {
    torvane::JobRecord job;
    EXPECT_EQ(torvane::LoadJob(job_no, &job), 1);
    return job;
  }
  void SetJob(int job_no, int status, int job_type, int build_flag) {
    torvane::JobRecord job;
    ASSERT_EQ(torvane::LoadJob(job_no, &job), 1);
    job.Status = status;
    job.JobType = job_type;
    job.BuildFlag = build_flag;
    ASSERT_EQ(torvane::SaveJob(job), 1);
  }
  torvane::ResultSummaryRecord Totals(int job_no) {
    torvane::ResultSummaryRecord totals;
    EXPECT_EQ(torvane::LoadResultSummary(job_no, &totals), 1);
    return totals;
  }

  std::string ReportText(int job_no) {
    EXPECT_EQ(torvane::FlushJobReport(job_no, false), 1);
    return ReadFile(torvane::JobFilePath(job_no, ".rpt"));
  }

  TempDir dir_{"job"};
  int files_ = 0;
};

}  // namespace test
