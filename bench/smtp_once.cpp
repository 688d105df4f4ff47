// Messages sent by the library's SendMail from threads to a relay that another program started
// (bench/sending_beside_linux.py), on both systems: the CPU time of the sending.
//   smtp_once HOST PORT TLS(0|1) MESSAGES THREADS BODY_BYTES FOLDER
#include "bench/sending_job.h"
#include "bench/sending_once.h"
#include "velnor/velnor.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: smtp_once HOST PORT TLS MESSAGES THREADS BODY_BYTES FOLDER\n");
    return 2;
  }
  const bench::Relay relay{argv[1], std::atoi(argv[2]), std::atoi(argv[3]) != 0};
  const int messages = std::atoi(argv[4]);
  const std::string folder = argv[7];
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/message.eml";
  std::ofstream(file, std::ios::binary) << bench::SourceMessage(std::atoi(argv[6]));
  // The relay's certificate is its own: accepted as first seen.
  if (relay.tls) SslTrustFile((folder + "/certificates.ini").c_str());
  bench::WaitForGo();

  const double cpu_before = bench::ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const int failed = bench::SendMessages(file, relay, messages, std::atoi(argv[5]));
  const double cpu = bench::ProcessCpuSeconds() - cpu_before;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  bench::ReportRun(messages, cpu, seconds, failed ? std::to_string(failed) + " messages not accepted" : "");
  std::filesystem::remove_all(folder);
  return failed ? 1 : 0;
}
