// Setting a stopped job up to be sent again: the choices by status, what the job becomes, and that the next run then
// sends to the addresses the choice names.
#include "torvane/core/store/job_resend.h"

#include "tests/core/job_fixture.h"
#include "torvane/core/report/report_store.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace torvane {
namespace {

class JobResend : public test::JobFixture {
 protected:
  // A finished run over ann, bob and cid: ann sent, bob and cid failed; the report prepared, as the engine leaves it.
  int FinishedJob() {
    const int job_no = MakeJob(MakeTextList("Email\nann@x.org\nbob@x.org\ncid@x.org\n", "Email", ""));
    SetStatus(job_no, kJobSending);
    EXPECT_EQ(PrepareJobRun(job_no, nullptr), 1);
    SaveResult({job_no, "ann@x.org", kResultSent, 0, "t", "250 OK"});
    SaveResult({job_no, "bob@x.org", kResultFailed, 0, "t", "550 no"});
    SaveResult({job_no, "cid@x.org", kResultFailed, 0, "t", "550 no"});
    EXPECT_TRUE(TallyJobResults(job_no, nullptr, nullptr));
    SetStatus(job_no, kJobFinished);
    EXPECT_EQ(Job(job_no).BuildFlag, 1);
    return job_no;
  }
  void SetStatus(int job_no, int status) {
    JobRecord job = Job(job_no);
    job.Status = status;
    ASSERT_EQ(SaveJob(job), 1);
  }
  // The addresses the next run would send to, after the engine prepared it.
  std::vector<std::string> NextRun(int job_no) {
    EXPECT_EQ(PrepareJobRun(job_no, nullptr), 1);
    AddressList pending;
    TallyJobResults(job_no, &pending, nullptr);
    std::vector<std::string> addresses;
    for (size_t i = 0; i < pending.size(); ++i) addresses.emplace_back(pending[i]);
    return addresses;
  }
};

TEST(ResendChoices, EachStatusOffersItsModes) {
  using Choices = std::vector<std::pair<std::string, int>>;
  struct Case {
    int status;
    Choices expected;
  };
  const Case cases[] = {
      {kJobNeverSaved, {}},
      {kJobComposing, {}},
      {kJobSending, {}},
      {kJobPaused, {{"Reset Job Status and Send to All", kJobSendAll}}},
      {kJobFinished,
       {{"Only Resend to Newly Added Addresses", kJobSendNewOnly},
        {"Only Resend to Failed Addresses", kJobSendFailedOnly},
        {"Reset and Resend to All Addresses", kJobSendAll}}},
      {7, {}},
  };
  for (const Case& c : cases) {
    Choices got;
    for (const ResendChoice& choice : ResendChoicesFor(c.status)) got.emplace_back(choice.text, choice.mode);
    EXPECT_EQ(got, c.expected) << "status " << c.status;
  }
}

// Each mode of a finished job: the job becomes composing under the new name with that mode, and its next run sends
// to exactly the addresses the mode names.
TEST_F(JobResend, TheNextRunSendsToTheAddressesOfTheChosenMode) {
  struct Case {
    int mode;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {kJobSendFailedOnly, {"bob@x.org", "cid@x.org"}},
      {kJobSendNewOnly, {"dan@x.org"}},
      {kJobSendAll, {"ann@x.org", "bob@x.org", "cid@x.org", "dan@x.org"}},
  };
  for (const Case& c : cases) {
    const int job_no = FinishedJob();
    // dan joined the list after the run.
    RecipientsListRecord list;
    ASSERT_EQ(LoadRecipientsList(Job(job_no).RcptlistNo, &list), 1);
    test::WriteFile(list.TargetFile, "Email\nann@x.org\nbob@x.org\ncid@x.org\ndan@x.org\n");

    ASSERT_EQ(SetUpJobResend(job_no, c.mode, "Again"), 1) << "mode " << c.mode;
    const JobRecord job = Job(job_no);
    EXPECT_EQ(job.JobName, "Again");
    EXPECT_EQ(job.Status, kJobComposing);
    EXPECT_EQ(job.JobType, c.mode);
    EXPECT_EQ(job.BuildFlag, 0);
    EXPECT_EQ(NextRun(job_no), c.expected) << "mode " << c.mode;
  }
}

TEST_F(JobResend, ARefusedSetUpChangesNothing) {
  const int finished = FinishedJob();
  const int composing = MakeJob(MakeTextList("Email\nx@x.org\n", "Email", ""));
  const int paused = MakeJob(MakeTextList("Email\nx@x.org\n", "Email", ""));
  SetStatus(paused, kJobPaused);
  struct Case {
    const char* what;
    int job_no;
    int mode;
    const char* name;
  };
  const Case cases[] = {
      {"empty name", finished, kJobSendFailedOnly, ""},
      {"no such job", finished + 100, kJobSendAll, "x"},
      {"a composing job", composing, kJobSendAll, "x"},
      {"a mode the paused job does not offer", paused, kJobSendFailedOnly, "x"},
      {"no mode", finished, 9, "x"},
  };
  for (const Case& c : cases) {
    const std::string before = test::ReadFile(JobFilePath(c.job_no, ".job"));
    EXPECT_EQ(SetUpJobResend(c.job_no, c.mode, c.name), 0) << c.what;
    EXPECT_EQ(test::ReadFile(JobFilePath(c.job_no, ".job")), before) << c.what;
  }
  // The paused job's own choice is taken.
  EXPECT_EQ(SetUpJobResend(paused, kJobSendAll, "P"), 1);
  EXPECT_EQ(Job(paused).Status, kJobComposing);
}

}  // namespace
}  // namespace torvane
