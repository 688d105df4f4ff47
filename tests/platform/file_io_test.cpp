// The system seam for files and times, as the rest of the tree relies on it. The same test runs on both
// implementations: natively on the POSIX one, and as a Windows program under Wine on the Win32 one.
#include "platform/clock.h"
#include "platform/file_bytes.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A new folder under the system's temporary folder, removed with everything in it when the test ends.
class FileIoTest : public testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    const std::u8string temp = std::filesystem::temp_directory_path().u8string();
    folder_ = std::string(temp.begin(), temp.end()) + "/torvane-file-io-" + std::to_string(platform::ProcessNumber()) +
              "-" + std::to_string(counter++);
    ASSERT_EQ(platform::MakeFolder(folder_), 0) << folder_;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(std::u8string(folder_.begin(), folder_.end())), ignored);
  }
  std::string Path(std::string_view name) const { return folder_ + "/" + std::string(name); }
  std::string Read(std::string_view name) const {
    std::string bytes;
    EXPECT_EQ(platform::ReadFileBytes(Path(name), &bytes), 0) << name;
    return bytes;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names = platform::FolderNames(folder_);
    std::erase_if(names, [](const std::string& name) { return name == "." || name == ".."; });
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
};

TEST_F(FileIoTest, ReplacedFileIsAlwaysTheOldOrTheNewContent) {
  const std::string path = Path("report.ini");
  const std::string first(300000, 'a'), second(200000, 'b');
  ASSERT_TRUE(platform::ReplaceFileBytes(path, first));
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int n = 0; n < 100; ++n) {
      platform::FileReplacement replacement(path);
      const std::string& content = n % 2 ? first : second;
      // In pieces, so that a reader that saw the file while it was written would find a part of it.
      for (size_t at = 0; at < content.size(); at += 65536) replacement.Write(std::string_view(content).substr(at, 65536));
      EXPECT_TRUE(replacement.Commit());
    }
    done = true;
  });
  int reads = 0;
  while (!done || reads == 0) {
    std::string bytes;
    const int error = platform::ReadFileBytes(path, &bytes);
    ASSERT_EQ(error, 0);
    ASSERT_TRUE(bytes == first || bytes == second) << "torn: " << bytes.size() << " bytes";
    ++reads;
    // Readers come and go: on Windows a replacement waits until no reader holds the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  writer.join();
  EXPECT_EQ(Names(), std::vector<std::string>{"report.ini"}) << "a temporary file was left";
}

TEST_F(FileIoTest, ReplacementNotCommittedLeavesTheFileAndNoTemporary) {
  ASSERT_TRUE(platform::ReplaceFileBytes(Path("a.ini"), "old"));
  {
    platform::FileReplacement replacement(Path("a.ini"));
    EXPECT_TRUE(replacement.Write("new content"));
  }
  EXPECT_EQ(Read("a.ini"), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"a.ini"});
}

TEST_F(FileIoTest, CreatingAWholeFileHasOneWinner) {
  const std::string path = Path("job.log");
  std::vector<int> results(8, -1);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&, i] { results[i] = platform::CreateFileBytes(path, "writer " + std::to_string(i)); });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_EQ(std::count(results.begin(), results.end(), 0), 1);
  EXPECT_EQ(std::count(results.begin(), results.end(), EEXIST), static_cast<long>(results.size()) - 1);
  const size_t winner = static_cast<size_t>(std::find(results.begin(), results.end(), 0) - results.begin());
  EXPECT_EQ(Read("job.log"), "writer " + std::to_string(winner));
  EXPECT_EQ(Names(), std::vector<std::string>{"job.log"});
}

TEST_F(FileIoTest, FolderLockExcludesASecondHolder) {
  std::optional<platform::FolderLock> first(std::in_place, folder_);
  ASSERT_TRUE(first->held());
  bool second_held = true;
  std::thread([&] { second_held = platform::FolderLock(folder_, false).held(); }).join();
  EXPECT_FALSE(second_held);
  // The same folder by another spelling is the same lock.
  std::thread([&] { second_held = platform::FolderLock(folder_ + "/", false).held(); }).join();
  EXPECT_FALSE(second_held);
  first.reset();
  std::thread([&] { second_held = platform::FolderLock(folder_, false).held(); }).join();
  EXPECT_TRUE(second_held);
}

