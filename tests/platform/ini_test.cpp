#include "platform/ini.h"

#include "platform/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

using platform::IniEntry;
using platform::IniFile;

namespace {

// UTF-16LE bytes of a UTF-16 literal, with the byte-order mark.
std::string Utf16File(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

struct EditCase {
  const char* name;
  std::string before;
  std::string section;
  std::string key;
  std::optional<std::string> value;  // nullopt deletes
  std::string after;
};

const std::string kLong(5000, 'x');

const std::vector<EditCase> kEditCases = {
    {"replace in place, CRLF", "[A]\r\na=1\r\nb=2\r\n", "A", "a", "9", "[A]\r\na=9\r\nb=2\r\n"},
    {"replace keeps the key as written", "[Sec]\nKey = old\n", "SEC", "key", "new", "[Sec]\nKey=new\n"},
    {"replace an empty value", "[A]\r\na=\r\n", "A", "a", "1", "[A]\r\na=1\r\n"},
    {"same value leaves the line alone", "[A]\n a =1\n", "a", "A", "1", "[A]\n a =1\n"},
    {"append after the section's last line", "[A]\na=1\n\n[B]\nb=1\n", "A", "c", "3", "[A]\na=1\nc=3\n\n[B]\nb=1\n"},
    {"append to an empty section", "[A]\n[B]\n", "a", "k", "v", "[A]\nk=v\n[B]\n"},
    {"append where the last line has no line end", "[A]\r\na=1", "A", "b", "2", "[A]\r\na=1\r\nb=2\r\n"},
    {"new section at the end, no final newline", "[A]\na=1", "B", "b", "2", "[A]\na=1\n[B]\nb=2\n"},
    {"new file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
    {"delete a key", "[A]\r\na=1\r\nb=2\r\n", "A", "A", std::nullopt, "[A]\r\nb=2\r\n"},
    {"delete a missing key", "[A]\r\nb=2\r\n", "A", "a", std::nullopt, "[A]\r\nb=2\r\n"},
    {"delete in a missing section", "[A]\r\na=2\r\n", "B", "a", std::nullopt, "[A]\r\na=2\r\n"},
    {"first of duplicate sections", "[A]\na=1\n[a]\na=2\n", "A", "a", "3", "[A]\na=3\n[a]\na=2\n"},
    {"append to the first of duplicate sections", "[A]\na=1\n[a]\na=2\n", "a", "b", "4", "[A]\na=1\nb=4\n[a]\na=2\n"},
    {"first of duplicate keys deleted", "[A]\nk=1\nk=2\n", "A", "K", std::nullopt, "[A]\nk=2\n"},
    {"first of duplicate keys replaced", "[A]\nk=1\nk=2\n", "A", "k", "0", "[A]\nk=0\nk=2\n"},
    {"keys before any section are not in it", "k=0\n[A]\n", "A", "k", "1", "k=0\n[A]\nk=1\n"},
    {"comment lines are kept and never match", "[A]\n;a=1\n", "A", "a", "2", "[A]\n;a=1\na=2\n"},
    {"blanks in the section header", "[ A ]\na=1\n", "A", "b", "2", "[ A ]\na=1\nb=2\n"},
    {"line breaks in a value become blanks", "[A]\n", "A", "a", "x\r\ny=1", "[A]\na=x  y=1\n"},
    {"value written unchanged", "[A]\n", "A", "a", "  \"q\"  ", "[A]\na=  \"q\"  \n"},
    {"very long value", "[A]\r\na=1\r\n", "A", "a", kLong, "[A]\r\na=" + kLong + "\r\n"},
    {"non-ASCII names match without regard to case", "[Ärger]\nÖl=1\n", "äRGER", "öL", "€", "[Ärger]\nÖl=€\n"},
    {"UTF-8 mark kept", "\xEF\xBB\xBF[A]\na=1\n", "A", "a", "2", "\xEF\xBB\xBF[A]\na=2\n"},
    {"UTF-16LE file stays UTF-16LE", Utf16File(u"[A]\r\na=\u00FC\r\n"), "a", "b", "\u20AC",
     Utf16File(u"[A]\r\na=\u00FC\r\nb=\u20AC\r\n")},
    {"UTF-16LE supplementary character", Utf16File(u"[A]\r\n"), "A", "k", "\U0001F600",
     Utf16File(u"[A]\r\nk=\U0001F600\r\n")},
};

class IniEdit : public testing::TestWithParam<EditCase> {};

TEST_P(IniEdit, GivesTheExpectedFile) {
  const EditCase& c = GetParam();
  IniFile ini = IniFile::FromBytes(c.before);
  ASSERT_TRUE(ini.Set(c.section, c.key, c.value ? std::optional<std::string_view>(*c.value) : std::nullopt));
  EXPECT_EQ(ini.ToBytes(), c.after);
  EXPECT_EQ(ini.changed(), c.before != c.after);
  // What was written reads back (as the reader trims and unquotes it).
  if (c.value && c.value->find_first_of("\r\n\"") == std::string::npos) {
    EXPECT_EQ(IniFile::FromBytes(ini.ToBytes()).Get(c.section, c.key), std::string_view(*c.value));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IniEdit, testing::ValuesIn(kEditCases), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

struct ReadCase {
  std::string file;
  std::string section;
  std::string key;
  std::optional<std::string> value;
};

TEST(IniRead, Values) {
  const ReadCase cases[] = {
      {"[A]\r\na=1\r\n", "A", "a", "1"},
      {"[system]\nsetup=1\n", "SYSTEM", "Setup", "1"},
      {"[A]\na =  v w  \n", "A", "a", "v w"},
      {"[A]\na=\t\"x y\" \n", "A", "a", "x y"},
      {"[A]\na=\" x\"\n", "A", "a", " x"},
      {"[A]\na=\"\"\n", "A", "a", ""},
      {"[A]\na=\"x\n", "A", "a", "\"x"},
      {"[A]\na=\"x\"y\"\n", "A", "a", "x\"y"},
      {"[A]\na=\n", "A", "a", ""},
      {"[A]\na=b=c\n", "A", "a", "b=c"},
      {"[A]\na=1\n", "B", "a", std::nullopt},
      {"[A]\na=1\n", "A", "b", std::nullopt},
      {"a=1\n[A]\n", "A", "a", std::nullopt},
      {"[A]\n;a=1\n", "A", "a", std::nullopt},
      {"[A]\n;a=1\n", "A", ";a", std::nullopt},
      {"[A]\nb\n", "A", "b", std::nullopt},
      {"[A]\na=1\n[A]\na=2\nb=3\n", "A", "b", std::nullopt},
      {"[A]\na=1\na=2\n", "A", "a", "1"},
      {"[A]\n[B]\na=1\n", "A", "a", std::nullopt},
      {"[A\na=1\n", "A", "a", "1"},
      {"  [A]  \n  a=1", "A", "a", "1"},
      {"\xEF\xBB\xBF[A]\na=1\n", "A", "a", "1"},
      {Utf16File(u"[S]\r\nName=J\u00F6rg \u00C5se\r\n"), "s", "NAME", "J\u00F6rg \u00C5se"},
      {"[Größe]\nSchlüssel=Wert\n", "GRÖßE", "SCHLÜSSEL", "Wert"},
      {"[A]\nΣ=1\n", "A", "σ", "1"},
      {"[A]\na=1\n", "A", "ä", std::nullopt},
      {"[A]\n\xC3=1\n", "A", "\xC3", "1"},
  };
  for (const ReadCase& c : cases) {
    IniFile ini = IniFile::FromBytes(c.file);
    auto got = ini.Get(c.section, c.key);
    EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, c.value) << c.file << " / " << c.key;
  }
}

TEST(IniRead, SectionListsKeyLinesInOrder) {
  IniFile ini = IniFile::FromBytes("k=0\r\n[A]\r\n a = 1 \r\n;c=3\r\n=x\r\nb\r\nq=\"2\"\r\na=4\r\n[B]\r\nz=9\r\n");
  EXPECT_EQ(ini.Section("a"), (std::vector<IniEntry>{{"a", "1"}, {"q", "\"2\""}, {"a", "4"}}));
  EXPECT_TRUE(ini.Section("C").empty());
  EXPECT_TRUE(ini.HasSection("b"));
  EXPECT_FALSE(ini.HasSection("C"));
}

TEST(IniEditFile, ClearSectionKeepsHeaderAndOtherLines) {
  IniFile ini = IniFile::FromBytes("[A]\r\na=1\r\n;c\r\nb=2\r\n[B]\r\nc=3\r\n");
  ini.ClearSection("a");
  EXPECT_EQ(ini.ToBytes(), "[A]\r\n;c\r\n[B]\r\nc=3\r\n");
}

TEST(IniEditFile, NamesThatCannotBeStoredAreRefused) {
  const std::pair<std::string, std::string> bad[] = {
      {"A", "a=b"}, {"A", ""}, {"A", " "}, {"A", "a\nb"}, {"A", "[k"}, {"A", ";k"}, {"", "k"}, {"x]y", "k"}, {"x\ny", "k"},
  };
  for (const auto& [section, key] : bad) {
    IniFile ini = IniFile::FromBytes("[A]\n");
    EXPECT_FALSE(ini.Set(section, key, "v")) << section << " / " << key;
    EXPECT_EQ(ini.ToBytes(), "[A]\n");
  }
}

TEST(IniFiles, WriteCreatesReadsAndDeletes) {
  test::TempDir dir;
  std::string path = dir / "new.ini";
  EXPECT_TRUE(platform::WriteIniValue(path, "S", "k", std::nullopt));
  EXPECT_FALSE(std::filesystem::exists(path)) << "deleting from a missing file creates nothing";
  EXPECT_FALSE(platform::ReadIniValue(path, "S", "k"));
  EXPECT_TRUE(platform::WriteIniValue(path, "S", "k", "v"));
  EXPECT_TRUE(platform::WriteIniValue(path, "S", "name", "Zoë Ångström"));
  EXPECT_EQ(test::ReadFile(path), "[S]\r\nk=v\r\nname=Zoë Ångström\r\n");
  EXPECT_EQ(platform::ReadIniValue(path, "s", "NAME"), "Zoë Ångström");
  EXPECT_EQ(platform::ReadIniEntries(path, "S").size(), 2u);
  EXPECT_TRUE(platform::WriteIniValue(path, "S", "k", std::nullopt));
  EXPECT_EQ(test::ReadFile(path), "[S]\r\nname=Zoë Ångström\r\n");
  EXPECT_FALSE(platform::WriteIniValue(dir / "missing/x.ini", "S", "k", "v"));
  EXPECT_FALSE(platform::WriteIniValue(path, "S", "a=b", "v"));
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A file read in pieces of a mebibyte: a long section and a line that run across pieces come back whole and are found.
TEST(IniFiles, LargeFileLoadsAcrossItsPieces) {
  test::TempDir dir;
  const std::string path = dir / "large.ini";
  std::string bytes = "[Head]\r\nname=x\r\n[ResultList]\r\n";
  for (int i = 0; i < 150000; ++i) bytes += "rcpt" + std::to_string(i) + "@example.test=1\r\n";
  const size_t piece = size_t{1} << 20;
  // A line that starts before the second piece and ends after it.
  bytes += "long=" + std::string(piece + 10, 'v') + "\r\n";
  for (int i = 0; i < 20; ++i) bytes += "[S" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  ASSERT_GT(bytes.size(), 3 * piece);
  test::WriteFile(path, bytes);

  IniFile ini;
  platform::FileStamp stamp;
  ASSERT_TRUE(platform::LoadIniFile(path, &ini, &stamp));
  EXPECT_EQ(ini.ToBytes(), bytes);
  EXPECT_EQ(static_cast<size_t>(stamp.size), bytes.size());
  EXPECT_EQ(ini.Get("Head", "name"), "x");
  EXPECT_EQ(ini.Get("resultlist", "rcpt0@example.test"), "1");
  EXPECT_EQ(ini.Get("ResultList", "rcpt149999@example.test"), "1");
  EXPECT_EQ(ini.Get("ResultList", "long")->size(), piece + 10);
  EXPECT_EQ(ini.Get("S19", "k"), "19");
  EXPECT_FALSE(platform::LoadIniFile(dir / "missing.ini", &ini));
}

TEST(IniFiles, ThreadsWritingOneFileLoseNoUpdate) {
  test::TempDir dir;
  std::string path = dir / "shared.ini";
  constexpr int kThreads = 8, kWrites = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i <= kWrites; ++i) {
        platform::WriteIniValue(path, "S" + std::to_string(t % 2), "key" + std::to_string(t), std::to_string(i));
        // A reader never sees a partly written file: this thread's last value is there.
        auto seen = platform::ReadIniValue(path, "S" + std::to_string(t % 2), "key" + std::to_string(t));
        if (seen != std::to_string(i)) ADD_FAILURE() << "thread " << t << " read " << seen.value_or("(none)");
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(platform::ReadIniValue(path, "S" + std::to_string(t % 2), "key" + std::to_string(t)),
              std::to_string(kWrites));
  }
}

}  // namespace
