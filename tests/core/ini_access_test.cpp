/*
 * Checks ini files read and written in three ways: by single calls, by IniReader and by IniWriter,
 * which gathers writes until Commit. The tests put a file into a temporary folder, raw or through
 * the writers, then compare its exact bytes or the values read back. The fixture makes that folder
 * the data folder, so the settings file, which an empty file name stands for, lies there too. Many
 * look-ups spell a section or key in another letter case than the file does, because names must
 * match regardless of case.
 */
#include "torvane/core/store/ini_access.h"

#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/program/settings.h"

#include <gtest/gtest.h>

#include <climits>

namespace torvane {
namespace {

// The folder member is built before SetUp and destroyed after TearDown, so the data folder setting
// is emptied while the directory it names still exists.
class IniAccess : public testing::Test {
 protected:
  void SetUp() override { SetDataFolder(dir_.path().string()); }
  void TearDown() override { SetDataFolder(""); }
  std::string File(std::string_view name) { return dir_ / name; }
  test::TempDir dir_;
};

TEST_F(IniAccess, EmptyFileNameMeansTheSettingsFile) {
  EXPECT_EQ(SettingsFilePath(), dir_ / (ModulePathPart(kModuleTitle) + ".ini"));
  EXPECT_NE(WriteIniString("SYSTEM", "Language", "Deutsch", ""), 0);
  // Written as System, the key must join the [SYSTEM] section already there. The first spelling
  // stays in the file and no second header appears.
  EXPECT_NE(WriteIniInt("System", "Setup", 1), 0);
  EXPECT_EQ(test::ReadFile(SettingsFilePath()), "[SYSTEM]\r\nLanguage=Deutsch\r\nSetup=1\r\n");
  EXPECT_EQ(ReadIniString("", "system", "language"), "Deutsch");
  EXPECT_EQ(ReadIniInt("SYSTEM", "SETUP", 0, ""), 1);
}

TEST_F(IniAccess, ReadIniIntParsesTheValuesStart) {
  // Only the digits at the start count, after blanks and quotes around the value are dropped:
  // 12abc gives 12. A plus sign is not accepted, so +3 gives 0, and numbers out of range stop at
  // INT_MAX or INT_MIN. Text without a number gives 0, not the default; -99 may come back only for
  // an empty or missing value.
  const std::pair<const char*, int> cases[] = {
      {"-2", -2}, {"abc", 0}, {"12abc", 12}, {"0", 0}, {" 42 ", 42}, {"\"7\"", 7}, {"+3", 0}, {"--1", 0},
      {"2147483647", INT_MAX}, {"99999999999999999999", INT_MAX}, {"-2147483648", INT_MIN}, {"-99999999999", INT_MIN},
      {"", -99},  // an empty value reads as missing
  };
  std::string file = File("r.rpt");
  for (const auto& [text, expected] : cases) {
    WriteIniString("Report", "Value", text, file);
    EXPECT_EQ(ReadIniInt("Report", "Value", -99, file), expected) << text;
  }
  EXPECT_EQ(ReadIniInt("Report", "Missing", -99, file), -99);
  EXPECT_EQ(ReadIniInt("Other", "Value", -99, file), -99);
  EXPECT_EQ(ReadIniInt("Report", "Value", 5, File("none.rpt")), 5);
}

TEST_F(IniAccess, ReadIniStringReadsTheWholeValue) {
  std::string file = File("s.ini");
  WriteIniString("S", "ascii", std::string(2000, 'a'), file);
  EXPECT_EQ(ReadIniString("", "S", "ascii", file), std::string(2000, 'a'));
  std::string umlauts;
  // Each ü takes two bytes in UTF-8, so the value is 2200 bytes long. A limit counted in bytes, or
  // a cut inside a character, would show in the comparison.
  for (int i = 0; i < 1100; ++i) umlauts += "ü";
  WriteIniString("S", "utf8", umlauts, file);
  EXPECT_EQ(ReadIniString("", "S", "utf8", file), umlauts);
  IniReader reader(file);
  EXPECT_EQ(reader.String("s", "UTF8", ""), umlauts);
  EXPECT_EQ(ReadIniString("fallback", "S", "missing", file), "fallback");
  EXPECT_EQ(ReadIniString("fallback", "S", "missing", File("none.ini")), "fallback");
}

TEST_F(IniAccess, NonAsciiNamesAndValuesRoundTrip) {
  std::string file = File("0000000001.acc");
  EXPECT_NE(WriteIniString("Konto", "Name", "Jörg Müller <jörg@bücher.example>", file), 0);
  EXPECT_NE(WriteIniString("Felder", "Straße", "Hauptstraße 5", file), 0);
  EXPECT_EQ(ReadIniString("", "KONTO", "NAME", file), "Jörg Müller <jörg@bücher.example>");
  EXPECT_EQ(ReadIniString("", "felder", "STRASSE", file), "") << "no full case folding: ß is not SS";
  EXPECT_EQ(ReadIniString("", "felder", "STRAßE", file), "Hauptstraße 5");
}

TEST_F(IniAccess, ReadIniSectionDropsLinesWithoutKey) {
  std::string file = File("sec.ini");
  test::WriteFile(file, "[S]\r\na = 1\r\n=x\r\nb\r\nc= 2\r\n[T]\r\nd=3\r\n");
  // The old entries must disappear: both lists are replaced, not appended to.
  std::vector<std::string> keys{"old"}, values{"old"};
  // Two pairs are left of four lines, since =x has no key and b has no equals sign. The blanks
  // around a = 1 are trimmed.
  EXPECT_EQ(ReadIniSection(&keys, file, "s", &values), 2);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(values, (std::vector<std::string>{"1", "2"}));
  // Either list may be null when the caller does not want it; the count is still returned.
  EXPECT_EQ(ReadIniSection(nullptr, file, "T", &values), 1);
  EXPECT_EQ(values, std::vector<std::string>{"3"});
  EXPECT_EQ(ReadIniSection(&keys, file, "U", nullptr), 0);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(ReadIniSection(&keys, File("none.ini"), "S", nullptr), 0);
}

TEST_F(IniAccess, ClearIniSectionKeepsTheHeader) {
  std::string file = File("c.ini");
  // A stands twice in the section, and both lines must go, while the A below [Other] stays.
  test::WriteFile(file, "[GlobalFields]\r\nA=1\r\nB=2\r\nA=3\r\n[Other]\r\nA=4\r\n");
  ClearIniSection("globalfields", file);
  EXPECT_EQ(test::ReadFile(file), "[GlobalFields]\r\n[Other]\r\nA=4\r\n");
  ClearIniSection("Missing", file);
  EXPECT_EQ(test::ReadFile(file), "[GlobalFields]\r\n[Other]\r\nA=4\r\n");
}

TEST_F(IniAccess, WriteIniStringNullDeletes) {
  std::string file = File("d.ini");
  WriteIniString("S", "a", "1", file);
  WriteIniString("S", "b", "2", file);
  // The deletion finds a by the name A and counts as a successful write.
  EXPECT_NE(WriteIniString("S", "A", nullptr, file), 0);
  EXPECT_EQ(test::ReadFile(file), "[S]\r\nb=2\r\n");
  EXPECT_EQ(WriteIniInt("S", "k", 1, dir_ / "missing/d.ini"), 0) << "a failed write returns 0";
}

TEST_F(IniAccess, EverySettingWithItsReadersDefault) {
  struct Case {
    IntSetting setting;
    int expected_default;
  };
  const Case cases[] = {
      {kSettingSetup, 0},        {kSettingAutoRun, 0},          {kSettingAutoMinimize, 0},
      {kSettingNoWizard, 0},     {kSettingTipsOfTheDayTaskPane, 1}, {kSettingTipsOfTheDay, 1},
      {kSettingPop3Interval, 5}, {kSettingDataPreviewMax, 50},
  };
  // The defaults can be seen only while the settings file has no entries, so this loop has to run
  // before the writes below.
  for (const Case& c : cases) EXPECT_EQ(ReadSetting(c.setting), c.expected_default) << c.setting.key;
  EXPECT_EQ(ReadLanguageSetting("English"), "English");
  // 7 is the default of none of the cases, so reading it back proves that the value was stored.
  for (const Case& c : cases) EXPECT_NE(WriteSetting(c.setting, 7), 0);
  EXPECT_NE(WriteLanguageSetting("Français"), 0);
  for (const Case& c : cases) EXPECT_EQ(ReadSetting(c.setting), 7) << c.setting.key;
  EXPECT_EQ(ReadLanguageSetting("English"), "Français");
  // One section however it is spelt, and nothing but that section in the file.
  EXPECT_EQ(ReadIniInt("System", "popinterval", 0), 0);
  EXPECT_EQ(ReadIniInt("System", "pop3interval", 0), 7);
  std::vector<std::string> keys;
  EXPECT_EQ(ReadIniSection(&keys, "", "system", nullptr), 8);
  // The search starts at 1 to pass over the bracket of the first header; a further one would mean
  // a second section.
  EXPECT_EQ(test::ReadFile(SettingsFilePath()).find("[", 1), std::string::npos);
}

}  // namespace
}  // namespace torvane

