// The smaller system seams, on whichever implementation the build picked: natively the POSIX one, as a Windows
// program under Wine the Win32 one.
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/locale.h"
#include "platform/memory_file.h"
#include "platform/memory_pages.h"
#include "platform/program.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(SystemSeamsTest, ProgramFileIsThisTest) {
  const std::string path = platform::ProgramFilePath();
  EXPECT_NE(path.find("system_seams_test"), std::string::npos) << path;
  platform::FileInfo info;
  ASSERT_EQ(platform::PathInfo(path, &info), 0) << path;
  EXPECT_FALSE(info.is_folder);
  const std::string folder = platform::ProgramFolder();
  EXPECT_EQ(path.substr(0, folder.size()), folder);
  ASSERT_EQ(platform::PathInfo(folder, &info), 0) << folder;
  EXPECT_TRUE(info.is_folder);
}

TEST(SystemSeamsTest, MissingLibraryLoadsAsNull) {
  void* library = platform::OpenLibrary(platform::LibraryFileName("TorvaneNoSuchLibrary"));
  EXPECT_EQ(library, nullptr);
  EXPECT_EQ(platform::LibrarySymbol(library, "Anything"), nullptr);
}

TEST(SystemSeamsTest, MemoryFileOpensByItsPathWhileItLives) {
  std::string path;
  {
    const platform::MemoryFile file;
    ASSERT_TRUE(file.ok());
    path = file.path();
    platform::File writer, reader;
    ASSERT_EQ(writer.Open(path, platform::kOpenWrite | platform::kOpenTruncate), 0) << path;
    ASSERT_EQ(writer.WriteAll("body text"), 0);
    writer.Close();
    ASSERT_EQ(reader.Open(path, platform::kOpenRead), 0);
    char buffer[32] = {};
    ASSERT_EQ(reader.Read(buffer, sizeof buffer), 9);
    EXPECT_STREQ(buffer, "body text");
  }
  EXPECT_FALSE(platform::PathExists(path)) << "left behind: " << path;
  EXPECT_FALSE(platform::MemoryFile(false).ok());
}

TEST(SystemSeamsTest, MemoryPagesAreWritable) {
  platform::MemoryPages pages(std::size_t{4} << 20);
  ASSERT_NE(pages.data(), nullptr);
  std::memset(pages.data(), 0x5A, pages.size());
  EXPECT_EQ(pages.data()[pages.size() - 1], 0x5A);
}

TEST(SystemSeamsTest, UserLocaleAnswers) {
  const platform::NumberFormat format = platform::UserNumberFormat();
  EXPECT_FALSE(format.decimal_separator.empty());
  EXPECT_GE(format.grouping, 0);
  const int order = platform::UserDateOrder();
  EXPECT_TRUE(order >= 0 && order <= 2) << order;
  EXPECT_NE(platform::SystemCodePage(), 0u);
  const std::string data = platform::UserFolderPath(platform::UserFolder::kDataHome, true);
  platform::FileInfo info;
  ASSERT_EQ(platform::PathInfo(data, &info), 0) << data;
  EXPECT_TRUE(info.is_folder);
}

TEST(SystemSeamsTest, CaseFoldingBeyondAscii) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"GRÜSSE", "grüsse", true}, {"ÆØÅ", "æøå", true}, {"ΣΟΦΙΑ", "σοφια", true},
      {"Straße", "strasse", false}, {"Ä", "A", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " " << c.b;
    EXPECT_EQ(platform::FoldCase(c.a) == platform::FoldCase(c.b), c.equal) << c.a << " " << c.b;
  }
}

}  // namespace
