// The language chosen from the POSIX locale variables (LC_ALL, LC_MESSAGES, LANG). The test program has a folder of
// its own, so the language files it writes beside itself are its own.
#include "torvane/core/program/localisation.h"

#include "platform/system_language.h"
#include "tests/core/localisation_fixture.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

using Localisation = test::LocalisationTest;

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
