// The indexed report ini must read, edit and store exactly as platform::IniFile does: the same random edits on both
// give the same bytes and the same answers.
#include "torvane/core/report_ini.h"

#include "platform/ini.h"
#include "platform/text_case.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace torvane::detail {
namespace {

// Runs ReportIni beside platform::IniFile, which serves as the reference. Both begin with the same
// bytes from kStarts and take the same edits, drawn from the name and value pools. What each edit
// returns, the readings and the stored bytes are then compared. The remaining tests look at when
// the generation moves, at whether folded names are equal just when the name comparison says so,
// and at file order in a section of a thousand keys.
struct StartCase {
  const char* name;
  std::string bytes;
};

// The UTF-16 text gives its length because a plain literal would end at its first zero byte: 2
// bytes of mark and ten characters of 2 bytes make 22.
const std::vector<StartCase> kStarts = {
    {"empty", ""},
    {"crlf", "[ResultSummary]\r\nJobNo=1\r\n[ResultList]\r\na@x.org=1\r\n"},
    {"lf, no final line end", "[A]\na=1\nb=2"},
    {"prelude, comments, blanks",
     "orphan=1\n; comment\n\n[A]\n; note\na = \"quoted\"\n\n\n[B]\n  b=2  \nnot a key\n[A]\na=shadowed\n"},
    {"utf-8 mark", "\xEF\xBB\xBF[S]\r\nk=v\r\n"},
    {"utf-16 mark", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0", 22)},
    {"section header oddities", "[ spaced ]\r\nx=1\r\n[open\r\ny=2\r\n[]\r\nz=3\r\n"},
};

// Names drawn with random capitals from a small pool, so edits hit the same keys and sections often. Non-ASCII
// names include letters whose cases differ in their UTF-8 length (the Kelvin sign folds to "k").
const std::vector<std::string> kSections = {"ResultList", "A", "B", "x@y.org", "x@y.org*Fields", "Ärger",
                                            "spaced",     "open", "Kelvin"};
// The Kelvin sign's literal is closed before "ey": a hex escape takes every hex digit after it and
// would swallow the e.
const std::vector<std::string> kKeys = {"a",   "b",     "RcptTo", "SentResult", "\xE2\x84\xAA" "ey", "key",
                                        "Ölf", "öLF",   "x@y.org", " pad ",     "bad=key",          "[bad",
                                        ";no", "a\nb",  ""};
const std::vector<std::optional<std::string>> kValues = {"1", "", "\"q\"", " spaced ", "line\r\nbreak", "=eq",
                                                         std::nullopt, "long value with words"};

// Only the letters a to z are changed, so the bytes of a non-ASCII letter stay whole.
std::string RandomCase(std::string text, std::mt19937& random) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z' && random() % 2) c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The pool must not be empty, as the remainder would divide by zero. The reference points into the
// pool and lasts as long as it does.
template <class T>
const T& Pick(const std::vector<T>& pool, std::mt19937& random) {
  return pool[random() % pool.size()];
}

// A failed ASSERT leaves only this helper, so the calling test goes on with its next edit.
void ExpectSameAnswers(const platform::IniFile& expected, const ReportIni& actual, const std::string& context) {
  for (const std::string& section : kSections) {
    ASSERT_EQ(expected.HasSection(section), actual.HasSection(section)) << context << " section " << section;
    // The numbered keys k0 to k59 are not in kKeys; comparing the whole section is what covers
    // them.
    ASSERT_EQ(expected.Section(section), actual.Section(section)) << context << " section " << section;
    for (const std::string& key : kKeys) {
      ASSERT_EQ(expected.Get(section, key), actual.Get(section, key)) << context << " " << section << "/" << key;
    }
  }
}

TEST(ReportIni, RandomEditsMatchTheIniFile) {
  // The seed is fixed and the draws are plain remainders, so the round and edit named in a failure
  // come up again on the next run.
  std::mt19937 random(20261212);
  for (const StartCase& start : kStarts) {
    for (int round = 0; round < 20; ++round) {
      platform::IniFile expected = platform::IniFile::FromBytes(start.bytes);
      ReportIni actual = ReportIni::FromBytes(start.bytes);
      ASSERT_EQ(expected.ToBytes(), actual.ToBytes()) << start.name;
      const int edits = 1 + static_cast<int>(random() % 400);
      for (int i = 0; i < edits; ++i) {
        std::string section = RandomCase(Pick(kSections, random), random);
        std::string context = std::string(start.name) + " round " + std::to_string(round) + " edit " +
                              std::to_string(i);
        if (random() % 40 == 0) {
          expected.ClearSection(section);
          actual.ClearSection(section);
        } else if (random() % 3 == 0) {
          // Many distinct keys, so that sections grow past the size where keys are indexed.
          std::string key = "k" + std::to_string(random() % 60);
          std::string value = std::to_string(random() % 5);
          ASSERT_EQ(expected.Set(section, key, value), actual.Set(section, key, value)) << context;
        } else {
          std::string key = RandomCase(Pick(kKeys, random), random);
          const std::optional<std::string>& value = Pick(kValues, random);
          // An empty view stands for a deletion. Otherwise it points into kValues, which outlives
          // the call.
          std::optional<std::string_view> view;
          if (value) view = *value;
          ASSERT_EQ(expected.Set(section, key, view), actual.Set(section, key, view)) << context;
        }
        if (i % 25 == 0) ExpectSameAnswers(expected, actual, context);
        // Stored now and then in between, so that bytes kept from an earlier store must follow every change.
        if (i % 7 == 0) {
          ASSERT_EQ(expected.ToBytes(), actual.ToBytes()) << context;
        }
      }
      ExpectSameAnswers(expected, actual, start.name);
      ASSERT_EQ(expected.ToBytes(), actual.ToBytes()) << start.name << " round " << round;
      // And the result reads back the same.
      ASSERT_EQ(ReportIni::FromBytes(actual.ToBytes()).ToBytes(), actual.ToBytes());
    }
  }
}

TEST(ReportIni, GenerationCountsOnlyRealChanges) {
  ReportIni ini;
  auto before = ini.generation();
  ini.Set("A", "k", std::nullopt);  // nothing to delete
  ini.ClearSection("A");
  EXPECT_EQ(ini.generation(), before);
  ini.Set("A", "k", "1");
  EXPECT_GT(ini.generation(), before);
  before = ini.generation();
  // Neither the other spelling of the names nor setting the value already there may count as a
  // change; the refused empty key after it may not either.
  ini.Set("a", "K", "1");  // same value
  EXPECT_FALSE(ini.Set("A", "", "1"));
  EXPECT_EQ(ini.generation(), before);
  ini.Set("A", "k", std::nullopt);
  EXPECT_GT(ini.generation(), before);
}

TEST(ReportIni, FoldNameAgreesWithTheNameComparison) {
  const char* names[] = {"abc", "ABC", "Äbc", "äBC", "\xE2\x84\xAA", "k", "K", "ß", "SS", "\xC3", "\xC3\x28",
                         "\xFF", "x@Y.org", "X@y.ORG", "", "İ", "i", "\xED\xA0\x80", "\xF0\x9F\x98\x80"};
  // Each name meets every other in both orders, and itself. Broken UTF-8 is among them, since
  // folding must not make two names equal that the comparison keeps apart.
  for (const char* a : names) {
    for (const char* b : names) {
      EXPECT_EQ(FoldName(a) == FoldName(b), platform::EqualsIgnoreCase(a, b)) << a << " / " << b;
    }
  }
}

TEST(ReportIni, LargeSectionsStayInFileOrder) {
  ReportIni ini;
  for (int i = 0; i < 1000; ++i) ini.Set("ResultList", "a" + std::to_string(i) + "@x.org", "1");
  ini.Set("ResultList", "A500@X.ORG", "2");  // replaces in place, keeps its spelling
  ini.Set("ResultList", "a7@x.org", std::nullopt);
  EXPECT_EQ(ini.Get("resultlist", "a500@x.org"), "2");
  EXPECT_FALSE(ini.Get("ResultList", "a7@x.org"));
  EXPECT_EQ(ini.Get("ResultList", "a999@x.org"), "1");
  // With a7 gone, later keys move up one place: a8 is at 7 and a500 at 499, under its first
  // spelling although it was set as A500. A new key goes to the end and not into the gap.
  std::vector<std::string> keys = ini.SectionKeys("ResultList");
  ASSERT_EQ(keys.size(), 999u);
  EXPECT_EQ(keys[0], "a0@x.org");
  EXPECT_EQ(keys[7], "a8@x.org");
  EXPECT_EQ(keys[499], "a500@x.org");
  ini.Set("ResultList", "new@x.org", "1");
  EXPECT_EQ(ini.SectionKeys("ResultList").back(), "new@x.org");
}

}  // namespace
}  // namespace torvane::detail
