/*
 * Checks how the program names its own files and folders, how it joins paths and takes them apart,
 * and how it finds files on disk. Expected paths are written with forward slashes and put into the
 * platform's form by NativePath, while the inputs mix both kinds of slash. The data folder is one
 * setting for the whole process, so the test that changes it sets it back to empty at its end.
 * Tests that need real files make them in a TempDir of their own.
 */
#include "torvane/core/program/paths.h"

#include "platform/file_io.h"
#include "platform/locale.h"
#include "tests/support/native_path.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace torvane {
namespace {

namespace fs = std::filesystem;
using test::NativePath;

// The program's own file: its name is the test's (with ".exe" on Windows), in the folder ModulePathPart names.
TEST(Paths, ProgramFileParts) {
  const std::string folder = ModulePathPart(kModuleFolder);
  const std::string name = ModulePathPart(kModuleFileName);
  EXPECT_EQ(ModulePathPart(kModuleTitle), "core_paths_test");
  EXPECT_TRUE(name == "core_paths_test" || name == "core_paths_test.exe") << name;
  platform::FileInfo info;
  // The folder comes without a separator at its end, so one is put in between. PathInfo returns 0
  // when it finds the path.
  EXPECT_EQ(platform::PathInfo(folder + platform::PathSeparator() + name, &info), 0) << folder << " " << name;
  // A number that names no part, above or below the known ones, gives an empty text.
  EXPECT_EQ(ModulePathPart(3), "");
  EXPECT_EQ(ModulePathPart(-1), "");
  EXPECT_EQ(FolderPath("", kFolderProgram, ""), folder);
  EXPECT_EQ(FolderPath("", kFolderProgram, "x.txt"), folder + NativePath("/x.txt"));
  // A name that starts with a dot is only an extension, and the program's title goes in front of
  // it; x.txt above is used as given.
  EXPECT_EQ(ProgramPath(".ver"), folder + NativePath("/core_paths_test.ver"));
  EXPECT_EQ(ProgramPath("English.ini", "language"), folder + NativePath("/language/English.ini"));
  EXPECT_EQ(FolderPath("", kFolderCurrent, ""), fs::current_path().string());
  EXPECT_EQ(FolderPath("a", 99, "b"), NativePath("/a/b")) << "an unknown kind has an empty base";
}

TEST(Paths, DataPathsUseTheSetDataFolder) {
  // The slash at the end must not be doubled in the results. A backslash inside a name counts as a
  // separator too.
  SetDataFolder("/data/");
  EXPECT_EQ(DataPath("x.job", "jobs"), NativePath("/data/jobs/x.job"));
  EXPECT_EQ(DataPath("a\\b.txt", "misc/"), NativePath("/data/misc/a/b.txt"));
  EXPECT_EQ(DataPath(".ini"), NativePath("/data/core_paths_test.ini"));
  SetDataFolder("");
}

TEST(Paths, JoinAndSplit) {
  // The name comes first and the folder second. Repeated separators become one, as the last of
  // these joins shows.
  EXPECT_EQ(JoinPath("b.txt", "/a"), NativePath("/a/b.txt"));
  EXPECT_EQ(JoinPath("b.txt", "/a/"), NativePath("/a/b.txt"));
  EXPECT_EQ(JoinPath("Drennickcom/Torvane", "/home/u"), NativePath("/home/u/Drennickcom/Torvane"));
  EXPECT_EQ(JoinPath("c\\d", "C:\\a\\\\b"), NativePath("C:/a/b/c/d"));

  // A path without a separator has no file name part, though its extension is still found. Only a
  // dot after the last separator counts, and of several the last: Job.backup.job gives job,
  // /a.d/file gives nothing.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      // path, FileNamePart, FileExtensionPart
      {"/a/b/c.txt", "c.txt", "txt"},
      {"C:\\Mail\\Job.backup.job", "Job.backup.job", "job"},
      {"c.txt", "", "txt"},
      {"/a.d/file", "file", ""},
      {"C:\\a.d\\file", "file", ""},
      {"/a/b/", "", ""},
      {"/a/b.", "b.", ""},
      {"", "", ""},
      {"mixed/a\\b.htm", "b.htm", "htm"},
  };
  for (const auto& [path, name, extension] : cases) {
    EXPECT_EQ(FileNamePart(path), name) << path;
    EXPECT_EQ(FileExtensionPart(path), extension) << path;
  }
}

