// The texts of a job's row and the job buttons, from the job and its report totals.
#include "tests/gui/support/gtest_winelib.h"

#include "torvane/main/job_row.h"

namespace {

using torvane::JobButtonState;
using torvane::ResultSummaryRecord;

// Checks how a job and its report totals become the progress text, the texts of a row, the status
// name and the states of the four job buttons. The functions under test take plain values and
// return plain values, so no window is opened and no order between the tests matters. The builder
// here fills the totals in the order valid, succeeded, failed, skipped, and the tables of cases
// read in that order.
ResultSummaryRecord Totals(int valid, int succeeded, int failed, int skipped) {
  ResultSummaryRecord summary;
  summary.TotalValid = valid;
  summary.Succeeded = succeeded;
  summary.Failed = failed;
  summary.TotalSkipped = skipped;
  return summary;
}

// Progress is succeeded plus failed over valid: 3 + 1 of 7 gives 57. The last case needs the
// failed one, since 99999 of 200000 alone would be cut to 49%. With zero valid addresses nothing
// can be divided, so the status decides: 100% when finished, otherwise 0%, even with 5 skipped.
TEST(JobRow, ProgressIsTruncatedAndAFinishedJobWithoutAddressesIsDone) {
  struct Case {
    int status;
    ResultSummaryRecord totals;
    const char* progress;
  } cases[] = {
      {torvane::kJobSending, Totals(7, 3, 1, 0), "57%"},  // 57.14
      {torvane::kJobSending, Totals(3, 2, 0, 0), "66%"},  // 66.67 is not rounded up
      {torvane::kJobFinished, Totals(0, 0, 0, 0), "100%"},
      {torvane::kJobComposing, Totals(0, 0, 0, 0), "0%"},
      {torvane::kJobPaused, Totals(0, 0, 0, 5), "0%"},
      {torvane::kJobFinished, Totals(4, 4, 0, 0), "100%"},
      {torvane::kJobFinished, Totals(200000, 99999, 1, 0), "50%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(torvane::JobProgressText(c.status, c.totals), c.progress)
        << c.status << " " << c.totals.TotalValid << " " << c.totals.Succeeded;
  }
}

TEST(JobRow, RowTextsOfAJobWithAndWithoutItsReport) {
  torvane::JobRecord job;
  job.JobName = "Spring news";
  job.Status = torvane::kJobPaused;
  job.Modified = "2026-03-04 10:11:12";
  const auto with_report = torvane::JobRowTexts(job, Totals(7, 3, 1, 2), true);
  // The fifth text is valid plus skipped, 7 + 2 = 9, while progress leaves the skipped out: 4 of 7
  // is 57%.
  const std::array<std::string, torvane::kJobListColumns> expected = {"Spring news", "Paused", "2026-03-04", "57%",
                                                                      "9",           "3",      "1",          "2"};
  EXPECT_EQ(with_report, expected);

  // Totals that were not read count for nothing, whatever the record holds.
  const auto without_report = torvane::JobRowTexts(job, Totals(7, 3, 1, 2), false);
  EXPECT_EQ(without_report[3], "0%");
  EXPECT_EQ(without_report[4], "[?]");
  EXPECT_EQ(without_report[5], "0");
  EXPECT_EQ(without_report[6], "0");
  EXPECT_EQ(without_report[7], "0");

  // An empty date must give an empty text, and a status outside the known ones a name.
  job.Modified.clear();
  job.Status = 7;
  const auto odd = torvane::JobRowTexts(job, {}, true);
  EXPECT_EQ(odd[1], "Unknown");
  EXPECT_EQ(odd[2], "");
}

TEST(JobRow, StatusTexts) {
  EXPECT_EQ(torvane::JobStatusText(0), "Composing");
  EXPECT_EQ(torvane::JobStatusText(1), "Sending");
  EXPECT_EQ(torvane::JobStatusText(2), "Paused");
  EXPECT_EQ(torvane::JobStatusText(3), "Finished");
  // -1 and 4 lie just outside the known range on either side.
  EXPECT_EQ(torvane::JobStatusText(-1), "Unknown");
  EXPECT_EQ(torvane::JobStatusText(4), "Unknown");
}

// Preview depends on the job number alone, so it stays enabled for a job that could not be read.
// Resend shows just for a finished job, where it takes the place of Send.
TEST(JobRow, JobButtonsForEachState) {
  constexpr auto E = JobButtonState::kEnabled;
  constexpr auto G = JobButtonState::kGreyed;
  constexpr auto H = JobButtonState::kHidden;
  constexpr auto P = JobButtonState::kPressed;
  struct Case {
    const char* what;
    int job_no;
    bool read;
    int status;
    torvane::JobButtonStates buttons;  // send, pause, resend, preview
  } cases[] = {
      {"no job", 0, false, -1, {G, G, H, G}},
      {"unreadable job", 5, false, -1, {G, G, H, E}},
      {"composing", 5, true, 0, {E, G, H, E}},
      {"sending", 5, true, 1, {G, E, H, E}},
      {"paused", 5, true, 2, {E, P, H, E}},
      {"finished", 5, true, 3, {H, G, E, E}},
      {"other status", 5, true, 9, {G, G, H, E}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(torvane::JobButtonsFor(c.job_no, c.read, c.status), c.buttons) << c.what;
  }
}

}  // namespace
