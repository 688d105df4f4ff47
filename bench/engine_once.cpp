// One stored job sent by the mailing engine to a relay that another program started (bench/sending_beside_linux.py
// starts smtp-sink, and a TLS front for it), on both systems: the engine's CPU time for the job, report included.
//   engine_once HOST PORT TLS(0|1) RECIPIENTS WORKERS BODY_BYTES DATA_FOLDER
#include "bench/sending_job.h"
#include "bench/sending_once.h"
#include "platform/memory_window.h"
#include "torvane/core/binding/velnor_binding.h"
#include "torvane/core/engine/send_engine.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/job_file.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: engine_once HOST PORT TLS RECIPIENTS WORKERS BODY_BYTES DATA_FOLDER\n");
    return 2;
  }
  const bench::Relay relay{argv[1], std::atoi(argv[2]), std::atoi(argv[3]) != 0};
  const int recipients = std::atoi(argv[4]);
  const std::string folder = argv[7];
  const int job_no = bench::MakeJob(folder, relay, recipients, std::atoi(argv[5]), std::atoi(argv[6]));
  // The relay's certificate is its own: accepted as first seen, as the program does with its data folder's file.
  if (relay.tls) torvane::VelnorSetTrustFile(torvane::DataPath(torvane::kTrustFileName));
  platform::WindowHandle window = platform::memory_window::Create();
  platform::WindowHandle edit = platform::memory_window::Create();
  bench::WaitForGo();

  const double cpu_before = bench::ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  torvane::SendEngineTable& table = torvane::EngineTable();
  std::string failure;
  if (torvane::StartEngine(window, edit) != 1 || torvane::StartJob(job_no) != 1) failure = "the job did not start";
  while (failure.empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform::memory_window::TakeMessages(window);  // so that they do not pile up
    std::lock_guard guard(table.lock);
    if (!torvane::FindRunningJob(table, job_no)) break;
  }
  while (failure.empty() && torvane::JobLiveThreads(job_no) > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const double cpu = bench::ProcessCpuSeconds() - cpu_before;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  torvane::JobRecord job;
  torvane::LoadJob(job_no, &job);
  if (failure.empty() && job.Status != torvane::kJobFinished) {
    failure = "the job ended with status " + std::to_string(job.Status);
  }
  bench::ReportRun(recipients, cpu, seconds, failure);
  torvane::StopEngine();
  std::filesystem::remove_all(folder);
  return failure.empty() ? 0 : 1;
}
