// SendMail throughput against postfix's smtp-sink on loopback, next to smtp-source sending the same number of
// messages of the same size with the same concurrency. One mail handle per message, as the mailing workers do.
// Prints messages per second for both, their ratio, and the process's open files and memory before and after.
//   smtp_bench [messages=2000] [thread counts...=1 8 64]
#include "bench/smtp_sink.h"
#include "velnor/mail_record.h"
#include "velnor/velnor.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBodySize = 1024;  // smtp-source -l

using Clock = std::chrono::steady_clock;

int OpenFiles() {
  int n = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

long ResidentKiB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A message like smtp-source's: a few headers and kBodySize bytes of body in lines.
std::string Message() {
  std::string m = "From: <a@sender.test>\r\nTo: <rcpt@example.test>\r\nSubject: bench\r\n\r\n";
  std::string body;
  while (body.size() < kBodySize) body += "0123456789012345678901234567890123456789012345678901234567890123456789\r\n";
  body.resize(kBodySize - 2);
  return m + body + "\r\n";
}

int EncodedMail(const std::string& file, int port) {
  int h = CreateMail(0, 3);
  SetMailFile(h, file.c_str());
  SmtpCommand(h, "RCPT TO", "rcpt@example.test");
  SmtpCommand(h, "HELO", "client.test");
  SetSmtpRelay(h, "127.0.0.1", "a@sender.test", port, 0, 0, "", "");
  velnor::MailTable& table = velnor::GetMailTable();
  std::lock_guard guard(table.lock);
  velnor::MailRecord* record = velnor::MailRecordAt(velnor::FindMailRecord(h));
  record->state = velnor::kMailEncoded;
  record->encode_result = 1;
  return h;
}

// Messages per second through SendMail; -1 when a message was not accepted. Each worker makes its message's handle
// just before sending and clears it after, so the table holds a handle per worker, as with the mailing workers.
double SendMailRate(const std::string& file, int port, int messages, int threads) {
  std::atomic<int> next{0}, failed{0};
  Clock::time_point start = Clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      while (next++ < messages) {
        const int handle = EncodedMail(file, port);
        if (SendMail(handle, 0, 0) != 1) ++failed;
        ClearMail(handle);
      }
    });
  for (std::thread& w : workers) w.join();
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return failed ? -1 : messages / seconds;
}


}  // namespace

int main(int argc, char** argv) {
  int messages = argc > 1 ? std::atoi(argv[1]) : 2000;
  std::vector<int> thread_counts;
  for (int i = 2; i < argc; ++i) thread_counts.push_back(std::atoi(argv[i]));
  if (thread_counts.empty()) thread_counts = {1, 8, 64};

  std::string dir = "/tmp/smtp-bench-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  std::string file = dir + "/message.eml";
  std::ofstream(file, std::ios::binary) << Message();

  bench::SmtpSink sink;
  const int port = sink.port();
  if (!port) {
    std::fprintf(stderr, "smtp-sink did not start\n");
    return 1;
  }

  std::printf("%d messages of %zu bytes to smtp-sink on 127.0.0.1:%d\n", messages, Message().size(), port);
  std::printf("%8s %14s %14s %7s %14s %16s\n", "threads", "SendMail/s", "smtp-source/s", "ratio", "open files",
              "resident KiB");
  bool ok = true;
  for (int threads : thread_counts) {
    int files_before = OpenFiles();
    long memory_before = ResidentKiB();
    double ours = SendMailRate(file, port, messages, threads);
    int files_after = OpenFiles();
    long memory_after = ResidentKiB();
    double theirs = bench::SmtpSourceRate(port, messages, threads, kBodySize);
    double ratio = ours > 0 && theirs > 0 ? ours / theirs : 0;
    std::printf("%8d %14.0f %14.0f %7.2f %6d -> %-6d %7ld -> %-7ld\n", threads, ours, theirs, ratio, files_before,
                files_after, memory_before, memory_after);
    ok = ok && ours > 0 && theirs > 0 && files_after == files_before;
  }
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
