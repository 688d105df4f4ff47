// Several files saved together: all replaced, or none, and nothing left beside them.
#include "tests/gui/support/gtest_winelib.h"

#include "platform/file_io.h"
#include "tests/gui/support/test_files.h"
#include "torvane/compose/file_set_save.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using torvane::compose::FileSetSave;

class FileSetSaveTest : public testing::Test {
 protected:
  std::string Read(const std::string& name) const {
    std::string bytes;
    return gui_test::ReadFileBytes(folder / name, &bytes) ? bytes : "(missing)";
  }
  // The names in the folder, "." and ".." left out: a temporary file left behind shows here.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const std::string& name : platform::FolderNames(folder.path())) {
      if (name != "." && name != "..") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  gui_test::TempFolder folder{"file-set-save"};
};

TEST_F(FileSetSaveTest, CommitReplacesEveryStagedFileAndOnlyThen) {
  ASSERT_TRUE(gui_test::WriteFile(folder / "a.txt", "old a"));
  FileSetSave save;
  ASSERT_TRUE(save.Stage(folder / "a.txt", "new a"));
  ASSERT_TRUE(save.Stage(folder / "b.txt", "new b"));
  EXPECT_EQ(Read("a.txt"), "old a") << "nothing replaced before the commit";
  EXPECT_EQ(Read("b.txt"), "(missing)");
  ASSERT_TRUE(save.Commit());
  EXPECT_EQ(Read("a.txt"), "new a");
  EXPECT_EQ(Read("b.txt"), "new b");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(FileSetSaveTest, AContentThatCannotBeWrittenFailsTheStageAndTheSaveGivenUpChangesNothing) {
  ASSERT_TRUE(gui_test::WriteFile(folder / "a.txt", "old a"));
  {
    FileSetSave save;
    ASSERT_TRUE(save.Stage(folder / "a.txt", "new a"));
    EXPECT_FALSE(save.Stage(folder / "no-such-folder/b.txt", "new b"));
  }
  EXPECT_EQ(Read("a.txt"), "old a");
  EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
}

// A replace that fails after another one succeeded: the first file gets its old content back.
TEST_F(FileSetSaveTest, AReplaceThatFailsMidwayPutsBackTheFilesReplacedBeforeIt) {
  ASSERT_TRUE(gui_test::WriteFile(folder / "a.txt", "old a"));
  ASSERT_TRUE(gui_test::WriteFile(folder / "b.txt", "old b"));
  FileSetSave save;
  ASSERT_TRUE(save.Stage(folder / "a.txt", "new a"));
  ASSERT_TRUE(save.Stage(folder / "b.txt", "new b"));
  // A folder that is not empty takes b's place: no file can be renamed over it.
  ASSERT_TRUE(gui_test::MakeUndeletable(folder / "b.txt"));
  EXPECT_FALSE(save.Commit());
  EXPECT_EQ(Read("a.txt"), "old a");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// A kept file that another writer changed meanwhile (the job's file) goes back as it was; one that was missing and
// was made goes again.
TEST_F(FileSetSaveTest, PutBackRestoresKeptFilesOthersWrote) {
  ASSERT_TRUE(gui_test::WriteFile(folder / "job.ini", "old settings"));
  FileSetSave save;
  save.Keep(folder / "job.ini");
  save.Keep(folder / "made.ini");
  ASSERT_TRUE(save.Stage(folder / "body.txt", "new body"));
  ASSERT_TRUE(gui_test::WriteFile(folder / "job.ini", "half of the new settings"));
  ASSERT_TRUE(gui_test::WriteFile(folder / "made.ini", "made meanwhile"));
  save.PutBack();
  EXPECT_EQ(Read("job.ini"), "old settings");
  EXPECT_EQ(Read("body.txt"), "(missing)");
  EXPECT_EQ(Names(), std::vector<std::string>{"job.ini"});
}

}  // namespace
