/*
 * Checks which program ShellOpenUrl starts for a text, which arguments that program gets and which
 * code comes back. Scripts in a temporary bin folder stand in for the opener, the settings query
 * and the browsers, and recorders write each argument on its own line for the test to compare.
 * xdg-open is tried first; a browser from BROWSER or the desktop's default takes over when it is
 * missing or fails.
 */
#include "platform/shell_open.h"

#include "tests/core/launch_test_util.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace platform {
namespace {

// Every test runs with a PATH of one temporary folder, so only the stand-ins placed there can be found.
class ShellOpen : public testing::Test {
 protected:
  std::string Bin() const { return dir_ / "bin"; }
  std::string Record() const { return dir_ / "record"; }
  void SetUp() override { std::filesystem::create_directory(Bin()); }

  // Must stay ahead of the variables below: members are built in declaration order, and their
  // initialisers read dir_.
  test::TempDir dir_;
  test::ScopedEnv path_{"PATH", dir_ / "bin"};
  test::ScopedEnv browser_{"BROWSER", std::nullopt};
  test::ScopedEnv data_home_{"XDG_DATA_HOME", dir_ / "share"};
  test::ScopedEnv data_dirs_{"XDG_DATA_DIRS", dir_ / "none"};
};

TEST_F(ShellOpen, EmptyTextRunsNothing) {
  test::WriteRecorder(Bin(), "xdg-open", Record());
  test::WriteRecorder(Bin(), "browser", Record());
  test::ScopedEnv browser("BROWSER", "browser");
  EXPECT_EQ(ShellOpenUrl("", 0), kShellOpenEmpty);
  EXPECT_EQ(ShellOpenUrl({}, 1), 36);
  EXPECT_FALSE(std::filesystem::exists(Record()));
}

TEST_F(ShellOpen, HandsTheTextToXdgOpenAsOneArgument) {
  test::WriteRecorder(Bin(), "xdg-open", Record());
  const std::pair<const char*, const char*> cases[] = {
      {"http://www.example.com/help.htm", "http://www.example.com/help.htm\n"},
      {"http://h/?a=1;touch x&b=$(id) `id` 'q' \"d\"", "http://h/?a=1;touch x&b=$(id) `id` 'q' \"d\"\n"},
      {"/tmp/a file.htm", "/tmp/a file.htm\n"},
      {"-n", "./-n\n"},  // never read as an option
  };
  for (const auto& [target, recorded] : cases) {
    // Without this, a call that started nothing could pass on the record of the case before.
    std::filesystem::remove(Record());
    EXPECT_EQ(ShellOpenUrl(target, 0), kShellOpenDone) << target;
    EXPECT_EQ(test::ReadFile(Record()), recorded) << target;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x")) << "no shell saw the address";
}

TEST_F(ShellOpen, FailingOpenerFallsBackToTheBrowserVariable) {
  test::WriteRecorder(Bin(), "xdg-open", dir_ / "opener-record", 4);
  test::WriteRecorder(Bin(), "browser", Record());
  test::ScopedEnv browser("BROWSER", ":browser --new-window \"%s\":other");
  EXPECT_EQ(ShellOpenUrl("http://h/p;q", 0), kShellOpenStarted);
  // Started, unlike done, does not promise that the browser has finished, so the record is waited
  // for.
  EXPECT_EQ(test::AwaitRecord(Record()), "--new-window\nhttp://h/p;q\n");
  EXPECT_EQ(test::ReadFile(dir_ / "opener-record"), "http://h/p;q\n") << "the opener was tried first";
}

TEST_F(ShellOpen, MissingOpenerFallsBackToTheDesktopsDefaultBrowser) {
  test::WriteScript(Bin() + "/xdg-settings",
                    "[ \"$1 $2\" = 'get default-web-browser' ] && echo fake-browser.desktop\n");
  test::WriteRecorder(Bin(), "fake browser", Record());
  std::filesystem::create_directories(dir_ / "share/applications");
  // The first Exec is a decoy outside the [Desktop Entry] group. In the real one the quotes keep
  // "fake browser" one word, 50%% becomes 50%, %U becomes the address, and --later after it is not
  // passed on.
  test::WriteFile(dir_ / "share/applications/fake-browser.desktop",
                  "[Desktop Action New]\nExec=wrong %u\n"
                  "[Desktop Entry]\nName=Fake\nExec = \"fake browser\" --profile 50%% -x %U --later\n");
  EXPECT_EQ(ShellOpenUrl("http://h/index.htm", 1), kShellOpenStarted);
  EXPECT_EQ(test::AwaitRecord(Record()), "--profile\n50%\n-x\nhttp://h/index.htm\n");
}

TEST_F(ShellOpen, AnswersWhenNothingCanOpenTheText) {
  EXPECT_EQ(ShellOpenUrl("http://h/", 0), kShellNotFound) << "no opener, no browser";

  test::WriteScript(Bin() + "/xdg-open", "exit 3\n");
  EXPECT_EQ(ShellOpenUrl("http://h/", 0), kShellNoAssociation) << "opener fails, no browser";

  // The failing xdg-open is still in place, so only the BROWSER entry turns kShellNoAssociation
  // into kShellNotFound.
  test::ScopedEnv browser("BROWSER", "no-such-browser %s");
  EXPECT_EQ(ShellOpenUrl("http://h/", 0), kShellNotFound) << "the browser command does not exist";
}

}  // namespace
}  // namespace platform
