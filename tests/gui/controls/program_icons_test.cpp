// The program's icons by their key in the index file: found beside the program or where the file names them whole,
// at the size asked for.
#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/test_files.h"

#include "torvane/controls/program_icons.h"
#include "torvane/core/program/paths.h"

#include <cstdio>
#include <string>

namespace {

// The icon's width and height in pixels, 0 for none.
int IconSize(HICON icon) {
  ICONINFO info{};
  // GetIconInfo fails for a handle that is no icon, which counts as size 0 like a null handle.
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  BITMAP colour{};
  // A black-and-white icon has no colour bitmap, so its mask is measured instead. GetIconInfo
  // hands out copies of both bitmaps, which the caller must delete.
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(colour), &colour);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return colour.bmWidth;
}

class ProgramIcons : public testing::Test {
 protected:
  void SetUp() override {
    std::string icon;
    ASSERT_TRUE(gui_test::ReadFileBytes(torvane::ProgramPath("icons/job.ico"), &icon));
    // The copy has a space in its name, so the keys naming it whole also show that a path is not
    // cut at a space.
    ASSERT_TRUE(gui_test::WriteFile(folder / "job copy.ico", icon));
    // The host's root is drive Z: in every prefix.
    std::string windows_form = "Z:" + (folder / "job copy.ico");
    // Wine accepts the host's path behind Z: once the slashes are turned, so both whole forms name
    // the same copy.
    for (char& ch : windows_form) ch = ch == '/' ? '\\' : ch;
    // The failing keys differ in kind: Missing names a file that does not exist, NotAnIcon one
    // that exists but holds this text, and Empty has no value. NotListed, used below, has no line
    // at all.
    const std::string index = "[Toolbar]\r\n"
                              "Beside=icons/job.ico\r\n"
                              "HostWhole=" + (folder / "job copy.ico") + "\r\n"
                              "WindowsWhole=" + windows_form + "\r\n"
                              "Missing=icons/no such icon.ico\r\n"
                              "NotAnIcon=" + torvane::ProgramPath(".dbi") + "\r\n"
                              "Empty=\r\n";
    ASSERT_TRUE(gui_test::WriteFile(torvane::ProgramPath(".dbi"), index));
  }
  // The index lies beside the program and not in the temporary folder, so it has to be removed
  // separately or it would outlast the test.
  void TearDown() override { std::remove(torvane::ProgramPath(".dbi").c_str()); }

  gui_test::TempFolder folder{"program_icons"};
};

struct IconCase {
  const char* key;
  int size;
  int expected_size;  // 0: no icon
};

TEST_F(ProgramIcons, TheKeysIconComesAtTheSizeAskedFor) {
  const IconCase cases[] = {
      {"Beside", 16, 16},      {"Beside", 24, 24},       {"Beside", 32, 32},    {"HostWhole", 24, 24},
      {"WindowsWhole", 16, 16}, {"Missing", 16, 0},      {"NotAnIcon", 16, 0},  {"Empty", 16, 0},
      {"NotListed", 16, 0},
  };
  for (const IconCase& c : cases) {
    HICON icon = torvane::LoadProgramIcon(c.key, c.size);
    EXPECT_EQ(IconSize(icon), c.expected_size) << c.key << " at " << c.size;
    // The icon belongs to the caller, who destroys it after measuring.
    if (icon) DestroyIcon(icon);
  }
}

TEST_F(ProgramIcons, TheFileOfAKeyIsBesideTheProgramUnlessNamedWhole) {
  EXPECT_EQ(torvane::ProgramIconFile("Beside"), torvane::ProgramPath("icons/job.ico"));
  EXPECT_EQ(torvane::ProgramIconFile("HostWhole"), folder / "job copy.ico");
  // An empty value gives an empty name, not the program's folder, so it reads the same as a key
  // that is not listed.
  EXPECT_EQ(torvane::ProgramIconFile("Empty"), "");
  EXPECT_EQ(torvane::ProgramIconFile("NotListed"), "");
}

}  // namespace
