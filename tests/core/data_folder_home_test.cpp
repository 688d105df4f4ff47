// The data folder below the user's data home: XDG_DATA_HOME on Linux (Linux only; on Windows it is the user's
// application data folder).
#include "torvane/core/store/data_folder.h"

#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace torvane {
namespace {

namespace fs = std::filesystem;

TEST(PrepareDataFolder, CreatesTheFolderBelowTheDataHome) {
  test::TempDir home;
  setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
  EXPECT_EQ(PrepareDataFolder(kDefaultDataFolder), 1);
  EXPECT_EQ(torvane::DataFolder(), home / "share/Drennickcom/Torvane");
  EXPECT_TRUE(fs::is_directory(home / "share/Drennickcom/Torvane"));
  EXPECT_EQ(PrepareDataFolder("Windows\\Style\\"), 1);
  EXPECT_EQ(torvane::DataFolder(), home / "share/Windows/Style");
  EXPECT_EQ(PrepareDataSubFolders(), 1);
  for (const char* sub : {"jobs", "logs", "mail", "misc"}) EXPECT_TRUE(fs::is_directory(home / "share/Windows/Style/" + sub));

  test::WriteFile(home / "share/file", "");
  EXPECT_EQ(PrepareDataFolder("file/sub"), 0) << "a file stands in the way";
  EXPECT_EQ(torvane::DataFolder(), home / "share/Windows/Style") << "the data folder is kept";
  unsetenv("XDG_DATA_HOME");
  SetDataFolder("");
}

}  // namespace
}  // namespace torvane
