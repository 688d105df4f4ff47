// The report page of a job whose report holds 10,000 and 100,000 results: the cost per recipient of building the page
// (one pass over the report), beside the same counts taken one LoadResult call per address. Neither may grow with
// the report's size; the ratio of the two sizes is printed.
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/report/report_page.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A finished job's report of the given size: a quarter of each result kind, and a few skipped addresses.
void WriteReport(int job_no, int recipients) {
  std::ofstream out(torvane::JobFilePath(job_no, ".rpt"), std::ios::binary);
  out << "[ResultList]\r\n";
  for (int i = 0; i < recipients; ++i) out << "r" << i << "@example.org=1\r\n";
  const int results[] = {1, -2, -1, 0};
  for (int i = 0; i < recipients; ++i) {
    out << "[r" << i << "@example.org]\r\nRcptTo=r" << i << "@example.org\r\nSentResult=" << results[i % 4]
        << "\r\nRetryLeft=0\r\nSentTime=2026-03-02 08:10:00\r\nSentError=\r\n";
  }
  out << "[ResultSkipped]\r\n";
  for (int i = 0; i < recipients / 100; ++i) out << "bad address " << i << "=Invalid email address\r\n";
  std::ofstream(torvane::JobFilePath(job_no, ".job"), std::ios::binary)
      << "[Job]\r\nJobNo=" << job_no << "\r\nJobName=Bench\r\nStatus=3\r\n";
}

// The counts as one call per address would take them.
int CountByLookUps(int job_no) {
  std::vector<std::string> addresses;
  torvane::ListResultAddresses(&addresses, job_no, torvane::kReportAddresses);
  int succeeded = 0;
  for (const std::string& address : addresses) {
    torvane::ReportRecord record;
    torvane::LoadResult(job_no, &record, address);
    succeeded += record.SentResult == torvane::kResultSent;
  }
  return succeeded;
}

// Microseconds per recipient, best of five runs.
template <class Body>
double PerRecipient(int recipients, Body body) {
  double best = 1e100;
  for (int run = 0; run < 5; ++run) {
    const Clock::time_point start = Clock::now();
    body();
    best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count() / recipients);
  }
  return best;
}

}  // namespace

int main() {
  const std::filesystem::path folder = "/tmp/report_page_bench." + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  torvane::SetDataFolder(folder.string());
  torvane::PrepareDataSubFolders();

  const int sizes[] = {10000, 100000};
  double page[2] = {}, look_ups[2] = {};
  for (int n = 0; n < 2; ++n) {
    WriteReport(n + 1, sizes[n]);
    // The report read into memory once, as while its job runs.
    if (torvane::CountReportFigures(n + 1).valid != sizes[n]) {
      std::fprintf(stderr, "the report of %d recipients was not read\n", sizes[n]);
      return 1;
    }
    page[n] = PerRecipient(sizes[n], [&] { torvane::BuildReportPage(n + 1); });
    look_ups[n] = PerRecipient(sizes[n], [&] { CountByLookUps(n + 1); });
    std::printf("%7d recipients: page %.3f us per recipient, one LoadResult per address %.3f us\n", sizes[n], page[n],
                look_ups[n]);
  }
  std::printf("growth per recipient from 10,000 to 100,000: page %.2fx, look-ups %.2fx\n", page[1] / page[0],
              look_ups[1] / look_ups[0]);
  torvane::FlushAllJobReports(true);
  std::filesystem::remove_all(folder);
  return 0;
}
