// A process killed while it writes ini files leaves every file whole: the old content or the new, never a mix.
#include "platform/ini.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kFiles = 3;

// The value of write number n: long enough that a write takes a while, and self-checking.
std::string Payload(int n) {
  std::string body(50000, static_cast<char>('a' + n % 26));
  return std::to_string(n) + ":" + body + ":" + std::to_string(n);
}

// The whole file after write number n (both keys carry the same number).
std::string FileAfter(int n) {
  return "[Data]\r\nfirst=" + Payload(n) + "\r\nsecond=" + Payload(n) + "\r\n";
}

// Writes the files again and again; one byte on the pipe after each write tells the parent it made progress.
[[noreturn]] void WriteForever(const test::TempDir& dir, int start, int progress) {
  for (int n = start;; ++n) {
    for (int f = 0; f < kFiles; ++f) {
      platform::UpdateIniFile(dir / ("f" + std::to_string(f) + ".ini"), [n](platform::IniFile& ini) {
        std::string value = Payload(n);
        return ini.Set("Data", "first", value) && ini.Set("Data", "second", value);
      });
      if (write(progress, "+", 1) != 1) _exit(1);
    }
  }
}

TEST(IniCrash, KilledWriterLeavesWholeFiles) {
  test::TempDir dir;
  for (int f = 0; f < kFiles; ++f) test::WriteFile(dir / ("f" + std::to_string(f) + ".ini"), FileAfter(0));
  std::mt19937 random(12345);
  std::set<int> seen;
  int start = 1;
  for (int round = 0; round < 40; ++round) {
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(progress[0]);
      WriteForever(dir, start, progress[1]);
    }
    close(progress[1]);
    char byte;
    ASSERT_EQ(read(progress[0], &byte, 1), 1) << "the writer stopped";
    // Then stop it at some moment of a later write.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    close(progress[0]);
    for (int f = 0; f < kFiles; ++f) {
      std::string path = dir / ("f" + std::to_string(f) + ".ini");
      std::string bytes = test::ReadFile(path);
      int n = std::atoi(bytes.c_str() + std::string("[Data]\r\nfirst=").size());
      ASSERT_TRUE(bytes == FileAfter(n)) << "round " << round << ": file " << f << " is not whole (" << bytes.size()
                                         << " bytes, starting " << bytes.substr(0, 40) << ")";
      auto value = platform::ReadIniValue(path, "data", "SECOND");
      ASSERT_TRUE(value);
      EXPECT_TRUE(*value == Payload(n));
      seen.insert(n);
      start = std::max(start, n + 1);
    }
  }
  EXPECT_GT(seen.size(), 10u) << "the writer made too little progress to test anything";
}

}  // namespace
