// A process killed while it writes ini files leaves every file whole: the old content or the new, never a mix.
#include "platform/ini.h"

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>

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

std::string FilePath(const std::string& folder, int f) { return folder + "/f" + std::to_string(f) + ".ini"; }

// In a child: writes the files in the folder (args[0]) again and again, from write number args[1] on; one byte to the
// parent after each write tells it of progress.
int WriteForever(const std::vector<std::string>& args) {
  for (int n = std::atoi(args.at(1).c_str());; ++n) {
    for (int f = 0; f < kFiles; ++f) {
      platform::UpdateIniFile(FilePath(args[0], f), [n](platform::IniFile& ini) {
        std::string value = Payload(n);
        return ini.Set("Data", "first", value) && ini.Set("Data", "second", value);
      });
      if (!test::TellParent("+", 1)) return 1;
    }
  }
}
const test::ChildStep kWriteForever("write-forever", &WriteForever);

TEST(IniCrash, KilledWriterLeavesWholeFiles) {
  test::TempDir dir;
  const std::string folder = dir.path().string();
  for (int f = 0; f < kFiles; ++f) test::WriteFile(FilePath(folder, f), FileAfter(0));
  std::mt19937 random(12345);
  std::set<int> seen;
  int start = 1;
  for (int round = 0; round < 40; ++round) {
    test::Child writer("write-forever", {folder, std::to_string(start)});
    ASSERT_TRUE(writer.started());
    char byte;
    ASSERT_TRUE(writer.Read(&byte, 1)) << "the writer stopped";
    // Then stop it at some moment of a later write.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
    ASSERT_TRUE(writer.Kill()) << "the writer stopped by itself";
    for (int f = 0; f < kFiles; ++f) {
      std::string path = FilePath(folder, f);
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
