// The test program has a folder of its own, so the language files it writes beside itself are its own. (The
// system language from the POSIX locale variables: localisation_posix_test.cpp.)
#include "torvane/core/program/localisation.h"

#include "platform/clock.h"
#include "platform/system_language.h"
#include "platform/utf16.h"
#include "tests/core/localisation_fixture.h"
#include "tests/support/environment.h"
#include "tests/support/native_path.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/program/product.h"
#include "torvane/core/program/settings.h"
#include "torvane/core/store/ini_access.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace torvane {
namespace {

// The year as (%Year%) should show it, in local time. tm_year counts from 1900, so 126 gives
// "2026".
std::string ThisYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  platform::LocalTime(now, &local);
  return std::to_string(local.tm_year + 1900);
}

using Localisation = test::LocalisationTest;

// The encoding, a modifier after the at sign and the case of the letters make no difference. For
// Chinese the territory decides, and zh alone gives the same id as zh_CN. Zero means no language:
// the C and POSIX locales, an empty name or an unknown one.
TEST(LanguageChoice, LocaleNamesGiveLanguageIds) {
  const std::pair<const char*, unsigned> cases[] = {
      {"fr_FR.UTF-8", 0x040C}, {"de_DE@euro", 0x0407}, {"nl", 0x0413},        {"pt_BR.UTF-8", 0x0416},
      {"EN_us", 0x0409},       {"zh_TW.Big5", 0x0404}, {"zh_CN.GB2312", 0x0804}, {"zh_HK.UTF-8", 0x0C04},
      {"zh", 0x0804},          {"C", 0},               {"C.UTF-8", 0},          {"POSIX", 0},
      {"", 0},                 {"xx_YY", 0},
  };
  for (const auto& [locale, id] : cases) EXPECT_EQ(platform::LanguageIdForLocale(locale), id) << locale;
}

