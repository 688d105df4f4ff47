// The POSIX side of the program's folders: the program folder is the one /proc names, and the data folder falls back
// to the XDG data home.
#include "torvane/core/program/paths.h"

#include "tests/core/launch_test_util.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace torvane {
namespace {

namespace fs = std::filesystem;

TEST(PathsPosix, ProgramFolderIsTheExecutablesFolder) {
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(ModulePathPart(kModuleFolder), exe.parent_path().string());
  EXPECT_EQ(ModulePathPart(kModuleFileName), exe.filename().string());
}

TEST(PathsPosix, DataFolderFallsBackToTheDataHomeAndKeepsIt) {
  test::TempDir home;
  SetDataFolder("");
  {
    test::ScopedEnv data_home("XDG_DATA_HOME", home / "share");
    EXPECT_EQ(FolderPath("", kFolderData, ".ini"), home / "share/core_paths_data_home_test.ini");
    EXPECT_EQ(DataFolder(), home / "share");
    EXPECT_TRUE(fs::is_directory(home / "share")) << "the folder is created";
  }
  test::ScopedEnv data_home("XDG_DATA_HOME", home / "other");
  EXPECT_EQ(DataPath("x.job", "jobs"), home / "share/jobs/x.job");
  SetDataFolder("");
}

}  // namespace
}  // namespace torvane
