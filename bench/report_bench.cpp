// A job's report at 10,000 and 100,000 recipients: the build from a text list, then one stored result per recipient
// as the send workers store them (look up, store, update the totals), then the final tally and flush. The costs per
// recipient must not grow with the list: the ratio of the two sizes is printed for each step.
//
// report_bench --build N [folder]: only the build of a report of N recipients (written to its file), with the
// process's CPU seconds for it and its peak resident memory against the file's size.
//
// report_bench --build N [folder] --keep: the same, leaving the data folder and printing the report's path, so that the
// bytes of two builds can be compared.
//
// report_bench --builds [rounds] [folder]: the builds of 10,000, 100,000 and 1,000,000 recipients, each in a process of
// its own (a fresh peak), in rounds, judged on their medians: the largest within kMaxBuildCpu CPU seconds and
// kMaxPeakShare times its file at its peak, and the CPU time per recipient not growing with the list.
#include "bench/process_stats.h"
#include "platform/file_bytes.h"
#include "platform/process.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/report/report_model.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// CPU time of the calling thread: what the caller spends, whatever else the machine runs meanwhile.
double ThreadCpuSeconds() { return bench::ThreadCpuSeconds(); }

std::string Address(int i) { return "recipient" + std::to_string(i) + "@example.org"; }

struct Costs {
  double build_us = 0;   // per recipient
  double result_us = 0;      // per stored result, best of the passes
  double result_cpu_us = 0;  // the caller's CPU time per stored result, best of the passes
  double tally_us = 0;   // per recipient
  double flush_ms = 0;   // one whole-file write at the end
  double file_mb = 0;
  double model_mb = 0;     // heap held by the report read back into memory
  double resident_mb = 0;  // the process's resident growth while reading it
};

double ResidentMb() { return bench::ResidentBytes() / 1e6; }

// The size of the stored report once read back into memory: what the report store holds while a job runs.
void MeasureModel(const std::string& path, Costs& costs) {
  bench::TrimHeap();
  const double heap_before = bench::HeapBytes();
  const double resident_before = ResidentMb();
  {
    torvane::detail::ReportModel report;
    if (!torvane::detail::LoadReportModel(path, &report, nullptr)) return;
    costs.model_mb = (bench::HeapBytes() - heap_before) / 1e6;
    costs.resident_mb = ResidentMb() - resident_before;
  }
}

constexpr int kPasses = 3;

// A data folder with a list of the given number of recipients, its account and a job to send to it; the job's number.
int PrepareJob(int recipients, const std::string& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  torvane::SetDataFolder(folder);
  torvane::PrepareDataSubFolders();

  const std::string list_path = folder + "/list.csv";
  {
    std::ofstream list(list_path, std::ios::binary);
    list << "Email,Name,City\r\n";
    for (int i = 0; i < recipients; ++i) list << Address(i) << ",Name " << i << ",City " << i % 100 << "\r\n";
  }
  torvane::AccountRecord account;
  account.EmailAddress = "sender@example.org";
  account.RetryTimes = 1;
  torvane::SaveAccount(account);
  torvane::RecipientsListSettings list;
  list.TargetFile = list_path;
  list.FieldEmail = "Email";
  list.FieldName = "Name";
  torvane::SaveRecipientsList(list);
  torvane::JobRecord job;
  job.AccountNo = account.AccountNo;
  job.RcptlistNo = list.RcptlistNo;
  job.Status = torvane::kJobSending;
  torvane::SaveJob(job);
  return job.JobNo;
}

// Ends the run with a reason: its figures would judge nothing.
[[noreturn]] void RunFailed(const std::string& why) {
  std::printf("RUN FAILED: %s\n", why.c_str());
  std::exit(1);
}

