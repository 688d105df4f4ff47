// The language chosen from the POSIX locale variables (LC_ALL, LC_MESSAGES, LANG). The test program has a folder of
// its own, so the language files it writes beside itself are its own.
#include "torvane/core/program/localisation.h"

#include "platform/system_language.h"
#include "tests/support/environment.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace torvane {
namespace {

class Localisation : public testing::Test {
 protected:
  void SetUp() override {
    SetDataFolder(data_.path().string());
    std::filesystem::create_directories(LanguageFolder());
    ForgetCurrentLanguage();
  }
  void TearDown() override {
    std::filesystem::remove_all(LanguageFolder());
    ForgetCurrentLanguage();
    SetDataFolder("");
  }
  static std::string LanguageFolder() { return ProgramPath("language"); }
  static void WriteLanguage(std::string_view name, std::string_view content) {
    test::WriteFile(ProgramPath(std::string(name) + ".ini", "language"), content);
  }

  test::TempDir data_;
  test::ScopedEnv lc_all_{"LC_ALL", "C"};  // the system language: none, unless a test says otherwise
};

TEST(LanguageChoice, MessagesLocaleComesFromTheFirstVariableSet) {
  test::ScopedEnv all("LC_ALL", "");
  test::ScopedEnv messages("LC_MESSAGES", "ja_JP.UTF-8");
  test::ScopedEnv lang("LANG", "ru_RU.UTF-8");
  EXPECT_EQ(platform::SystemLanguageId(), 0x0411u);
  {
    test::ScopedEnv all_set("LC_ALL", "sv_SE.UTF-8");
    EXPECT_EQ(platform::SystemLanguageId(), 0x041Du);
  }
  test::ScopedEnv no_messages("LC_MESSAGES", std::nullopt);
  EXPECT_EQ(platform::SystemLanguageId(), 0x0419u);
}

TEST_F(Localisation, SystemLanguageChoosesTheFileOnlyWhenItExists) {
  const std::pair<const char*, const char*> cases[] = {
      {"fr_FR.UTF-8", "French"}, {"nl_NL.UTF-8", "Dutch"}, {"zh_TW.UTF-8", "Big5"},
      {"zh_CN.UTF-8", "ChienseGB"}, {"de_DE.UTF-8", "Gernam"},
  };
  for (const auto& [locale, name] : cases) {
    test::ScopedEnv all("LC_ALL", locale);
    ForgetCurrentLanguage();
    EXPECT_EQ(CurrentLanguage(), "English") << locale << ": no file yet";
    WriteLanguage(name, "");
    ForgetCurrentLanguage();
    EXPECT_EQ(CurrentLanguage(), name) << locale;
  }
}

}  // namespace
}  // namespace torvane