namespace torvane {
namespace {

TEST_F(IniAccess, WriterStoresWhatSingleWritesStore) {
  const std::string before = "[Account]\r\nKeep=1\r\nAccountNo=3\r\n[Other]\r\nx=1\r\n";
  std::string one_by_one = File("a.acc"), batched = File("b.acc");
  test::WriteFile(one_by_one, before);
  test::WriteFile(batched, before);

  WriteIniInt("Account", "AccountNo", 12, one_by_one);
  WriteIniString("account", "AccountName", "Jörg", one_by_one);
  WriteIniString("Account", "Keep", nullptr, one_by_one);
  ClearIniSection("Other", one_by_one);
  WriteIniString("New", "k", "v", one_by_one);
  // A key with an equals sign could not be read back as written, so it is refused.
  EXPECT_EQ(WriteIniString("New", "bad=key", "v", one_by_one), 0);

  IniWriter writer(batched);
  writer.Int("Account", "AccountNo", 12);
  writer.String("account", "AccountName", "Jörg");
  writer.String("Account", "Keep", std::nullopt);
  writer.ClearSection("Other");
  writer.String("New", "k", "v");
  writer.String("New", "bad=key", "v");
  // The refused key makes the result 0 but does not hold back the other writes: the file must
  // still equal the one written call by call.
  EXPECT_EQ(writer.Commit(), 0) << "one write could not be made";
  EXPECT_EQ(test::ReadFile(batched), test::ReadFile(one_by_one));

  IniWriter settings("");
  settings.Int("SYSTEM", "Setup", 1);
  EXPECT_EQ(settings.Commit(), 1);
  EXPECT_EQ(ReadIniInt("System", "Setup", 0), 1);
}

TEST_F(IniAccess, ReaderAnswersAsSingleReads) {
  // The keys cover a number, plain text, an empty value, a quoted one and a long one; the loop
  // adds a missing key. Both routes get the same default, so they must also agree on when it
  // applies.
  std::string file = File("r.rpt");
  test::WriteFile(file, "[Report]\r\nSent=12\r\nFailed=abc\r\nEmpty=\r\nName=\"Ann B\"\r\nLong=" + std::string(1500, 'z') +
                            "\r\n[Log]\r\na=1\r\nb=2\r\n");
  IniReader reader(file);
  EXPECT_TRUE(reader.exists());
  for (const char* key : {"Sent", "failed", "EMPTY", "Name", "Long", "Missing"}) {
    EXPECT_EQ(reader.Int("report", key, -99), ReadIniInt("report", key, -99, file)) << key;
    EXPECT_EQ(reader.String("REPORT", key, "dflt"), ReadIniString("dflt", "REPORT", key, file)) << key;
  }
  std::vector<std::string> keys, values, single_keys, single_values;
  EXPECT_EQ(reader.Section(&keys, "log", &values), ReadIniSection(&single_keys, file, "log", &single_values));
  EXPECT_EQ(keys, single_keys);
  EXPECT_EQ(values, single_values);

  IniReader missing(File("none.rpt"));
  EXPECT_FALSE(missing.exists());
  EXPECT_EQ(missing.Int("Report", "Sent", -99), -99);
  EXPECT_EQ(missing.String("Report", "Name", "x"), "x");
}

}  // namespace
}  // namespace torvane
