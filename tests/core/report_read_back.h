// The steps that read a job's report back with its journal, as a program started after a kill would: each runs in a
// child of the test program, so that the test process never holds the report and the child's end writes nothing.
// The report's entries are those of ReadBackAddress; the steps get the data folder, the job's number and the count of
// addresses, and drop the report and its journal when done, so that a next round starts with a new one.
#pragma once

#include "torvane/core/report/job_report.h"

#include "tests/support/child_process.h"
#include "torvane/core/program/paths.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace torvane::read_back {

inline std::string ReadBackAddress(int i) { return "r" + std::to_string(i) + "@example.org"; }

// Tells how many leading results are read back as sent.
inline int ReadBackResults(const std::vector<std::string>& args) {
  SetDataFolder(args.at(0));
  const int job = std::atoi(args.at(1).c_str()), addresses = std::atoi(args.at(2).c_str());
  int recovered = 0;
  for (ReportRecord record; recovered < addresses; ++recovered) {
    if (!LoadResult(job, &record, ReadBackAddress(recovered)) || record.SentResult != kResultSent) break;
  }
  DiscardJobReport(job);
  return test::TellParent(&recovered, sizeof recovered) ? 0 : 1;
}
inline const test::ChildStep kReadBackResults("read-back-results", &ReadBackResults);

// The entries read back as sent, and the count of succeeded messages in the totals. Told to the parent, or with a
// fourth argument, the count both must be, told by the exit code alone (0 when they are), for runs in turn.
inline int CountBackResults(const std::vector<std::string>& args) {
  SetDataFolder(args.at(0));
  const int job = std::atoi(args.at(1).c_str()), addresses = std::atoi(args.at(2).c_str());
  int counts[2] = {0, 0};
  for (int i = 0; i < addresses; ++i) {
    ReportRecord record;
    if (LoadResult(job, &record, ReadBackAddress(i)) && record.SentResult == kResultSent) ++counts[0];
  }
  ResultSummaryRecord totals;
  LoadResultSummary(job, &totals);
  counts[1] = totals.Succeeded;
  DiscardJobReport(job);
  if (args.size() > 3) {
    const int expected = std::atoi(args[3].c_str());
    return counts[0] == expected && counts[1] == expected ? 0 : 1;
  }
  return test::TellParent(counts, sizeof counts) ? 0 : 1;
}
inline const test::ChildStep kCountBackResults("count-back-results", &CountBackResults);

}  // namespace torvane::read_back
