/*
 * Checks where the program's data files go and what the shared store index file holds: the number
 * counter, the global exclusions and the global fields. File names are built from a number and an
 * address, so their tests cover replaced characters, length limits and uniqueness. The counter is
 * drawn from one thread, from many threads and from several processes, because no number may be
 * given out twice. The list tests write entries, read them back and remove some, and the last one
 * checks that the counter in the same file does not show up as a field. Two small text helpers are
 * tested without a data folder.
 */
#include "torvane/core/store/data_folder.h"

#include "tests/support/child_process.h"
#include "tests/support/native_path.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/ini_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <set>
#include <thread>

namespace torvane {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder and store index of its own, which is why the counter can be expected to
// start at 1. The data folder is a setting of the whole process, so TearDown resets it; otherwise
// a later test would inherit the path of this one.
class DataFolder : public testing::Test {
 protected:
  void SetUp() override {
    SetDataFolder(dir_.path().string());
    ASSERT_EQ(PrepareDataSubFolders(), 1);
  }
  void TearDown() override { SetDataFolder(""); }
  test::TempDir dir_;
};

TEST_F(DataFolder, DataFileNames) {
  // Paths with the system's separator between the data folder and the names below it.
  const std::string data = dir_.path().string();
  const auto in_data = [&](const char* rest) { return data + test::NativePath(rest); };
  const std::tuple<const char*, const char*, int, const char*, std::string> cases[] = {
      {"", ".job", 17, "jobs", in_data("/jobs/0000000017.job")},
      {"\"Ann Smith\" <ann@example.org>", ".eml", 12, "mail", in_data("/mail/0000000012_ann@example.org.eml")},
      {"not an address", ".log", 7, "logs", in_data("/logs/0000000007_.log")},
      {"a+b=c/d\\e|f~g&h*i'j@x.org", ".txt", 3, "mail", in_data("/mail/0000000003_a-b-c-d-e-f-g-h-i-j@x.org.txt")},
      {"<what?:ever@x.org>", ".htm", 1, "mail", in_data("/mail/0000000001_what?:ever@x.org.htm")},
      {"jörg@bücher.example", ".eml", 2147483647, "mail", in_data("/mail/2147483647_jörg@bücher.example.eml")},
      {"", ".ini", 5, "", in_data("/0000000005.ini")},
  };
  for (const auto& [name, extension, number, sub, expected] : cases) {
    EXPECT_EQ(DataFilePath(name, extension, number, sub), expected) << name;
  }
  EXPECT_EQ(StoreIndexPath(), in_data("/jobs/0000000000.dbi"));
}

// The last name of a UTF-8 path (std::filesystem takes narrow names in the system's code page on Windows).
std::string FileName(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// Every address up to the longest a path may hold (and beyond) gives a file that can be made, of its own.
TEST_F(DataFolder, LongAddressesGiveFileNamesThatFit) {
  // Every path below uses the same number, so names can differ only by address and extension. Two
  // addresses cut to the same beginning must therefore still get different names.
  std::set<std::string> names;
  for (const std::string& local : {std::string(64, 'l'), std::string("\xC3\xB6") + std::string(62, 'o')}) {
    for (size_t length = 230; length <= 320; ++length) {
      // A dot at each multiple of 60 bytes keeps every part of the domain shorter than 60
      // characters, as in a real domain name.
      std::string address = local + "@";
      while (address.size() < length) address += address.size() % 60 == 0 ? '.' : 'd';
      for (const char* extension : {".eml", ".htm", ".log"}) {
        const std::string path = DataFilePath(address, extension, 2147483647, "mail");
        const std::string name = FileName(path);
        EXPECT_LE(name.size(), 255u) << address;
        EXPECT_TRUE(name.ends_with(extension)) << name;
        // The 15 bytes are ten digits, the underscore and a four-character extension. An address
        // of 240 bytes thus gives exactly 255 and is kept whole; from 241 on it has to be
        // shortened.
        if (address.size() + 15 <= 255) {
          EXPECT_EQ(name, "2147483647_" + address + extension);
        }
        EXPECT_TRUE(names.insert(name).second) << "shared: " << name;
        // Creating the file shows that the file system itself accepts the name, beyond the length
        // check.
        std::FILE* file = std::fopen(path.c_str(), "w");
        EXPECT_TRUE(file) << name;
        if (file) std::fclose(file);
      }
    }
  }
  // A cut never splits a character: the name is still UTF-8.
  const std::string accented = std::string(64, 'a') + "@" + [] {
    // The domain becomes 125 two-byte characters, which makes the address 64 + 1 + 250 = 315
    // bytes, long enough to be cut.
    std::string domain;
    while (domain.size() < 250) domain += "\xC3\xA9";
    return domain;
  }();
  const std::string name = FileName(DataFilePath(accented, ".eml", 1, "mail"));
  const size_t hash = name.rfind('-');
  ASSERT_NE(hash, std::string::npos);
  // A hyphen, 16 characters of hash and ".eml" make 21.
  EXPECT_EQ(name.size() - hash, 21u) << name;
  // The ten digits, the underscore, 64 letters and the "@" take 76 bytes. What lies between there
  // and the hash is made of two-byte characters, so an odd length would mean that one was split.
  EXPECT_EQ((hash - 76) % 2, 0u) << "whole two-byte characters before the hash: " << name;
}

// The index holds the last number given out, not the next one. A result of 0 means that no number
// could be drawn, so callers must not use it as one. Neither failure is lasting: with 41 stored
// again, the next draw gives 42.
TEST_F(DataFolder, NumbersStartAtOneAndOnlyGrow) {
  EXPECT_EQ(NextSystemNo(), 1);
  EXPECT_EQ(NextSystemNo(), 2);
  EXPECT_EQ(ReadIniInt("System", "SystemNo", 0, StoreIndexPath()), 2);
  // A garbled counter is not restarted (that would hand out numbers twice).
  WriteIniString("SYSTEM", "SystemNo", "12abc", StoreIndexPath());
  EXPECT_EQ(NextSystemNo(), 0);
  WriteIniString("SYSTEM", "SystemNo", "2147483647", StoreIndexPath());
  EXPECT_EQ(NextSystemNo(), 0) << "used up";
  WriteIniString("SYSTEM", "SystemNo", "41", StoreIndexPath());
  EXPECT_EQ(NextSystemNo(), 42);
}

TEST_F(DataFolder, NextSystemNoFrom32ThreadsGivesDistinctNumbers) {
  constexpr int kThreads = 32, kDraws = 10;
  std::vector<std::vector<int>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread appends only to its own inner vector, and the outer one has its full size before
    // the first thread starts, so the results need no lock.
    threads.emplace_back([&drawn, t] {
      for (int i = 0; i < kDraws; ++i) drawn[t].push_back(NextSystemNo());
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<int> all;
  for (const auto& numbers : drawn) all.insert(numbers.begin(), numbers.end());
  // 320 distinct numbers with 1 as the smallest and 320 as the largest leave no room for a gap.
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kDraws));
  EXPECT_EQ(*all.begin(), 1);
  EXPECT_EQ(*all.rbegin(), kThreads * kDraws);
  EXPECT_EQ(ReadIniInt("SYSTEM", "SystemNo", 0, StoreIndexPath()), kThreads * kDraws);
}

// In a child: draws args[1] numbers from the data folder args[0] and tells each.
int DrawNumbers(const std::vector<std::string>& args) {
  SetDataFolder(args.at(0));
  for (int i = std::atoi(args.at(1).c_str()); i > 0; --i) {
    // A failed draw is sent as 0 like any other number, and the parent looks for it; the exit code
    // reports only a failure to send.
    const int number = NextSystemNo();
    if (!test::TellParent(&number, sizeof number)) return 1;
  }
  return 0;
}
// The name must match the one given to test::Child below.
const test::ChildStep kDrawNumbers("draw-numbers", &DrawNumbers);

TEST_F(DataFolder, NextSystemNoFromSeveralProcessesGivesDistinctNumbers) {
  constexpr int kChildren = 4, kDraws = 30;
  std::vector<std::unique_ptr<test::Child>> children;
  for (int c = 0; c < kChildren; ++c) {
    children.push_back(std::make_unique<test::Child>("draw-numbers",
                                                     std::vector<std::string>{dir_.path().string(), std::to_string(kDraws)}));
    ASSERT_TRUE(children.back()->started());
  }
  std::set<int> all;
  for (auto& child : children) {
    // Reads until the child has nothing more to send, and only afterwards are the exit codes
    // collected.
    for (int number = 0; child->Read(&number, sizeof number);) all.insert(number);
  }
  for (auto& child : children) EXPECT_EQ(child->Wait(), 0);
  EXPECT_EQ(all.size(), static_cast<size_t>(kChildren * kDraws));
  EXPECT_EQ(all.count(0), 0u);
  EXPECT_EQ(ReadIniInt("SYSTEM", "SystemNo", 0, StoreIndexPath()), kChildren * kDraws);
}

// Translates both ways, from label to character and from character to label. Labels must match
// exactly, case included, and unknown text gives an empty string.
TEST(DataFolderText, DelimiterText) {
  const std::pair<const char*, const char*> cases[] = {
      {"Semicolon (;)", ";"}, {";", "Semicolon (;)"}, {"Comma (,)", ","}, {",", "Comma (,)"}, {"Colon (:)", ":"},
      {":", "Colon (:)"},     {"TAB", "\t"},          {"\t", "TAB"},      {"|", ""},          {"", ""},
      {"comma", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(DelimiterText(text), expected) << text;
}

// The extension may come with or without its dot, and an empty one leaves the path as it is. Only
// a dot in the last part of the path counts, so "my.jobs/file" gains an extension instead of
// losing part of its folder.
TEST(DataFolderText, ChangeExtension) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"txt", "/data/jobs/0000000001.job", "/data/jobs/0000000001.txt"},
      {".htm", "/data/jobs/0000000001.job", "/data/jobs/0000000001.htm"},
      {"", "/data/jobs/0000000001.job", "/data/jobs/0000000001.job"},
      {"log", "/data/jobs/file", "/data/jobs/file.log"},
      {"log", "/data/my.jobs/file", "/data/my.jobs/file.log"},
      {"log", "C:\\my.data\\file", "C:\\my.data\\file.log"},
      {"rpt", "a.b.job", "a.b.rpt"},
  };
  for (const auto& [extension, path, expected] : cases) EXPECT_EQ(ChangeExtension(extension, path), expected) << path;
}

TEST_F(DataFolder, GlobalExclusions) {
  EXPECT_EQ(AddGlobalExclude("", "memo"), 0);
  EXPECT_EQ(AddGlobalExclude("spam@example.org", "asked to be left out"), 1);
  EXPECT_EQ(AddGlobalExclude("example.net", "whole domain"), 1);
  EXPECT_EQ(AddGlobalExclude("a=b@example.org", "x"), 0) << "a key that cannot be stored is refused";
  // Semicolons and line breaks separate entries, and the blank entry is not counted, which leaves
  // 4. The memo runs from the first colon to the next, so "x:y" is stored as "x"; an entry without
  // a memo gets "-".
  EXPECT_EQ(ImportGlobalExclude("one@example.org:bounced;two@example.org\r\n@example.com ; ;three@example.org:x:y"), 4);
  // Keys are compared without regard to case. This import replaces the memo of the existing entry,
  // which keeps its spelling and its place, so the total stays at 6.
  EXPECT_EQ(ImportGlobalExclude("SPAM@example.org:again"), 1);

  std::vector<std::string> keys{"old"}, memos{"old"};
  EXPECT_EQ(ReadGlobalExclude(keys, memos, kExcludeAll), 6);
  EXPECT_EQ(keys, (std::vector<std::string>{"spam@example.org", "example.net", "one@example.org", "two@example.org",
                                            "@example.com", "three@example.org"}));
  EXPECT_EQ(memos, (std::vector<std::string>{"again", "whole domain", "bounced", "-", "-", "x"}));
  EXPECT_EQ(ReadGlobalExclude(keys, memos, kExcludeDomains), 2);
  EXPECT_EQ(keys, (std::vector<std::string>{"example.net", "@example.com"}));
  EXPECT_EQ(memos, (std::vector<std::string>{"whole domain", "-"}));
  EXPECT_EQ(ReadGlobalExclude(keys, memos, kExcludeAddresses), 4);
  // An unknown selection reads as all entries.
  EXPECT_EQ(ReadGlobalExclude(keys, memos, 7), 6);

  RemoveGlobalExclude("ONE@example.org");
  // Removing an empty key must leave the list alone: 6 entries less the one removed above are 5.
  RemoveGlobalExclude("");
  EXPECT_EQ(ReadGlobalExclude(keys, memos, kExcludeAll), 5);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "one@example.org"), 0);
}

