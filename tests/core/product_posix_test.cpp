// What the product asks of a POSIX desktop: its pages opened through xdg-open, and starting with the session through
// an XDG autostart entry. The test program has a folder of its own for the product file it writes beside itself.
#include "torvane/core/program/product.h"

#include "tests/core/launch_test_util.h"
#include "tests/core/product_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace torvane {
namespace {

using Product = test::ProductTest;

TEST_F(Product, OpenProductPageOpensTheAddress) {
  test::TempDir dir;
  // PATH holds only this folder, so the recorder written below is the xdg-open that gets found. It
  // notes the address it is called with.
  test::ScopedEnv path("PATH", dir.path().string());
  std::string record = dir / "record";
  test::WriteRecorder(dir.path().string(), "xdg-open", record);

  OpenProductPage("Help");
  EXPECT_FALSE(std::filesystem::exists(record)) << "no web site: nothing opened";

  WriteProduct("[Software]\r\nWebsite=www.acme.test\r\nHelp=help.htm\r\n");
  OpenProductPage("help");
  EXPECT_EQ(test::ReadFile(record), "http://www.acme.test/help.htm\n");

  // A product file's text that is no web address reaches no opener.
  for (const char* website : {"www.acme.test/x y", "www.acme.test/`touch pwned`", "www.acme.test/a\"b"}) {
    // The record of the last opened page has to go first, or it would look as if this address had
    // been opened.
    std::filesystem::remove(record);
    WriteProduct(std::string("[Software]\r\nWebsite=") + website + "\r\n");
    OpenProductPage("Help");
    EXPECT_FALSE(std::filesystem::exists(record)) << website;
  }
}

class AutoRun : public testing::Test {
 protected:
  std::string Entry() const { return dir_ / "config/autostart/Velnor.desktop"; }
  test::TempDir dir_;
  // Declared after dir_ because it uses its path; it is also undone first, before the folder is
  // removed.
  test::ScopedEnv config_{"XDG_CONFIG_HOME", dir_ / "config"};
};

TEST_F(AutoRun, EntryIsWrittenReadBackAndRemoved) {
  EXPECT_EQ(AutoRunCommand(), std::nullopt);
  // Quotes, a percent sign, backslashes, a tab and a line break each need care in the entry, yet
  // every command must read back exactly.
  const std::string commands[] = {
      "/opt/torvane/torvane -minimized",
      "\"/opt/my programs/torvane\" --progress=50% \"C:\\\\Program Files\\\\torvane.exe\"",
      "wine torvane.exe\tfirst\nsecond",
  };
  for (const std::string& command : commands) {
    EXPECT_EQ(SetAutoRun(command), 1) << command;
    EXPECT_EQ(AutoRunCommand(), command);
  }
  // The file holds the last command only, as each call replaces the entry. Its tab and line break
  // are written as \t and \n, which keeps Exec on one line.
  std::string entry = test::ReadFile(Entry());
  EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nExec=wine torvane.exe\\tfirst\\nsecond\n"), std::string::npos) << entry;

  EXPECT_EQ(SetAutoRun(std::nullopt), 1);
  EXPECT_FALSE(std::filesystem::exists(Entry()));
  EXPECT_EQ(SetAutoRun(std::nullopt), 0) << "nothing to delete";
  EXPECT_EQ(AutoRunCommand(), std::nullopt);
}

// A percent sign starts a field code in Exec and a backslash starts an escape, so both are
// doubled: 100% \x becomes 100%% \\x.
TEST_F(AutoRun, PercentSignsAndBackslashesAreEscapedForTheSession) {
  ASSERT_EQ(SetAutoRun("run 100% \\x"), 1);
  EXPECT_NE(test::ReadFile(Entry()).find("\nExec=run 100%% \\\\x\n"), std::string::npos);
}

TEST_F(AutoRun, WithoutConfigHomeTheEntryGoesBelowHome) {
  // Hides the fixture's setting for this test, which leaves HOME as the only base.
  test::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  test::ScopedEnv home("HOME", dir_ / "home");
  ASSERT_EQ(SetAutoRun("torvane"), 1);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "home/.config/autostart/Velnor.desktop"));
  EXPECT_EQ(SetAutoRun(std::nullopt), 1);
}

TEST_F(AutoRun, FailsWhenTheFolderCannotBeMade) {
  test::WriteFile(dir_ / "file", "x");
  // The config path is a plain file, so no folder can be made below it and there is no entry to
  // remove.
  test::ScopedEnv config("XDG_CONFIG_HOME", dir_ / "file");
  EXPECT_EQ(SetAutoRun("torvane"), 0);
  EXPECT_EQ(SetAutoRun(std::nullopt), 0);
}

}  // namespace
}  // namespace torvane