TEST_F(FileIoTest, ReadsAtOffsetsWithoutMovingTheFilePosition) {
  ASSERT_TRUE(platform::ReplaceFileBytes(Path("f"), "0123456789"));
  platform::File file;
  ASSERT_EQ(file.Open(Path("f"), platform::kOpenRead), 0);
  struct Case {
    std::uint64_t offset;
    size_t size;
    std::string expected;
  };
  const Case cases[] = {{0, 3, "012"}, {4, 3, "456"}, {8, 5, "89"}, {10, 4, ""}, {50, 4, ""}};
  for (const Case& c : cases) {
    char buffer[16] = {};
    const std::int64_t n = file.ReadAt(buffer, c.size, c.offset);
    ASSERT_GE(n, 0) << c.offset;
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), c.expected) << "at " << c.offset;
  }
  char buffer[4] = {};
  ASSERT_EQ(file.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
}

TEST_F(FileIoTest, AppendersWriteAtTheEndWhateverTheOthersDid) {
  platform::File first, second;
  ASSERT_EQ(first.Open(Path("log"), platform::kOpenAppend | platform::kOpenCreate), 0);
  ASSERT_EQ(second.Open(Path("log"), platform::kOpenAppend | platform::kOpenCreate), 0);
  EXPECT_EQ(first.WriteAll("one,"), 0);
  EXPECT_EQ(second.WriteAll("two,"), 0);
  EXPECT_EQ(first.WriteAll("three,"), 0);
  // A cut end, as a journal makes after a failed write, is where the next append goes.
  platform::File journal;
  ASSERT_EQ(journal.Open(Path("log"), platform::kOpenRead | platform::kOpenAppend), 0);
  EXPECT_EQ(journal.Truncate(8), 0);
  EXPECT_EQ(second.WriteAll("four"), 0);
  first.Close(), second.Close(), journal.Close();
  EXPECT_EQ(Read("log"), "one,two,four");
}

// A second handle of an open file, as a journal's flush takes one: the same file, open until it is closed itself.
TEST_F(FileIoTest, ADuplicateGoesOnWithTheFileAfterTheOriginalCloses) {
  platform::File journal;
  ASSERT_EQ(journal.Open(Path("journal"), platform::kOpenRead | platform::kOpenAppend | platform::kOpenCreate), 0);
  EXPECT_EQ(journal.WriteAll("one,"), 0);
  platform::File copy = journal.Duplicate();
  ASSERT_TRUE(copy.valid());
  EXPECT_EQ(journal.Close(), 0);
  EXPECT_EQ(copy.WriteAll("two"), 0) << "appends at the end, as the original does";
  EXPECT_EQ(copy.Sync(), 0);
  char buffer[8] = {};
  EXPECT_EQ(copy.ReadAt(buffer, sizeof buffer, 0), 7);
  EXPECT_EQ(std::string(buffer, 7), "one,two");
  EXPECT_EQ(copy.Close(), 0);
  EXPECT_EQ(Read("journal"), "one,two");
  EXPECT_FALSE(platform::File().Duplicate().valid());
  EXPECT_EQ(platform::SyncFolder(folder_), 0);
}

// Log writers in threads of their own, each through its own handle: every piece lands whole, none over another.
TEST_F(FileIoTest, AppendersInThreadsNeverOverwriteEachOther) {
  constexpr int kThreads = 8, kPieces = 200;
  const std::string padding(3000, '.');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      platform::File file;
      ASSERT_EQ(file.Open(Path("log"), platform::kOpenAppend | platform::kOpenCreate), 0);
      for (int i = 0; i < kPieces; ++i) {
        EXPECT_EQ(file.WriteAll(std::to_string(t) + ":" + std::to_string(i) + ":" + padding + "\n"), 0);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::string text = Read("log");
  std::vector<std::string> seen;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(start, end - start);
    const size_t mark = line.find(':', line.find(':') + 1);
    ASSERT_NE(mark, std::string::npos) << line.substr(0, 40);
    ASSERT_EQ(line.substr(mark + 1), padding) << line.substr(0, 40);
    seen.push_back(line.substr(0, mark));
    start = end + 1;
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kPieces));
}

TEST_F(FileIoTest, Utf8NamesAreKeptExactly) {
  const std::vector<std::string> names = {"Grüße.txt", "日本語.TXT", "smile 😀.txt"};
  for (const std::string& name : names) ASSERT_TRUE(platform::ReplaceFileBytes(Path(name), name)) << name;
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(), expected);
  for (const std::string& name : names) EXPECT_EQ(Read(name), name);
  const std::vector<platform::FoundFile> found = platform::FindFiles(folder_ + "/*.txt");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].name, expected[0]);
  EXPECT_EQ(found[0].size, expected[0].size());
}

