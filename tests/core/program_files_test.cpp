// The files the build puts beside the program: present, and holding what the program reads from them.
#include "torvane/core/store/ini_access.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace torvane {
namespace {

// TORVANE_PROGRAM_DIR is supplied by the build, so these tests read the files as placed for the
// program and fail when the copying step is left out.
std::string Shipped(std::string_view name) { return std::string(TORVANE_PROGRAM_DIR) + "/" + std::string(name); }

TEST(ProgramFiles, ProductFile) {
  std::string file = Shipped("torvane.ver");
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(ReadIniString("", "Software", "Software", file), "Torvane");
  EXPECT_EQ(ReadIniString("", "Software", "DataFolder", file), "Drennickcom/Torvane");
  // These values may change freely as long as they are not empty.
  for (const char* key : {"Website", "QuickStart", "Help", "support", "mailto"}) {
    EXPECT_NE(ReadIniString("", "Software", key, file), "") << key;
  }
  EXPECT_EQ(ReadIniString("", "Initialize", "AccountName", file), "Preset-Test");
  // The default of -1 tells a missing key from a stored 0, which is the value wanted.
  EXPECT_EQ(ReadIniInt("Initialize", "RcptlistCnt", -1, file), 0);
}

TEST(ProgramFiles, ProgramIndexFile) {
  std::string file = Shipped("torvane.dbi");
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(ReadIniString("", "System", "Version", file), "1.1");
  EXPECT_EQ(ReadIniString("", "System", "Release", file), "2009/03/01");
  const char* toolbar[] = {
      "Composing", "Sending", "Paused", "Finished", "Job", "Send", "Pause", "Preview", "Resend", "Accounts",
      "Recipients", "Inbox", "Exclude", "Delete", "Hide", "Quit", "Help", "QuickStart", "Report", "Exit", "Clear",
      "Copy", "Cut", "Paste", "Attach", "Save", "Close", "HtmlView", "TextView", "Bold", "Italic", "Underline",
      "BackGround", "Left", "Center", "Right", "Orderlist", "Unorderlist", "Outdent", "Indent", "Line", "Picture",
      "Hyperlink", "Pastehtml",
  };
  // Each of these keys needs a text in the Toolbar section, and the message names the one that
  // lacks it.
  for (const char* key : toolbar) EXPECT_NE(ReadIniString("", "Toolbar", key, file), "") << key;
  std::vector<std::string> charsets;
  ReadIniSection(&charsets, file, "Charset", nullptr);
  // Stops here on an empty section, because front() on an empty vector is undefined.
  ASSERT_FALSE(charsets.empty());
  EXPECT_EQ(charsets.front(), "utf-8");
}

TEST(ProgramFiles, LanguageFileAndTemplates) {
  std::string english = Shipped("language/English.ini");
  int credits = ReadIniInt("DlgAbout", "CreditCnt", 0, english);
  // Without this check a missing file would pass, as zero credit lines would equal a count of
  // zero.
  EXPECT_GT(credits, 0);
  std::vector<std::string> keys;
  ReadIniSection(&keys, english, "DlgAbout", nullptr);
  int credit_lines = 0;
  // CreditCnt begins with Credit too and is left out of its own count: with CreditCnt=3 the
  // section must hold three other such keys. Adding a credit line therefore means raising the
  // number as well.
  for (const std::string& key : keys) credit_lines += key.starts_with("Credit") && key != "CreditCnt";
  EXPECT_EQ(credit_lines, credits) << "CreditCnt counts the credit lines";
  EXPECT_NE(test::ReadFile(Shipped("resource/blank.htm")).find("charset=[%Charset%]"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(Shipped("resource/blank.txt")));
}

}  // namespace
}  // namespace torvane