// 0x040C and 0x0C0C differ in region yet both give French, while Chinese splits by region into
// Big5 and ChienseGB. An id without a file name of its own, such as 0x040A, gives English. The
// result serves as a file name, so its spelling has to match the file's, Gernam included.
TEST(LanguageChoice, LanguageIdsNameLanguageFiles) {
  const std::pair<unsigned, const char*> cases[] = {
      {0x040C, "French"},     {0x0C0C, "French"},   {0x0413, "Dutch"},  {0x0404, "Big5"},    {0x0804, "ChienseGB"},
      {0x0C04, "ChienseGB"},  {0x0407, "Gernam"},   {0x0401, "Arabic"}, {0x0408, "Greek"},   {0x0410, "Italian"},
      {0x0411, "Japanese"},   {0x0412, "Korean"},   {0x0416, "Portuguese"}, {0x0419, "Russian"}, {0x041D, "Swedish"},
      {0x041E, "Thai"},       {0x041F, "Turkish"},  {0x042A, "Vietnamese"}, {0x0409, "English"}, {0x040A, "English"},
      {0, "English"},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(LanguageNameForId(id), name) << std::hex << id;
}

TEST_F(Localisation, SettingsNameTheLanguage) {
  WriteLanguage("Dutch", "");
  WriteLanguage("French", "");
  // Both files exist and the system asks for French, so Dutch can only come from the stored
  // setting, which goes first.
  test::ScopedEnv all("LC_ALL", "fr_FR.UTF-8");
  WriteLanguageSetting("Dutch");
  EXPECT_EQ(CurrentLanguage(), "Dutch");

  // The first CurrentLanguage call fixed the choice. Writing the setting alone leaves it;
  // SetLanguage changes it and stores the new name.
  WriteLanguageSetting("French");
  EXPECT_EQ(CurrentLanguage(), "Dutch") << "kept until the language is set again";
  EXPECT_EQ(SetLanguage("Dutch", "French"), "French");
  EXPECT_EQ(ReadIniString("", "System", "Language"), "French");

  // French.ini is in the folder, so the relative path and the pattern would both lead to an
  // existing file. They still give English, as an unknown or empty name does.
  for (const char* name : {"Klingon", "../language/French", "Fren*", ""}) {
    EXPECT_EQ(SetLanguage("French", name), "English") << name;
  }
  EXPECT_EQ(SetLanguage("", ""), "English") << "nothing to store";
}

TEST_F(Localisation, LanguageFilePathFallsBackToEnglish) {
  WriteLanguage("French", "");
  WriteLanguageSetting("French");
  std::string folder = ModulePathPart(kModuleFolder) + test::NativePath("/language/");
  EXPECT_EQ(LanguageFilePath("French"), folder + "French.ini");
  // An empty name stands for the current language, French by the setting.
  EXPECT_EQ(LanguageFilePath(""), folder + "French.ini");
  EXPECT_EQ(LanguageFilePath("Thai"), folder + "English.ini");
  EXPECT_FALSE(std::filesystem::exists(folder + "English.ini")) << "named even when missing";
}

TEST_F(Localisation, EscapesRoundTrip) {
  // The input has two backslashes before the last n. They are no escape for one backslash: the
  // first stays, the second forms a line feed with the n. An unknown pair such as \x stays too.
  EXPECT_EQ(UnescapeLangText("a\\tb\\r\\nc\\\\n\\x"), "a\tb\r\nc\\\n\\x");
  EXPECT_EQ(EscapeLangText("a\tb\r\nc"), "a\\tb\\r\\nc");
  EXPECT_EQ(UnescapeLangText(EscapeLangText("x\t\r\n\ty")), "x\t\r\n\ty");
}

TEST_F(Localisation, LangStringLooksUpTranslatesAndExpands) {
  // Software and Company come from the product file, Version from the program's index file; both
  // are there before the first lookup.
  test::WriteFile(ProductFilePath(), "[Software]\r\nSoftware=Mailer\r\nCompany=Acme\r\n");
  test::WriteFile(ProgramIndexFilePath(), "[System]\r\nVersion=2.5\r\n");
  // Keys hold \n as two characters, just as callers pass it. The quotes keep the blanks around
  // "padded", and the second section repeats &Open to show that a lookup stays in its own section.
  WriteLanguage("French",
                "[TorvaneMenu]\r\n"
                "&Open=&Ouvrir\r\n"
                "Line\\nTwo=Ligne\\nDeux\r\n"
                "Tab=A\\tB\\r\\nC\r\n"
                "About=A propos de (%Software%) (%Version%), (%Company%) (%Year%)\r\n"
                "Quoted=\"  padded  \"\r\n"
                "[DlgAbout]\r\n&Open=wrong section\r\n");
  WriteLanguageSetting("French");
  std::string long_text(3000, 'x');
  const std::pair<std::string, std::string> cases[] = {
      {"&Open", "&Ouvrir"},
      {"Line\\nTwo", "Ligne\nDeux"},
      {"Tab", "A\tB\r\nC"},
      {"About", "A propos de Mailer 2.5, Acme " + ThisYear()},
      {"Quoted", "  padded  "},
      {"&open", "&Ouvrir"},                               // keys match without regard to case
      {"Not there\\n(%Software%)", "Not there\nMailer"},   // the English text, unescaped and expanded
      {"(%Path%)", ModulePathPart(kModuleFolder)},
  };
  for (const auto& [english, shown] : cases) EXPECT_EQ(LangString(english, "TorvaneMenu"), shown) << english;
  EXPECT_EQ(LangString("Open", "NoSuchSection"), "Open");
  EXPECT_EQ(LangString(long_text, "TorvaneMenu").size(), long_text.size()) << "never cut";
}

TEST_F(Localisation, MissingFilesLeaveTheEnglishText) {
  WriteLanguageSetting("French");  // no French.ini, no English.ini
  EXPECT_EQ(LangString("Send\\tnow", "TorvaneMenu"), "Send\tnow");
  // English.ini appears only after a lookup that found no file, and the next lookup reads it: a
  // missing file is not remembered.
  WriteLanguage("English", "[TorvaneMenu]\r\nSend\\tnow=Send\\tnow!\r\n");
  EXPECT_EQ(LangString("Send\\tnow", "TorvaneMenu"), "Send\tnow!") << "English.ini is the fallback file";
}

TEST_F(Localisation, ReadsUtf16LanguageFiles) {
  // Utf8ToUtf16Le converts the text alone, so the FF FE mark that tells the encoding is put in
  // front here.
  WriteLanguage("Russian", "\xFF\xFE" + platform::Utf8ToUtf16Le("[TorvaneMenu]\r\n&File=&Файл\r\nLine\\n=Строка\\n\r\n"));
  WriteLanguageSetting("Russian");
  EXPECT_EQ(LangString("&File", "TorvaneMenu"), "&Файл");
  EXPECT_EQ(LangString("Line\\n", "TorvaneMenu"), "Строка\n");
  // The way back takes the text with a real line feed and returns the key in its stored form, with
  // backslash and n.
  EXPECT_EQ(LangKeyForText("Строка\n", "TorvaneMenu", "Russian"), "Line\\n");
}

TEST_F(Localisation, TextsShownInAnotherLanguageAreTranslatedBack) {
  WriteLanguage("French", "[TorvaneMenu]\r\n&Open=&Ouvrir\r\nTwo\\nLines=Deux\\nLignes\r\n");
  WriteLanguage("Gernam", "[TorvaneMenu]\r\n&Open=Ö&ffnen\r\nTwo\\nLines=Zwei\\nZeilen\r\nSave=Speichern\r\n");
  WriteLanguageSetting("Gernam");
  EXPECT_EQ(LangKeyForText("&Ouvrir", "TorvaneMenu", "French"), "&Open");
  EXPECT_EQ(LangKeyForText("&ouvrir", "TorvaneMenu", "French"), "") << "values match with regard to case";
  EXPECT_EQ(LangKeyForText("&Ouvrir", "Other", "French"), "");
  // Each text is sought among the French values to get its key, and that key is then looked up in
  // Gernam. Save has a Gernam value, but no French value leads to its key.
  const std::pair<const char*, const char*> cases[] = {
      {"&Ouvrir", "Ö&ffnen"},
      {"Deux\nLignes", "Zwei\nZeilen"},
      {"Save", "Save"},  // French lacked it, so it is still English: it stays so
      {"Unknown", "Unknown"},
  };
  for (const auto& [shown, now] : cases) EXPECT_EQ(TranslateText(shown, "TorvaneMenu", "French"), now) << shown;
}

}  // namespace
}  // namespace torvane