TEST_F(DataFolder, GlobalFields) {
  std::vector<std::string> values{"old"}, names{"old"};
  // Values come first and names second, the reverse of ReadGlobalExclude, which takes keys first.
  // Both are vectors of strings, so the compiler does not notice a swap.
  EXPECT_EQ(ReadGlobalFields(values, names), 0);
  EXPECT_TRUE(values.empty() && names.empty());
  EXPECT_EQ(SetGlobalField("", "x"), 0);
  EXPECT_EQ(SetGlobalField("Company", "Drennick & Söhne"), 1);
  EXPECT_EQ(SetGlobalField("Signature", "Best regards"), 1);
  // Differs from the first name only in case, so it replaces the value while the name keeps its
  // first spelling.
  EXPECT_EQ(SetGlobalField("company", "Drennick GmbH"), 1);
  EXPECT_EQ(ReadGlobalFields(values, names), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"Company", "Signature"}));
  EXPECT_EQ(values, (std::vector<std::string>{"Drennick GmbH", "Best regards"}));
  RemoveGlobalField("SIGNATURE");
  EXPECT_EQ(ReadGlobalFields(values, names), 1);
  // The counter and both lists share the store index file.
  EXPECT_EQ(NextSystemNo(), 1);
  EXPECT_EQ(ReadGlobalFields(values, names), 1);
}

}  // namespace
}  // namespace torvane
