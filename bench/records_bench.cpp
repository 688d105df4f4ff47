// Saving, loading and listing the stored records in a data folder of 10,000 accounts and 10,000 jobs.
#include "torvane/core/program/paths.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Also the offset of the job numbers: the first job is kRecords + 1.
constexpr int kRecords = 10000;

// AccountNo stays at its default, which makes the save one of a new account; the SaveAccount
// benchmark sets it to write to an existing number. The umlauts put non-ASCII text through the
// file code.
torvane::AccountRecord SampleAccount(int i) {
  torvane::AccountRecord account;
  account.AccountName = "Konto " + std::to_string(i) + " Zürich";
  account.Method = torvane::kSendThroughRelay;
  account.SenderName = "Jürgen Größ";
  account.EmailAddress = "sender" + std::to_string(i) + "@example.org";
  account.SmtpServer = "smtp.example.org";
  account.SmtpPort = 465;
  account.LoginAcc = "user";
  account.LoginPwd = "secret password";
  return account;
}

torvane::JobRecord SampleJob(int i) {
  torvane::JobRecord job;
  job.JobName = "Rundbrief " + std::to_string(i);
  job.AccountNo = 1;
  job.RcptlistNo = 1;
  job.ExcludeList = {"/data/exclude one.txt", "/data/exclude two.txt"};
  job.Modified = "2009-02-03 09:05:00";
  return job;
}

// Runs the body once per record and prints how long the pass took.
template <class Body>
void TimedPass(const char* what, Body body) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRecords; ++i) body(i);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // The mean over the pass: 2 s for 10,000 records prints as 200 us each.
  std::printf("%-28s %6d in %7.3f s: %8.1f us each\n", what, kRecords, took.count(), took.count() * 1e6 / kRecords);
}

// The data folder, filled once by timed passes: accounts 1 to 10,000 and jobs 10,001 to 20,000 with their messages.
struct DataFolder {
  // The process number keeps runs at the same time in separate folders.
  std::filesystem::path path = "/tmp/records_bench." + std::to_string(getpid());
  // The order matters: the folder is set before the first save, and the saves come before the
  // loads that read their records back. The loads and the benchmarks address records by computed
  // number, so they rely on the new ones being numbered in sequence.
  DataFolder() {
    std::filesystem::create_directories(path / "jobs");
    std::filesystem::create_directories(path / "logs");
    torvane::SetDataFolder(path.string());
    TimedPass("save new account", [](int i) {
      torvane::AccountRecord account = SampleAccount(i);
      torvane::SaveAccount(account);
    });
    TimedPass("save new job", [](int i) {
      torvane::JobRecord job = SampleJob(i);
      torvane::SaveJob(job);
    });
    TimedPass("save job message", [](int i) {
      torvane::JobMessageRecord message;
      // Must match the numbers the jobs got in the pass before: i = 0 is job 10,001, i = 9,999 is
      // job 20,000.
      message.JobNo = kRecords + 1 + i;
      message.From = "\"Jürgen\" <sender@example.org>";
      message.Subject = "Angebot " + std::to_string(i);
      message.Attachments = {"/data/a.pdf", "/data/b.pdf"};
      message.XFieldNames = {"X-Campaign"};
      message.XFieldValues = {"spring"};
      torvane::SaveJobMessage(message);
    });
    TimedPass("load account", [](int i) {
      torvane::AccountRecord account;
      torvane::LoadAccount(1 + i, &account);
    });
    TimedPass("load job", [](int i) {
      torvane::JobRecord job;
      torvane::LoadJob(kRecords + 1 + i, &job);
    });
    TimedPass("load job message", [](int i) {
      torvane::JobMessageRecord message;
      torvane::LoadJobMessage(kRecords + 1 + i, &message);
    });
    // Puts the passes' lines out before the benchmarks start to print.
    std::fflush(stdout);
  }
  ~DataFolder() {
    // With an error code remove_all reports a failure instead of throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

DataFolder& Folder() {
  // Built at the first call and shared by all the benchmarks; its destructor removes the folder at
  // normal program exit.
  static DataFolder folder;
  return folder;
}

void LoadAccount(benchmark::State& state) {
  // Outside the loop, so that filling the folder could not count as load time.
  Folder();
  int i = 0;
  torvane::AccountRecord account;
  for (auto _ : state) {
    // Goes round the accounts: i = 0 loads 1, i = 9,999 loads 10,000, i = 10,000 loads 1 again.
    // The same record object is filled each time.
    benchmark::DoNotOptimize(torvane::LoadAccount(1 + i++ % kRecords, &account));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LoadAccount);

void SaveAccount(benchmark::State& state) {
  Folder();
  int i = 0;
  for (auto _ : state) {
    torvane::AccountRecord account = SampleAccount(i);
    // The number wraps but the sample's i does not: i = 10,000 saves "Konto 10000 Zürich" as
    // account 1. Building the sample is part of the measured time.
    account.AccountNo = 1 + i++ % kRecords;
    benchmark::DoNotOptimize(torvane::SaveAccount(account));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SaveAccount);

void LoadJob(benchmark::State& state) {
  Folder();
  int i = 0;
  torvane::JobRecord job;
  for (auto _ : state) {
    // i = 0 loads job 10,001; after 20,000 it starts over.
    benchmark::DoNotOptimize(torvane::LoadJob(kRecords + 1 + i++ % kRecords, &job));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LoadJob);

void LoadJobMessage(benchmark::State& state) {
  Folder();
  int i = 0;
  torvane::JobMessageRecord message;
  for (auto _ : state) {
    benchmark::DoNotOptimize(torvane::LoadJobMessage(kRecords + 1 + i++ % kRecords, &message));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LoadJobMessage);

void SaveJob(benchmark::State& state) {
  Folder();
  int i = 0;
  for (auto _ : state) {
    torvane::JobRecord job = SampleJob(i);
    // Stays within the numbers the folder already has, as SaveAccount does, so that the saves go
    // to existing jobs instead of adding new ones.
    job.JobNo = kRecords + 1 + i++ % kRecords;
    benchmark::DoNotOptimize(torvane::SaveJob(job));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SaveJob);

// Every account of the folder into a list: what the windows do to fill their lists.
void ListAccounts(benchmark::State& state) {
  Folder();
  std::vector<torvane::AccountRecord> accounts;
  for (auto _ : state) benchmark::DoNotOptimize(torvane::ListAccounts(&accounts));
  // Counts accounts, not lists: 3 iterations are 30,000 items. This rests on the folder still
  // holding kRecords accounts, so a benchmark that adds some would make the rate wrong.
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(ListAccounts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Fills the folder ahead of the run, so the timed passes print first and no benchmark has to set
  // it up.
  Folder();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
