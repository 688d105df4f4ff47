#include "torvane/core/program/paths.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace torvane {
namespace {

namespace fs = std::filesystem;

const std::string kExe = fs::read_symlink("/proc/self/exe").string();

TEST(Paths, ProgramFileParts) {
  EXPECT_EQ(ModulePathPart(kModuleFolder), fs::path(kExe).parent_path().string());
  EXPECT_EQ(ModulePathPart(kModuleFileName), "core_paths_test");
  EXPECT_EQ(ModulePathPart(kModuleTitle), "core_paths_test");
  EXPECT_EQ(ModulePathPart(3), "");
  EXPECT_EQ(ModulePathPart(-1), "");
  EXPECT_EQ(FolderPath("", kFolderProgram, ""), ModulePathPart(kModuleFolder));
  EXPECT_EQ(FolderPath("", kFolderProgram, "x.txt"), ModulePathPart(kModuleFolder) + "/x.txt");
  EXPECT_EQ(ProgramPath(".ver"), ModulePathPart(kModuleFolder) + "/core_paths_test.ver");
  EXPECT_EQ(ProgramPath("English.ini", "language"), ModulePathPart(kModuleFolder) + "/language/English.ini");
  EXPECT_EQ(FolderPath("", kFolderCurrent, ""), fs::current_path().string());
  EXPECT_EQ(FolderPath("a", 99, "b"), "/a/b") << "an unknown kind has an empty base";
}

TEST(Paths, DataFolderFallsBackToTheDataHomeAndKeepsIt) {
  test::TempDir home;
  setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
  SetDataFolder("");
  EXPECT_EQ(FolderPath("", kFolderData, ".ini"), home / "share/core_paths_test.ini");
  EXPECT_EQ(DataFolder(), home / "share");
  EXPECT_TRUE(fs::is_directory(home / "share")) << "the folder is created";
  setenv("XDG_DATA_HOME", (home / "other").c_str(), 1);
  EXPECT_EQ(DataPath("x.job", "jobs"), home / "share/jobs/x.job");
  SetDataFolder("/data/");
  EXPECT_EQ(DataPath("x.job", "jobs"), "/data/jobs/x.job");
  EXPECT_EQ(DataPath("a\\b.txt", "misc/"), "/data/misc/a/b.txt");
  SetDataFolder("");
  unsetenv("XDG_DATA_HOME");
}

TEST(Paths, JoinAndSplit) {
  EXPECT_EQ(JoinPath("b.txt", "/a"), "/a/b.txt");
  EXPECT_EQ(JoinPath("b.txt", "/a/"), "/a/b.txt");
  EXPECT_EQ(JoinPath("Drennickcom/Torvane", "/home/u"), "/home/u/Drennickcom/Torvane");
  EXPECT_EQ(JoinPath("c\\d", "C:\\a\\\\b"), "C:/a/b/c/d");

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

  test::WriteFile(dir / "b.job", "");
  test::WriteFile(dir / "a.job", "");
  test::WriteFile(dir / "c.acc", "");
  list = {"kept"};
  EXPECT_EQ(ListFolder(dir / "*.job", list, kListFullPaths), 2);
  EXPECT_EQ(list, (std::vector<std::string>{dir / "a.job", dir / "b.job"}));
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
  EXPECT_EQ(info.size_text, "1234");  // the C locale groups no digits
  struct stat st {};
  ASSERT_EQ(stat((dir / "report.rpt").c_str(), &st), 0);
  EXPECT_EQ(info.write_time, st.st_mtime);
  EXPECT_EQ(info.time_text.size(), 19u);

  FileInfoRecord folder;
  ASSERT_EQ(GetFileInfo(dir.path().string(), folder), 1);
  EXPECT_EQ(folder.is_folder, 1);
  EXPECT_EQ(folder.size, 0u);
  EXPECT_EQ(folder.size_text, "");

  FileInfoRecord missing;
  EXPECT_EQ(GetFileInfo(dir / "none.txt", missing), 0);
  EXPECT_EQ(missing.path, dir / "none.txt");
  EXPECT_EQ(missing.file_name, "");
  EXPECT_EQ(GetFileInfo("", missing), 0);
}

}  // namespace
}  // namespace torvane