TEST_F(FileIoTest, ErrorsAreErrnoValues) {
  platform::File file;
  EXPECT_EQ(file.Open(Path("missing"), platform::kOpenRead), ENOENT);
  EXPECT_FALSE(file.valid());
  EXPECT_EQ(errno, ENOENT);
  ASSERT_TRUE(platform::ReplaceFileBytes(Path("there"), "x"));
  EXPECT_EQ(file.Open(Path("there"), platform::kOpenWrite | platform::kOpenCreate | platform::kOpenExclusive), EEXIST);
  ASSERT_TRUE(platform::ReplaceFileBytes(Path("other"), "y"));
  EXPECT_EQ(platform::MoveToNew(Path("other"), Path("there")), EEXIST);
  EXPECT_EQ(Read("there"), "x");
  EXPECT_EQ(Read("other"), "y");
  std::string bytes;
  EXPECT_EQ(platform::ReadFileBytes(folder_, &bytes), EISDIR);
  EXPECT_EQ(platform::MakeFolder(folder_), EEXIST);
  EXPECT_EQ(platform::RemoveFile(Path("missing")), ENOENT);
  EXPECT_FALSE(platform::PathExists(Path("missing")));
  EXPECT_TRUE(platform::PathExists(Path("there")));
}

TEST_F(FileIoTest, FileTimesAndIdentity) {
  const std::time_t before = std::time(nullptr);
  ASSERT_TRUE(platform::ReplaceFileBytes(Path("f"), "12345"));
  platform::FileInfo by_path, by_file;
  ASSERT_EQ(platform::PathInfo(Path("f"), &by_path), 0);
  EXPECT_FALSE(by_path.is_folder);
  EXPECT_TRUE(by_path.is_regular);
  EXPECT_EQ(by_path.size, 5u);
  // The file system's clock may be coarse: within a few seconds of the system's.
  const std::int64_t seconds = by_path.write_time_ns / 1'000'000'000;
  EXPECT_GE(seconds, before - 5);
  EXPECT_LE(seconds, std::time(nullptr) + 5);
  platform::File file;
  ASSERT_EQ(file.Open(Path("f"), platform::kOpenRead), 0);
  ASSERT_EQ(file.Info(&by_file), 0);
  EXPECT_EQ(by_file.id, by_path.id);
  EXPECT_EQ(by_file.volume, by_path.volume);
  EXPECT_EQ(by_file.write_time_ns, by_path.write_time_ns);
  EXPECT_TRUE(by_file.is_regular);
  file.Close();
  ASSERT_TRUE(platform::ReplaceFileBytes(Path("f"), "other"));
  platform::FileInfo replaced;
  ASSERT_EQ(platform::PathInfo(Path("f"), &replaced), 0);
  EXPECT_NE(replaced.id, by_path.id) << "a replaced file is another file";
  platform::FileInfo folder;
  ASSERT_EQ(platform::PathInfo(folder_, &folder), 0);
  EXPECT_TRUE(folder.is_folder);
  EXPECT_FALSE(folder.is_regular);
}

// PathInfo gives each file the volume the open file reports, however the folders and volumes it is asked about take
// turns: a file in the temporary folder, one of the same name on the small disk (a volume of its own, mounted on a
// folder, when the test has one) and the folders themselves, the mount point among them. A stamp taken by path and
// one taken while reading agree.
TEST_F(FileIoTest, EachFolderAndVolumeHasItsOwnSerial) {
  const std::optional<std::string> disk = [] () -> std::optional<std::string> {
    const char* root = std::getenv("TORVANE_SMALL_DISK");
    if (!root || !platform::PathExists(std::string(root) + "/.small-disk")) return {};
    return std::string(root);
  }();
  std::vector<std::string> files{Path("same.txt"), Path("inner/same.txt")};
  ASSERT_EQ(platform::MakeFolder(Path("inner")), 0);
  if (disk) files.push_back(*disk + "/same.txt");
  for (const std::string& file : files) ASSERT_TRUE(platform::ReplaceFileBytes(file, file)) << file;
  auto volume_of = [](const std::string& path) {
    platform::FileInfo info;
    EXPECT_EQ(platform::PathInfo(path, &info), 0) << path;
    return info.volume;
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& file : files) {
      platform::FileInfo by_path, by_file;
      ASSERT_EQ(platform::PathInfo(file, &by_path), 0) << file;
      platform::File open;
      ASSERT_EQ(open.Open(file, platform::kOpenRead), 0) << file;
      ASSERT_EQ(open.Info(&by_file), 0) << file;
      EXPECT_EQ(by_path.volume, by_file.volume) << file << ", pass " << pass;
      EXPECT_EQ(by_path.id, by_file.id) << file << ", pass " << pass;
      EXPECT_TRUE(by_path.is_regular) << file;
      std::string bytes;
      platform::FileStamp read;
      ASSERT_EQ(platform::ReadFileBytes(file, &bytes, &read), 0) << file;
      EXPECT_EQ(platform::StampFile(file), read) << file << ", pass " << pass;
    }
    EXPECT_EQ(volume_of(Path("inner")), volume_of(Path("inner/same.txt")));
    if (!disk) continue;
    EXPECT_NE(volume_of(Path("same.txt")), volume_of(*disk + "/same.txt")) << "two volumes, one serial";
    // The mount point is on its own volume, unlike the folder that holds it and that folder's other entries, asked
    // first.
    const std::string parent = platform::FolderOf(*disk);
    for (const std::string& name : platform::FolderNames(parent)) {
      if (name == "." || name == ".." || parent + "/" + name == *disk) continue;
      volume_of(parent + "/" + name);
      break;
    }
    EXPECT_EQ(volume_of(*disk), volume_of(*disk + "/same.txt"));
    EXPECT_NE(volume_of(*disk), volume_of(parent));
  }
}

