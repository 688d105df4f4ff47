// The indexes of an ini file in memory: random edits checked against a model of what each section holds, against a
// fresh read of the stored bytes (whose indexes are built anew), and against a copy given the same edits.
#include "platform/ini.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

struct StartCase {
  const char* name;
  std::string bytes;
};

// A file of many sections, so that sections are found through their index from the start.
std::string ManySections() {
  std::string bytes;
  for (int i = 0; i < 20; ++i) bytes += "[S" + std::to_string(i) + "]\r\nk1=" + std::to_string(i) + "\r\n";
  return bytes + "[A]\r\na=1\r\n[s3]\r\nk1=shadowed\r\n";
}

// k1=1 up to count, CR LF lines.
std::string NumberedKeys(int count) {
  std::string keys;
  for (int i = 1; i <= count; ++i) keys += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  return keys;
}

const std::vector<StartCase> kStarts = {
    {"empty", ""},
    {"crlf", "[ResultSummary]\r\nJobNo=1\r\n[ResultList]\r\na@x.org=1\r\n"},
    {"lf, no final line end", "[A]\na=1\nb=2"},
    {"prelude, comments, blanks",
     "orphan=1\n; comment\n\n[A]\n; note\na = \"quoted\"\n\n\n[B]\n  b=2  \nnot a key\n[A]\na=shadowed\n"},
    {"utf-8 mark", "\xEF\xBB\xBF[S]\r\nk=v\r\n"},
    {"utf-16 mark", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0", 22)},
    {"section header oddities", "[ spaced ]\r\nx=1\r\n[open\r\ny=2\r\n[]\r\nz=3\r\n"},
    {"duplicate keys in a long section",
     "[ResultList]\nk1=a\nk2=b\nk3=c\nk4=d\nk5=e\nk6=f\nk7=g\nk8=h\nk9=i\nk10=j\nk11=k\nk12=l\nk13=m\nk14=n\n"
     "K1=second\nk15=o\nk16=p\n\n"},
    {"many sections", ManySections()},
    {"long section, blank lines after its keys, a blank last line without a line end",
     "[ResultList]\r\n" + NumberedKeys(20) + "\r\n\t\r\n[A]\r\na=1\r\n\r\n "},
    {"mixed line ends, a lone CR", "[A]\na=1\r\nb=x\ry\n\r\n[ResultList]\n" + NumberedKeys(18) + "[B]\r\nb=2"},
    {"lines over 64 KiB", "[A]\r\n" + std::string(70000, ' ') + "a=" + std::string(70000, 'x') + "\r\n" +
                              std::string(70000, 'K') + "=long key\r\nb=1\r\n[ResultList]\r\n" + NumberedKeys(20)},
};

// Names drawn with random capitals from a small pool, so edits hit the same keys and sections often. Non-ASCII
// names include letters whose cases differ in their UTF-8 length (the Kelvin sign folds to "k").
const std::vector<std::string> kSections = {"ResultList", "A", "B", "x@y.org", "x@y.org*Fields", "Ärger",
                                            "spaced",     "open", "Kelvin"};
// The names checked: the pool and the numbered sections that edits add until there are many.
std::vector<std::string> CheckedSections() {
  std::vector<std::string> names = kSections;
  for (int i = 0; i < 25; ++i) names.push_back("S" + std::to_string(i));
  return names;
}
const std::vector<std::string> kCheckedSections = CheckedSections();

const std::vector<std::string> kKeys = {"a",   "b",     "RcptTo", "SentResult", "\xE2\x84\xAA" "ey", "key",
                                        "Ölf", "öLF",   "x@y.org", " pad ",     "bad=key",          "[bad",
                                        ";no", "a\nb",  ""};
const std::vector<std::optional<std::string>> kValues = {"1", "", "\"q\"", " spaced ", "line\r\nbreak", "=eq",
                                                         std::nullopt, "long value with words"};

std::string RandomCase(std::string text, std::mt19937& random) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z' && random() % 2) c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

template <class T>
const T& Pick(const std::vector<T>& pool, std::mt19937& random) {
  return pool[random() % pool.size()];
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// What each section of the pool holds, kept as a list of entries per section and matched by plain comparison.
class Model {
 public:
  explicit Model(const IniFile& ini) {
    for (const std::string& name : kCheckedSections) {
      if (ini.HasSection(name) && !Find(name)) sections_.push_back({name, ini.Section(name)});
    }
  }

  // After a Set that succeeded.
  void Set(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    key = Trim(key);
    Entries* entries = Find(section);
    if (!entries) {
      if (!value) return;
      sections_.push_back({std::string(Trim(section)), {}});
      entries = &sections_.back().second;
    }
    auto found = std::find_if(entries->begin(), entries->end(),
                              [&](const IniEntry& entry) { return EqualsIgnoreCase(entry.key, key); });
    if (!value) {
      if (found != entries->end()) entries->erase(found);
      return;
    }
    std::string stored(*value);
    std::replace_if(stored.begin(), stored.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    stored = std::string(Trim(stored));
    if (found != entries->end()) {
      found->value = stored;
    } else {
      entries->push_back({std::string(key), stored});
    }
  }

  void ClearSection(std::string_view section) {
    if (Entries* entries = Find(section)) entries->clear();
  }

  void ExpectSameAnswers(const IniFile& ini, const std::string& context) {
    for (const std::string& section : kCheckedSections) {
      Entries* entries = Find(section);
      ASSERT_EQ(ini.HasSection(section), entries != nullptr) << context << " section " << section;
      if (!entries) continue;
      ASSERT_EQ(ini.Section(section), *entries) << context << " section " << section;
      std::vector<std::string> keys;
      for (const IniEntry& entry : *entries) keys.push_back(entry.key);
      ASSERT_EQ(ini.SectionKeys(section), keys) << context << " section " << section;
      for (const IniEntry& entry : *entries) {
        std::string_view value = entry.value;
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // The first of duplicate keys answers.
        auto first = std::find_if(entries->begin(), entries->end(),
                                  [&](const IniEntry& other) { return EqualsIgnoreCase(other.key, entry.key); });
        if (&*first == &entry) {
          ASSERT_EQ(ini.Get(section, entry.key), value) << context << " " << section << "/" << entry.key;
        }
      }
      for (const std::string& key : kKeys) {
        bool present = std::any_of(entries->begin(), entries->end(),
                                   [&](const IniEntry& entry) { return EqualsIgnoreCase(entry.key, Trim(key)); });
        ASSERT_EQ(ini.Get(section, key).has_value(), present) << context << " " << section << "/" << key;
      }
    }
  }

 private:
  using Entries = std::vector<IniEntry>;
  Entries* Find(std::string_view section) {
    for (auto& [name, entries] : sections_) {
      if (EqualsIgnoreCase(name, Trim(section))) return &entries;
    }
    return nullptr;
  }
  std::vector<std::pair<std::string, Entries>> sections_;
};

// A fresh read of the stored bytes gives the same answers: the edited indexes agree with indexes built anew.
void ExpectSameAsReread(const IniFile& ini, const std::string& context) {
  IniFile reread = IniFile::FromBytes(ini.ToBytes());
  for (const std::string& section : kCheckedSections) {
    ASSERT_EQ(ini.HasSection(section), reread.HasSection(section)) << context << " " << section;
    for (const std::string& key : kKeys) {
      ASSERT_EQ(ini.Get(section, key), reread.Get(section, key)) << context << " " << section << "/" << key;
    }
    for (int k = 0; k < 60; ++k) {
      std::string key = "K" + std::to_string(k);
      ASSERT_EQ(ini.Get(section, key), reread.Get(section, key)) << context << " " << section << "/" << key;
    }
  }
}

TEST(IniIndex, RandomEditsAnswerAsTheModelAndAsAFreshRead) {
  std::mt19937 random(20261212);
  for (const StartCase& start : kStarts) {
    for (int round = 0; round < 20; ++round) {
      IniFile ini = IniFile::FromBytes(start.bytes);
      IniFile stored = ini;  // a copy, given the same edits
      ASSERT_EQ(ini.ToBytes(), start.bytes) << start.name;
      Model model(ini);
      const int edits = 1 + static_cast<int>(random() % 400);
      for (int i = 0; i < edits; ++i) {
        std::string section = RandomCase(Pick(kSections, random), random);
        std::string context = std::string(start.name) + " round " + std::to_string(round) + " edit " +
                              std::to_string(i);
        if (random() % 40 == 0) {
          ini.ClearSection(section);
          stored.ClearSection(section);
          model.ClearSection(section);
        } else if (random() % 3 == 0) {
          // Many distinct keys and sections, so that sections grow past the size where keys are indexed and shrink
          // again, and the file grows past the number of sections that are indexed.
          if (random() % 2) section = RandomCase("s" + std::to_string(random() % 25), random);
          std::string key = "k" + std::to_string(random() % 60);
          std::optional<std::string> value;
          if (random() % 4) value = std::to_string(random() % 5);
          std::optional<std::string_view> view;
          if (value) view = *value;
          ASSERT_TRUE(ini.Set(section, key, view)) << context;
          ASSERT_TRUE(stored.Set(section, key, view)) << context;
          model.Set(section, key, view);
        } else {
          std::string key = RandomCase(Pick(kKeys, random), random);
          const std::optional<std::string>& value = Pick(kValues, random);
          std::optional<std::string_view> view;
          if (value) view = *value;
          bool accepted = ini.Set(section, key, view);
          ASSERT_EQ(stored.Set(section, key, view), accepted) << context;
          if (accepted) model.Set(section, key, view);
        }
        if (i % 25 == 0) {
          model.ExpectSameAnswers(ini, context);
          ExpectSameAsReread(ini, context);
        }
        if (i % 7 == 0) {
          ASSERT_EQ(stored.ToBytes(), ini.ToBytes()) << context;
        }
      }
      model.ExpectSameAnswers(ini, start.name);
      ExpectSameAsReread(ini, start.name);
      const std::string bytes = ini.ToBytes();
      ASSERT_EQ(stored.ToBytes(), bytes) << start.name << " round " << round;
      ASSERT_EQ(IniFile::FromBytes(bytes).ToBytes(), bytes);
    }
  }
}

TEST(IniIndex, GenerationCountsOnlyRealChanges) {
  IniFile ini;
  auto before = ini.generation();
  ini.Set("A", "k", std::nullopt);  // nothing to delete
  ini.ClearSection("A");
  EXPECT_EQ(ini.generation(), before);
  EXPECT_FALSE(ini.changed());
  ini.Set("A", "k", "1");
  EXPECT_GT(ini.generation(), before);
  EXPECT_TRUE(ini.changed());
  before = ini.generation();
  ini.Set("a", "K", "1");  // same value
  EXPECT_FALSE(ini.Set("A", "", "1"));
  EXPECT_EQ(ini.generation(), before);
  ini.Set("A", "k", std::nullopt);
  EXPECT_GT(ini.generation(), before);
}

TEST(IniIndex, LargeSectionsStayInFileOrder) {
  IniFile ini;
  for (int i = 0; i < 1000; ++i) ini.Set("ResultList", "a" + std::to_string(i) + "@x.org", "1");
  ini.Set("ResultList", "A500@X.ORG", "2");  // replaces in place, keeps its spelling
  ini.Set("ResultList", "a7@x.org", std::nullopt);
  EXPECT_EQ(ini.Get("resultlist", "a500@x.org"), "2");
  EXPECT_FALSE(ini.Get("ResultList", "a7@x.org"));
  EXPECT_EQ(ini.Get("ResultList", "a999@x.org"), "1");
  std::vector<std::string> keys = ini.SectionKeys("ResultList");
  ASSERT_EQ(keys.size(), 999u);
  EXPECT_EQ(keys[0], "a0@x.org");
  EXPECT_EQ(keys[7], "a8@x.org");
  EXPECT_EQ(keys[499], "a500@x.org");
  ini.Set("ResultList", "new@x.org", "1");
  EXPECT_EQ(ini.SectionKeys("ResultList").back(), "new@x.org");
}

TEST(IniIndex, SectionsThatGrowMoveAndKeepTheirBytes) {
  // Enough sections that the room left behind by sections that grew or shrank is given back several times over.
  constexpr int kSections = 100000;
  std::vector<std::string> values(kSections);
  auto section = [](int i) { return "s" + std::to_string(i); };
  auto expected = [&] {
    std::string bytes = "[ResultSummary]\r\nSucceeded=0\r\n";
    for (int i = 0; i < kSections; ++i) {
      bytes += "[" + section(i) + "]\r\nRcptTo=r" + std::to_string(i) + "@x.org\r\nSentResult=0\r\nSentError=" +
               values[i] + "\r\n";
    }
    return bytes;
  };
  IniFile ini = IniFile::FromBytes(expected());
  std::mt19937 random(5);
  for (int pass = 0; pass < 4; ++pass) {
    for (int n = 0; n < kSections; ++n) {
      // In list order first, as a job's workers go, then anywhere.
      const int i = pass == 0 ? n : static_cast<int>(random() % kSections);
      values[i] = std::string(random() % 90, static_cast<char>('a' + random() % 26));
      ASSERT_TRUE(ini.Set(section(i), "senterror", values[i]));
    }
    ASSERT_EQ(ini.ToBytes(), expected()) << "pass " << pass;
    for (int k = 0; k < 1000; ++k) {
      const int i = static_cast<int>(random() % kSections);
      ASSERT_EQ(ini.Get(section(i), "SentError"), values[i]) << "pass " << pass << " section " << i;
      ASSERT_EQ(ini.Get(section(i), "RcptTo"), "r" + std::to_string(i) + "@x.org");
    }
  }
  IniFile copy = ini;
  ASSERT_TRUE(copy.Set("s7", "SentError", "copied"));
  EXPECT_EQ(ini.Get("s7", "SentError"), values[7]);
  EXPECT_EQ(copy.Get("s7", "SentError"), "copied");
}

TEST(IniIndex, FoldCaseAgreesWithTheNameComparison) {
  const char* names[] = {"abc", "ABC", "Äbc", "äBC", "\xE2\x84\xAA", "k", "K", "ß", "SS", "\xC3", "\xC3\x28",
                         "\xFF", "x@Y.org", "X@y.ORG", "", "İ", "i", "\xED\xA0\x80", "\xF0\x9F\x98\x80"};
  for (const char* a : names) {
    for (const char* b : names) {
      EXPECT_EQ(FoldCase(a) == FoldCase(b), EqualsIgnoreCase(a, b)) << a << " / " << b;
    }
  }
}

}  // namespace
}  // namespace platform