Costs Run(int recipients, const std::string& folder) {
  torvane::JobRecord job;
  job.JobNo = PrepareJob(recipients, folder);
  Costs costs;
  Clock::time_point start = Clock::now();
  if (!torvane::PrepareJobRun(job.JobNo, nullptr)) RunFailed("the report was not built");
  costs.build_us = Seconds(start) * 1e6 / recipients;

  torvane::AddressList pending;
  torvane::TallyJobResults(job.JobNo, &pending, nullptr);
  // A report built anew has every recipient to send: fewer would time the stores of fewer results.
  if (pending.size() != static_cast<size_t>(recipients)) {
    RunFailed("the tally gives " + std::to_string(pending.size()) + " of " + std::to_string(recipients) +
              " recipients to send");
  }
  // The first pass stores each recipient's result; later passes store it again (every key exists by then).
  costs.result_us = costs.result_cpu_us = 1e9;
  size_t not_stored = 0;
  for (int pass = 0; pass < kPasses; ++pass) {
  start = Clock::now();
  const double cpu_start = ThreadCpuSeconds();
  for (size_t i = 0; i < pending.size(); ++i) {
    const std::string_view address = pending[i];
    torvane::ReportRecord record;
    const int found = torvane::LoadResult(job.JobNo, &record, address);
    record.SentResult = torvane::kResultSent;
    record.RetryLeft = pass;
    record.SentTime = "2026-01-01 00:00:00";
    record.SentError = "250 2.0.0 Ok: queued";
    const int stored = torvane::SaveResult(record);
    torvane::ResultSummaryRecord totals;
    torvane::LoadResultSummary(job.JobNo, &totals);
    totals.Succeeded += 1;
    not_stored += found != 1 || stored != 1 || torvane::SaveResultSummary(totals) != 1;
  }
  const double results = static_cast<double>(pending.size());
  costs.result_us = std::min(costs.result_us, Seconds(start) * 1e6 / results);
  costs.result_cpu_us = std::min(costs.result_cpu_us, (ThreadCpuSeconds() - cpu_start) * 1e6 / results);
  }
  if (not_stored > 0) RunFailed(std::to_string(not_stored) + " results were not found or not stored");

  start = Clock::now();
  if (!torvane::TallyJobResults(job.JobNo, nullptr, nullptr)) RunFailed("the results are not final after the stores");
  costs.tally_us = Seconds(start) * 1e6 / recipients;

  start = Clock::now();
  if (!torvane::FlushJobReport(job.JobNo, true)) RunFailed("the report was not written");
  costs.flush_ms = Seconds(start) * 1e3;
  costs.file_mb = static_cast<double>(std::filesystem::file_size(torvane::JobFilePath(job.JobNo, ".rpt"))) / 1e6;
  MeasureModel(torvane::JobFilePath(job.JobNo, ".rpt"), costs);
  torvane::SetDataFolder("");
  std::filesystem::remove_all(folder);
  return costs;
}

int BuildOnly(int recipients, const std::string& folder, bool keep) {
  const int job_no = PrepareJob(recipients, folder);
  bench::TrimHeap();
  const double cpu_start = bench::ProcessCpuSeconds();
  const Clock::time_point start = Clock::now();
  const bool built = torvane::PrepareJobRun(job_no, nullptr) != 0;
  const double cpu = bench::ProcessCpuSeconds() - cpu_start;
  const double wall = Seconds(start);
  if (!built) {
    std::printf("RUN FAILED: the report of %d recipients was not built\n", recipients);
    return 1;
  }
  const double file_mb =
      static_cast<double>(std::filesystem::file_size(torvane::JobFilePath(job_no, ".rpt"))) / 1e6;
  const double peak_mb = bench::PeakResidentBytes() / 1e6;
  std::printf("%d recipients: build %.2f CPU-s (%.2f us/recipient), %.2f s wall, report %.1f MB, peak resident %.1f MB "
              "(%.2fx the report)\n",
              recipients, cpu, cpu * 1e6 / recipients, wall, file_mb, peak_mb, peak_mb / file_mb);
  std::printf("measured %d %.4f %.2f %.2f\n", recipients, cpu, file_mb, peak_mb);
  if (keep) {
    std::printf("report %s\n", torvane::JobFilePath(job_no, ".rpt").c_str());
    return 0;
  }
  torvane::SetDataFolder("");
  std::filesystem::remove_all(folder);
  return 0;
}

struct Build {
  double cpu = 0, file_mb = 0, peak_mb = 0;
};