TEST(Paths, FileExistsFindsFilesFoldersAndPatterns) {
  test::TempDir dir;
  test::WriteFile(dir / "0000000001.job", "x");
  fs::create_directory(dir / "jobs");
  EXPECT_TRUE(FileExists(dir / "0000000001.job"));
  EXPECT_TRUE(FileExists(dir / "jobs"));
  // Patterns match without regard to case, also where the platform's own file names differ by it;
  // a question mark stands for one character.
  EXPECT_TRUE(FileExists(dir / "*.job"));
  EXPECT_TRUE(FileExists(dir / "*.JOB"));
  EXPECT_TRUE(FileExists(dir / "000000000?.job"));
  EXPECT_FALSE(FileExists(dir / "*.acc"));
  EXPECT_FALSE(FileExists(dir / "0000000002.job"));
  EXPECT_FALSE(FileExists(""));
}

TEST(Paths, ListFolder) {
  test::TempDir dir;
  std::vector<std::string> list{"kept"};
  fs::create_directory(dir / "empty");
  EXPECT_EQ(ListFolder(dir / "*.job", list, kListNames), 0);
  EXPECT_EQ(list, std::vector<std::string>{"kept"}) << "nothing found: the list stays";
  EXPECT_EQ(ListFolder(dir / "empty", list, kListNames), 0);
  EXPECT_TRUE(list.empty()) << "an empty folder still holds . and ..: the list is cleared";

  // Written out of order, so that the lists below show the names come back sorted.
  test::WriteFile(dir / "b.job", "");
  test::WriteFile(dir / "a.job", "");
  test::WriteFile(dir / "c.acc", "");
  list = {"kept"};
  EXPECT_EQ(ListFolder(dir / "*.job", list, kListFullPaths), 2);
  EXPECT_EQ(list, (std::vector<std::string>{dir / "a.job", dir / "b.job"}));
  // A path without a pattern lists what the folder holds, subfolders included but not . and ..
  // themselves. The pattern *.* further down also takes names without a dot, such as empty.
  EXPECT_EQ(ListFolder(dir.path().string(), list, kListNames), 4);
  EXPECT_EQ(list, (std::vector<std::string>{"a.job", "b.job", "c.acc", "empty"}));
  EXPECT_EQ(ListFolder(dir / "*.*", list, kListTitles), 4);
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c", "empty"}));
  std::string windows_style = dir.path().string() + "\\*.acc";
  EXPECT_EQ(ListFolder(windows_style, list, kListFullPaths), 1);
  EXPECT_EQ(list, std::vector<std::string>{dir / "c.acc"});
}

TEST(Paths, GetFileInfo) {
  test::TempDir dir;
  test::WriteFile(dir / "report.rpt", std::string(1234, 'x'));
  FileInfoRecord info;
  ASSERT_EQ(GetFileInfo(dir / "report.rpt", info), 1);
  EXPECT_EQ(info.path, dir / "report.rpt");
  EXPECT_EQ(info.size, 1234u);
  EXPECT_EQ(info.is_folder, 0);
  EXPECT_EQ(info.file_name, "report.rpt");
  EXPECT_EQ(info.extension, "rpt");
  EXPECT_EQ(info.folder, dir.path().string());
  // As the user's settings group digits: none in the C locale, by three in a Windows prefix's English.
  const platform::NumberFormat format = platform::UserNumberFormat();
  EXPECT_EQ(info.size_text, platform::GroupDigits("1234", format.thousands_separator, format.grouping));
  platform::FileInfo file;
  ASSERT_EQ(platform::PathInfo(dir / "report.rpt", &file), 0);
  // The platform gives nanoseconds and the record holds whole seconds, so the fraction is cut off.
  EXPECT_EQ(info.write_time, file.write_time_ns / 1'000'000'000);
  EXPECT_EQ(info.time_text.size(), 19u);

  FileInfoRecord folder;
  ASSERT_EQ(GetFileInfo(dir.path().string(), folder), 1);
  EXPECT_EQ(folder.is_folder, 1);
  EXPECT_EQ(folder.size, 0u);
  // A folder's size text is empty rather than "0", although its size is 0.
  EXPECT_EQ(folder.size_text, "");

  FileInfoRecord missing;
  EXPECT_EQ(GetFileInfo(dir / "none.txt", missing), 0);
  // The path is filled in even when nothing is found, while the file name stays empty; the return
  // value tells the two outcomes apart.
  EXPECT_EQ(missing.path, dir / "none.txt");
  EXPECT_EQ(missing.file_name, "");
  EXPECT_EQ(GetFileInfo("", missing), 0);
}

}  // namespace
}  // namespace torvane