// The lighter query gives the same kind, size and time, and no identity, on a file that has just grown.
TEST_F(FileIoTest, BasicInfoAgreesWithInfo) {
  platform::File file;
  ASSERT_EQ(file.Open(Path("g"), platform::kOpenWrite | platform::kOpenCreate), 0);
  ASSERT_EQ(file.WriteAll(std::string(70000, 'x')), 0);
  platform::FileInfo full, basic;
  basic.volume = basic.id = 1;
  ASSERT_EQ(file.Info(&full), 0);
  ASSERT_EQ(file.BasicInfo(&basic), 0);
  EXPECT_FALSE(basic.is_folder);
  EXPECT_EQ(basic.size, 70000u);
  EXPECT_EQ(basic.size, full.size);
  EXPECT_EQ(basic.write_time_ns, full.write_time_ns);
  EXPECT_EQ(basic.volume, 0u);
  EXPECT_EQ(basic.id, 0u);
}

TEST(ClockTest, TimeFromUtcCarriesFieldsOver) {
  struct Case {
    int year, month, day, hour, minute, second;  // month 1 to 12, or beyond to carry over
    std::time_t expected;
  };
  const Case cases[] = {
      {1970, 1, 1, 0, 0, 0, 0},
      {1969, 12, 31, 23, 59, 59, -1},
      {2000, 3, 1, 0, 0, 0, 951868800},
      {2024, 2, 29, 12, 34, 56, 1709210096},
      {2100, 3, 1, 0, 0, 0, 4107542400},
      {1900, 3, 1, 0, 0, 0, -2203891200},
      {2023, 13, 1, 0, 0, 0, 1704067200},  // month 13: January of the next year
      {2024, 1, 32, 0, 0, 0, 1706745600},  // 32 January: 1 February
      {2024, 0, 1, 0, 0, 0, 1701388800},   // month 0: December before
      {2024, 1, 1, 0, 0, -1, 1704067199},
  };
  for (const Case& c : cases) {
    std::tm fields{};
    fields.tm_year = c.year - 1900;
    fields.tm_mon = c.month - 1;
    fields.tm_mday = c.day;
    fields.tm_hour = c.hour;
    fields.tm_min = c.minute;
    fields.tm_sec = c.second;
    EXPECT_EQ(platform::TimeFromUtc(fields), c.expected) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(ClockTest, LocalAndUtcTimesRoundTrip) {
  const std::time_t times[] = {0, 951868800, 1709210096, 1719792000 /* a summer day */, std::time(nullptr)};
  for (std::time_t t : times) {
    std::tm utc{}, local{};
    ASSERT_TRUE(platform::UtcTime(t, &utc)) << t;
    EXPECT_EQ(platform::TimeFromUtc(utc), t);
    ASSERT_TRUE(platform::LocalTime(t, &local)) << t;
    EXPECT_EQ(std::mktime(&local), t);
    // The zone's offset is whole minutes and under a day.
    const std::time_t offset = platform::TimeFromUtc(local) - t;
    EXPECT_EQ(offset % 60, 0);
    EXPECT_LT(offset < 0 ? -offset : offset, 86400);
  }
}

TEST(WildcardTest, MatchesAsFileSearchesDo) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.txt", "notes.TXT", true},   {"*.txt", "notes.txt.bak", false}, {"a?c", "abc", true},
      {"a?c", "ac", false},           {"*", "", true},                   {"*", ".", true},
      {"*a*b", "xxaxxbxb", true},     {"*a*b", "xxaxxbx", false},        {"REPORT*", "report-1.ini", true},
      {"Grüße.*", "Grüße.txt", true}, {"x", "xx", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
}

}  // namespace
