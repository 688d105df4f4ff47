// Reports held in memory: what reaches the file, when, and what is read back after others changed the file.
#include "torvane/core/report/report_store.h"

#include "platform/file_bytes.h"
#include "platform/ini.h"
#include "tests/core/report_clock.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace torvane::detail {
namespace {

class ReportStoreTest : public testing::Test {
 protected:
  void TearDown() override { FlushAllReports(true); }

  void Write(std::string_view section, std::string_view key, std::string_view value) {
    Write(section, key, value, path_);
  }
  void Write(std::string_view section, std::string_view key, std::string_view value, const std::string& path) {
    ReportAccess report(path);
    report.Edit().Set(section, key, value);
  }
  std::optional<std::string> Read(std::string_view section, std::string_view key) {
    ReportAccess report(path_);
    auto value = report.ini().Get(section, key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
  }

  // Another report of the folder, numbered from 2.
  std::string Other(int i) const { return dir_ / ("000000000" + std::to_string(2 + i) + ".rpt"); }

  test::TempDir dir_{"report_store"};
  std::string path_ = dir_ / "0000000001.rpt";
};

using HeldClock = test::HeldReportClock;

TEST_F(ReportStoreTest, FlushWritesTheWholeReport) {
  Write("ResultSummary", "JobNo", "1");
  Write("ResultList", "a@x.org", "1");
  Write("a@x.org", "RcptTo", "a@x.org");
  EXPECT_EQ(Read("resultlist", "A@X.ORG"), "1") << "the writer's own process reads its writes at once";
  ASSERT_EQ(FlushReport(path_, false), 1);
  EXPECT_EQ(test::ReadFile(path_), "[ResultSummary]\r\nJobNo=1\r\n[ResultList]\r\na@x.org=1\r\n[a@x.org]\r\nRcptTo=a@x.org\r\n");
  // Nothing pending: a second flush leaves the file alone.
  test::WriteFile(path_, "[Other]\r\nk=v\r\n");
  ASSERT_EQ(FlushReport(path_, true), 1);
  EXPECT_EQ(test::ReadFile(path_), "[Other]\r\nk=v\r\n");
}

TEST_F(ReportStoreTest, PendingChangesReachTheFileWithoutAFlush) {
  Write("ResultList", "a@x.org", "1");
  // The flusher writes within its interval; wait for it (generously: this checks that it happens, not how fast).
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::optional<std::string> on_disk;
  while (!(on_disk = platform::ReadIniValue(path_, "ResultList", "a@x.org")) &&
         std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(on_disk, "1");
}

TEST_F(ReportStoreTest, AFileReplacedByOthersIsReadAgain) {
  test::WriteFile(path_, "[ResultSummary]\r\nTotalAll=3\r\n");
  EXPECT_EQ(Read("ResultSummary", "TotalAll"), "3");
  // Another writer replaces the file while the copy in memory has nothing pending.
  platform::WriteIniValue(path_, "ResultSummary", "TotalAll", "4");
  EXPECT_EQ(Read("ResultSummary", "TotalAll"), "4");
  std::filesystem::remove(path_);
  EXPECT_FALSE(Read("ResultSummary", "TotalAll"));
  ReportAccess report(path_);
  EXPECT_FALSE(report.exists());
}

TEST_F(ReportStoreTest, DiscardDropsPendingChanges) {
  test::WriteFile(path_, "[ResultSummary]\r\nTotalAll=3\r\n");
  Write("ResultSummary", "TotalAll", "9");
  DiscardReport(path_);
  std::filesystem::remove(path_);  // what a job reset does next
  EXPECT_FALSE(Read("ResultSummary", "TotalAll"));
  ASSERT_EQ(FlushReport(path_, true), 1);
  EXPECT_FALSE(std::filesystem::exists(path_)) << "the dropped changes must not bring the file back";
}

TEST_F(ReportStoreTest, WritesAfterAReleaseStartFromTheFile) {
  Write("ResultList", "a@x.org", "1");
  ASSERT_EQ(FlushReport(path_, true), 1);
  Write("ResultList", "b@x.org", "1");  // a worker finishing its message after the job stopped
  ASSERT_EQ(FlushReport(path_, true), 1);
  EXPECT_EQ(test::ReadFile(path_), "[ResultList]\r\na@x.org=1\r\nb@x.org=1\r\n");
}

TEST_F(ReportStoreTest, ConcurrentWritersLoseNothing) {
  constexpr int kThreads = 8, kKeys = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int k = 0; k < kKeys; ++k) {
        Write("T" + std::to_string(t), "k" + std::to_string(k), std::to_string(k));
        if (k % 100 == 0) FlushReport(path_, k % 200 == 0);  // flushes and releases in between
      }
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_EQ(FlushReport(path_, true), 1);
  platform::IniFile file;
  ASSERT_TRUE(platform::LoadIniFile(path_, &file));
  for (int t = 0; t < kThreads; ++t) {
    auto entries = file.Section("T" + std::to_string(t));
    ASSERT_EQ(entries.size(), static_cast<size_t>(kKeys)) << t;
    for (int k = 0; k < kKeys; ++k) EXPECT_EQ(entries[k].value, std::to_string(k));
  }
}

// Results are journaled one by one, and the whole file is written only once the journal has grown to a quarter of it:
// what a job writes stays in proportion to what it changes, however large its report.
TEST_F(ReportStoreTest, TheFileIsWrittenOnceItsJournalHoldsAQuarterOfIt) {
  constexpr int kSections = 20000;
  auto section = [](int i) { return "r" + std::to_string(i) + "@example.org"; };
  std::string text = "[ResultList]\r\n";
  for (int i = 0; i < kSections; ++i) text += section(i) + "=1\r\n";
  for (int i = 0; i < kSections; ++i) {
    text += "[" + section(i) + "]\r\nRcptTo=" + section(i) + "\r\nSentResult=0\r\nSentError=\r\n";
  }
  test::WriteFile(path_, text);
  const platform::FileStamp before = platform::StampFile(path_);
  const std::string journal = path_ + ".journal";
  auto journal_size = [&] { return std::filesystem::exists(journal) ? std::filesystem::file_size(journal) : 0; };
  auto record = [&](int i) {
    ReportAccess report(path_);
    report.Record(section(i), "SentResult", "1");
    report.Record(section(i), "SentError", "250 2.0.0 Ok: queued as " + std::to_string(i));
    ASSERT_TRUE(report.Commit());
  };
  int next = 0;
  HeldClock clock;
  while (journal_size() < text.size() / 5) record(next++);
  // Longer than a report with changes only in memory waits for its write, and a whole pass of the flusher after it.
  clock.Advance(std::chrono::milliseconds(1500));
  ASSERT_TRUE(clock.WaitForFlusherPass([this](int i) { Write("Other", "k", std::to_string(i), Other(i)); }));
  EXPECT_EQ(platform::StampFile(path_), before) << "written with a journal of " << journal_size() << " bytes";

  while (journal_size() <= text.size() / 4 && journal_size() > 0) record(next++);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (platform::StampFile(path_) == before && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_NE(platform::StampFile(path_), before) << "not written with a journal of " << journal_size() << " bytes";
  EXPECT_LT(journal_size(), text.size() / 8) << "the journal starts again with the write";
  platform::IniFile file;
  ASSERT_TRUE(platform::LoadIniFile(path_, &file));
  for (int i = 0; i < next; ++i) {
    ASSERT_EQ(file.Get(section(i), "SentError"), "250 2.0.0 Ok: queued as " + std::to_string(i)) << i;
  }
  EXPECT_EQ(file.Get(section(next), "SentResult"), "0");
}

// Whether a write of the file is under way: its temporary file lies beside it until the write ends.
bool WriteUnderWay(const std::string& path) {
  const std::filesystem::path file(path);
  const std::string prefix = "." + file.filename().string() + ".";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && name.ends_with(".tmp")) return true;
  }
  return false;
}

// A release writes a large report with the report free between the pieces of the file: a reader gets in while the file
// is being written, and what it stores then is in the file once the copy and its journals are gone.
TEST_F(ReportStoreTest, AReleaseLetsOthersInDuringItsWriteAndKeepsWhatTheyStore) {
  std::string text = "[ResultSummary]\r\nSucceeded=0\r\n";
  for (int i = 0; i < 60000; ++i) {
    const std::string address = "recipient" + std::to_string(i) + "@example.org";
    text += "[" + address + "]\r\nRcptTo=" + address + "\r\nSentResult=1\r\nSentError=250 2.0.0 Ok: queued as " +
            std::to_string(i * 7919) + "\r\n";
  }
  test::WriteFile(path_, text);
  // The reader may come only after a write has ended: each release is a fresh chance.
  bool got_in = false;
  for (int attempt = 1; attempt <= 10 && !got_in; ++attempt) {
    const std::string count = std::to_string(attempt);
    {
      ReportAccess report(path_);
      report.Record("ResultSummary", "Succeeded", count);
    }
    std::atomic<bool> released = false;
    std::thread reader([&] {
      while (!released && !WriteUnderWay(path_)) std::this_thread::yield();
      if (released) return;
      ReportAccess report(path_);
      got_in = WriteUnderWay(path_);
      EXPECT_EQ(report.ini().Get("ResultSummary", "Succeeded"), count) << "a reader sees the values set before";
      // In the first section, which the write has passed by now.
      report.Record("ResultSummary", "Reader" + count, "stored");
    });
    ASSERT_EQ(FlushReport(path_, true), 1);
    released = true;
    reader.join();
    if (!got_in) continue;
    EXPECT_FALSE(ReportHeld(path_));
    EXPECT_FALSE(std::filesystem::exists(path_ + ".journal"));
    EXPECT_FALSE(std::filesystem::exists(path_ + ".journal.old"));
    platform::IniFile file;
    ASSERT_TRUE(platform::LoadIniFile(path_, &file));
    EXPECT_EQ(file.Get("ResultSummary", "Reader" + count), "stored") << "stored during the release's write";
    EXPECT_EQ(file.Get("ResultSummary", "Succeeded"), count);
    EXPECT_EQ(file.Get("recipient59999@example.org", "SentError"),
              "250 2.0.0 Ok: queued as " + std::to_string(59999 * 7919));
  }
  EXPECT_TRUE(got_in) << "a reader waited for the whole of every release's write";
}

TEST_F(ReportStoreTest, AFailedWriteKeepsTheChanges) {
  std::string path = dir_ / "missing-folder/0000000002.rpt";
  {
    ReportAccess report(path);
    report.Edit().Set("ResultList", "a@x.org", "1");
  }
  EXPECT_EQ(FlushReport(path, true), 0);
  std::filesystem::create_directories(dir_ / "missing-folder");
  EXPECT_EQ(FlushReport(path, true), 1);
  EXPECT_EQ(test::ReadFile(path), "[ResultList]\r\na@x.org=1\r\n");
}

}  // namespace
}  // namespace torvane::detail