// One build in a process of its own; false when it failed.
bool RunBuild(int recipients, const std::string& folder, Build& out) {
  // Without a closing separator: Windows reads a backslash before a quote as a quote in the argument.
  std::string quoted = folder;
  while (quoted.size() > 1 && (quoted.back() == '/' || quoted.back() == '\\')) quoted.pop_back();
  const std::string command =
      bench::OwnCommand("--build " + std::to_string(recipients) + " \"" + quoted + "\"");
  std::FILE* child = ::popen(command.c_str(), "r");
  if (!child) return false;
  char line[512];
  bool measured = false;
  while (std::fgets(line, sizeof line, child)) {
    int n = 0;
    if (std::sscanf(line, "measured %d %lf %lf %lf", &n, &out.cpu, &out.file_mb, &out.peak_mb) == 4) {
      measured = n == recipients;
    } else {
      std::fputs(line, stderr);
    }
  }
  return ::pclose(child) == 0 && measured;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int JudgeBuilds(int rounds, const std::string& folder) {
  constexpr std::array<int, 3> kSizes = {10'000, 100'000, 1'000'000};
  constexpr double kMaxBuildCpu = 3.0;  // CPU seconds for the largest
  constexpr double kMaxPeakShare = 1.5;  // the largest's peak beside its file
  constexpr double kMaxGrowth = 1.5;     // CPU time per recipient of the largest beside each smaller one
  std::array<std::vector<double>, kSizes.size()> cpu, peak_share;
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < kSizes.size(); ++i) {
      Build build;
      if (!RunBuild(kSizes[i], folder, build)) {
        std::printf("the build of %d recipients failed\n", kSizes[i]);
        return 1;
      }
      std::fprintf(stderr, "round %d: %7d recipients %.2f CPU-s, peak %.2fx the report\n", round + 1, kSizes[i],
                   build.cpu, build.peak_mb / build.file_mb);
      cpu[i].push_back(build.cpu);
      peak_share[i].push_back(build.peak_mb / build.file_mb);
    }
  }
  std::array<double, kSizes.size()> per_recipient{};
  for (size_t i = 0; i < kSizes.size(); ++i) {
    per_recipient[i] = Median(cpu[i]) * 1e6 / kSizes[i];
    std::printf("%7d recipients: build %.3f CPU-s (%.2f us/recipient), peak %.2fx the report (medians of %d)\n",
                kSizes[i], Median(cpu[i]), per_recipient[i], Median(peak_share[i]), rounds);
  }
  const size_t largest = kSizes.size() - 1;
  std::printf("limits: %d recipients within %.1f CPU-s and %.1fx the report at the peak; CPU per recipient at most "
              "%.1fx that of each smaller list\n",
              kSizes[largest], kMaxBuildCpu, kMaxPeakShare, kMaxGrowth);
  bool within = true;
  if (Median(cpu[largest]) > kMaxBuildCpu) {
    std::printf("OVER THE LIMIT: build %.2f CPU-s > %.1f\n", Median(cpu[largest]), kMaxBuildCpu);
    within = false;
  }
  if (Median(peak_share[largest]) > kMaxPeakShare) {
    std::printf("OVER THE LIMIT: peak %.2fx > %.1fx the report\n", Median(peak_share[largest]), kMaxPeakShare);
    within = false;
  }
  for (size_t i = 0; i < largest; ++i) {
    const double growth = per_recipient[largest] / per_recipient[i];
    std::printf("per recipient %d / %d: %.2f\n", kSizes[largest], kSizes[i], growth);
    if (growth > kMaxGrowth) {
      std::printf("OVER THE LIMIT: per recipient %d / %d %.2f > %.1f\n", kSizes[largest], kSizes[i], growth,
                  kMaxGrowth);
      within = false;
    }
  }
  if (within) std::printf("within the limits\n");
  return within ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--builds") {
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string base = argc > 3 ? argv[3] : std::filesystem::temp_directory_path().string();
    return JudgeBuilds(rounds, base);
  }
  int build_only = 0;
  bool keep = false;
  if (argc > 2 && std::string_view(argv[1]) == "--build") {
    build_only = std::atoi(argv[2]);
    argv += 2;
    argc -= 2;
    keep = argc > 1 && std::string_view(argv[argc - 1]) == "--keep";
    if (keep) --argc;
  }
  const std::string folder =
      (argc > 1 ? std::string(argv[1]) : std::filesystem::temp_directory_path().string()) + "/report_bench." +
      std::to_string(platform::ProcessNumber());
  if (build_only > 0) return BuildOnly(build_only, folder, keep);
  const int sizes[] = {10'000, 100'000};
  Costs costs[2];
  for (int i = 0; i < 2; ++i) {
    costs[i] = Run(sizes[i], folder);
    std::printf("%7d recipients: build %.2f us/recipient, result %.2f us/result (%.2f us CPU), tally %.2f "
                "us/recipient, final write %.1f ms of a %.1f MB report\n",
                sizes[i], costs[i].build_us, costs[i].result_us, costs[i].result_cpu_us, costs[i].tally_us,
                costs[i].flush_ms, costs[i].file_mb);
    std::printf("%7d recipients: the report read back holds %.1f MB of heap (%.2fx the file), resident growth %.1f MB\n",
                sizes[i], costs[i].model_mb, costs[i].model_mb / costs[i].file_mb, costs[i].resident_mb);
  }
  // Every ratio printed against the limit is judged by it.
  constexpr double kLimit = 1.5;
  const struct {
    const char* step;
    double ratio;
  } ratios[] = {
      {"build", costs[1].build_us / costs[0].build_us},
      {"result", costs[1].result_us / costs[0].result_us},
      {"result CPU", costs[1].result_cpu_us / costs[0].result_cpu_us},
      {"tally", costs[1].tally_us / costs[0].tally_us},
  };
  std::printf("ratio 100,000 / 10,000 per recipient:");
  for (const auto& r : ratios) std::printf(" %s %.2f", r.step, r.ratio);
  std::printf(" (limit %.1f)\n", kLimit);
  std::printf("peak memory %.0f MB\n", bench::PeakResidentBytes() / (1 << 20));
  bool within = true;
  for (const auto& r : ratios) {
    // Written so that a ratio that is not a number (a step timed at nothing) fails too.
    if (r.ratio > 0 && r.ratio <= kLimit) continue;
    std::printf("OVER THE LIMIT: %s %.2f > %.1f\n", r.step, r.ratio, kLimit);
    within = false;
  }
  if (within) std::printf("within the limit\n");
  return within ? 0 : 1;
}
