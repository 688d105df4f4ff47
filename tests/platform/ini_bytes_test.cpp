// The bytes of an edited file against a model that holds the file as a plain list of lines: after every edit the stored
// file is exactly the model's, whatever surrounds the edited line (a long section, blank lines after the last key, no
// final line end, mixed line ends, lines longer than 64 KiB, byte-order marks).
#include "platform/ini.h"

#include "platform/utf16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

// Strips spaces and tabs only. A CR is kept, so a line holding just a lone CR doesn't count as
// blank, and a name or key can end in one.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The four-iterator form of std::equal makes texts of different length unequal instead of reading
// past the shorter one. The bytes are taken as unsigned char because std::tolower is undefined for
// negative values, which the bytes of UTF-8 names may be where char is signed.
bool SameAscii(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The file as lines with their line ends, edited the way an ini file is edited: a key replaced where it stands and
// written as key=value, a new key after the section's last line that is not blank, a new section at the end.
class LineModel {
 public:
  // Cuts the text so that joining every text and line end again gives the input: "a\r\nb" becomes
  // {"a", CR LF} and {"b", none}.
  explicit LineModel(std::string_view text) {
    while (!text.empty()) {
      const size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      std::string eol;
      if (end != std::string_view::npos) {
        eol = line.ends_with('\r') ? "\r\n" : "\n";
        // Takes off the CR that belongs to a CR LF (2 - 1 = 1 byte), and nothing for a lone LF (1
        // - 1 = 0).
        line.remove_suffix(eol.size() - 1);
        // The first line end in the file decides how added lines end, even when later lines
        // differ.
        if (new_eol_.empty()) new_eol_ = eol;
      }
      lines_.push_back({std::string(line), eol});
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    // A text without any line end, such as "" or "[ResultList]", gets CR LF for its added lines.
    if (new_eol_.empty()) new_eol_ = "\r\n";
  }

  // Works on the first section of that name and the first matching key in it; later duplicates
  // stay as they are. No value means delete.
  void Set(std::string_view section, std::string_view key, const std::optional<std::string>& value) {
    size_t header = 0;
    while (header < lines_.size() && !(IsHeader(header) && SameAscii(HeaderName(header), section))) ++header;
    if (header == lines_.size()) {
      // Deleting from a section that isn't there must not create its header.
      if (!value) return;
      // Has to come before the header is added: only the line that is last now can lack a line
      // end, and the header would otherwise be glued to it.
      EndLastLine();
      lines_.push_back({"[" + std::string(section) + "]", new_eol_});
      lines_.push_back({std::string(key) + "=" + *value, new_eol_});
      return;
    }
    // One past the section's last line: the next header, or the end of the file.
    size_t end = header + 1;
    while (end < lines_.size() && !IsHeader(end)) ++end;
    for (size_t i = header + 1; i < end; ++i) {
      std::optional<std::string_view> name = KeyOf(i);
      if (!name || !SameAscii(*name, key)) continue;
      if (!value) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      } else if (lines_[i].text.substr(lines_[i].text.find('=') + 1) != *value) {
        // Reached only when the value differs, so setting an equal value keeps even the blanks
        // before the key. A changed line loses the blanks around its key but keeps the key's
        // spelling and its own line end: " K3 =v" set to "w" becomes "K3=w". The name is a view
        // into this same text, so the new line is built apart before it is assigned.
        lines_[i].text = std::string(*name) + "=" + *value;
      }
      return;
    }
    if (!value) return;
    // Steps back over the blank lines that close the section. With "[A]", "a=1", "", "[B]" the end
    // is 3 and the new key goes in at 2, before the blank line. An empty section stops the walk
    // right after its header.
    size_t at = end;
    while (at > header + 1 && Trim(lines_[at - 1].text).empty()) --at;
    // Only an insertion after the very last line can meet a missing line end; anywhere else the
    // line before is already ended.
    if (at == lines_.size()) EndLastLine();
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), {std::string(key) + "=" + *value, new_eol_});
  }

  std::string Text() const {
    size_t size = 0;
    for (const Line& line : lines_) size += line.text.size() + line.eol.size();
    std::string text;
    text.reserve(size);
    for (const Line& line : lines_) text.append(line.text).append(line.eol);
    return text;
  }

 private:
  // The text excludes the line end. An empty eol occurs only on the file's last line.
  struct Line {
    std::string text;
    std::string eol;
  };
  bool IsHeader(size_t i) const { return Trim(lines_[i].text).starts_with('['); }
  // Call it only for a header line, since substr(1) needs the '['. Without a ']' the name runs to
  // the end of the line, so "[ A " is named "A".
  std::string_view HeaderName(size_t i) const {
    std::string_view name = Trim(lines_[i].text).substr(1);
    return Trim(name.substr(0, name.find(']')));
  }
  // Gives no key for a line without '=', a comment starting with ';', or a line with nothing
  // before the '='. The view points into the stored line and ends with any change to it.
  std::optional<std::string_view> KeyOf(size_t i) const {
    std::string_view text = lines_[i].text;
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos || Trim(text).starts_with(';')) return std::nullopt;
    std::string_view name = Trim(text.substr(0, eq));
    if (name.empty()) return std::nullopt;
    return name;
  }
  void EndLastLine() {
    if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = new_eol_;
  }

  std::vector<Line> lines_;
  std::string new_eol_;
};

// The end number is excluded and value lengths go round from 0 to 6: Keys(0, 3, "\n") is "k0=",
// "k1=v" and "k2=vv", each with LF. So k0, k7 and k14 have empty values.
std::string Keys(int from, int to, std::string_view eol) {
  std::string text;
  for (int i = from; i < to; ++i) text += "k" + std::to_string(i) + "=" + std::string(i % 7, 'v') + std::string(eol);
  return text;
}

struct StartCase {
  const char* name;
  std::string text;  // UTF-8
  IniFile::Encoding encoding;
};

// The first line ends in LF, so added lines do too. The CR within "odd=x\ry" is part of the value,
// and the blank line at the end has to stay behind keys added to the section. Defined before
// kStarts, which copies it during initialization.
const std::string kMixed = "[B]\nb=1\r\nodd=x\ry\n\r\n[ResultList]\r\n" + Keys(0, 10, "\n") + Keys(10, 20, "\r\n") + "\n";

const std::vector<StartCase> kStarts = {
    {"long section, blank lines after its keys, a blank last line without a line end",
     "[ResultList]\r\n" + Keys(0, 30, "\r\n") + "\r\n \t\r\n[B]\r\nb=1\r\n\r\n  ", IniFile::Encoding::kAnsi},
    {"no final line end after a key", "[ResultList]\n" + Keys(0, 30, "\n") + "k30=last", IniFile::Encoding::kAnsi},
    {"mixed line ends", kMixed, IniFile::Encoding::kAnsi},
    {"lines over 64 KiB",
     "[ResultList]\r\n" + std::string(70000, ' ') + "k0=" + std::string(70000, 'x') + "\r\nk1=" +
         std::string(70000, 'y') + "\r\n" + std::string(70000, 'K') + "=long key\r\n" + Keys(2, 20, "\r\n") + "[B]\r\n",
     IniFile::Encoding::kAnsi},
    {"only a header without a line end", "[ResultList]", IniFile::Encoding::kAnsi},
    {"empty", "", IniFile::Encoding::kAnsi},
    {"UTF-8 mark", "[ResultList]\r\n" + Keys(0, 20, "\r\n") + "\r\n", IniFile::Encoding::kUtf8Bom},
    {"UTF-16LE", "[Ärger]\r\nÖl=€\r\n" + kMixed, IniFile::Encoding::kUtf16Le},
    {"long lines before the first section, then many short sections",
     Keys(0, 20, "\r\n") + [] {
       // Neighbouring sections share a key name: S3 holds k3 and k4, S4 holds k4 and k5. An edit
       // that strays out of its section would show up in the bytes.
       std::string sections;
       for (int i = 0; i < 40; ++i) sections += "[S" + std::to_string(i) + "]\r\n" + Keys(i, i + 2, "\r\n");
       return sections;
     }() + "[ResultList]\r\n" + Keys(0, 20, "\r\n"),
     IniFile::Encoding::kAnsi},
};

std::string Encode(std::string_view text, IniFile::Encoding encoding) {
  switch (encoding) {
    case IniFile::Encoding::kUtf8Bom:
      return "\xEF\xBB\xBF" + std::string(text);
    case IniFile::Encoding::kUtf16Le:
      return "\xFF\xFE" + Utf8ToUtf16Le(text);
    case IniFile::Encoding::kAnsi:
      break;
  }
  return std::string(text);
}

// Of 50 rolls, one gives a value over 64 KiB, two an empty value, seven a deletion and forty a
// short value of 0 to 39 letters. Empty and deleted differ: an empty value keeps the line "key=".
std::optional<std::string> RandomValue(std::mt19937& random) {
  const auto roll = random() % 50;
  if (roll == 0) return std::string(70000, 'w');
  if (roll < 3) return "";
  if (roll < 10) return std::nullopt;
  return std::string(random() % 40, static_cast<char>('a' + random() % 26));
}

// Numbers go up to 44, beyond the keys the starting texts hold, so that edits add keys as well as
// change them. A quarter are spelled with 'K' and must still find the 'k' lines.
std::string RandomKey(std::mt19937& random) {
  std::string key = "k" + std::to_string(random() % 45);
  if (random() % 4 == 0) key[0] = 'K';
  return key;
}

TEST(IniBytes, EveryEditGivesTheModelsBytes) {
  // The fixed seed makes the run repeatable, and since it isn't seeded again, each round goes on
  // with different edits.
  std::mt19937 random(424242);
  for (int round = 0; round < 6; ++round) {
    for (const StartCase& start : kStarts) {
      SCOPED_TRACE("round " + std::to_string(round));
      const std::string bytes = Encode(start.text, start.encoding);
      IniFile ini = IniFile::FromBytes(bytes);
      ASSERT_EQ(ini.encoding(), start.encoding) << start.name;
      ASSERT_EQ(ini.ToBytes(), bytes) << start.name;
      LineModel model(start.text);
      for (int edit = 0; edit < 300; ++edit) {
        // Mostly the long section; now and then a short one or a new one.
        const int pick = static_cast<int>(random() % 10);
        // Seven picks in ten edit the long section, two go to "B" and one to New0, New1 or New2,
        // which the first value set there creates.
        const std::string section = pick < 7 ? "ResultList" : pick < 9 ? "B" : "New" + std::to_string(random() % 3);
        const std::string key = RandomKey(random);
        const std::optional<std::string> value = RandomValue(random);
        const std::string context = std::string(start.name) + ", edit " + std::to_string(edit) + ": " + section + "/" +
                                    key + (value ? " set, " + std::to_string(value->size()) + " bytes" : " deleted");
        ASSERT_TRUE(ini.Set(section, key, value ? std::optional<std::string_view>(*value) : std::nullopt)) << context;
        model.Set(section, key, value);
        const std::string now = ini.ToBytes();
        // Compared after each edit, so a failure names the first edit that went wrong.
        ASSERT_EQ(now, Encode(model.Text(), start.encoding)) << context;
        // What the edited object answers must match a fresh parse of its bytes; for a deleted key
        // both must find nothing.
        ASSERT_EQ(ini.Get(section, key), IniFile::FromBytes(now).Get(section, key)) << context;
        if (value) {
          ASSERT_EQ(ini.Get(section, key), *value) << context;
        }
      }
      const std::string stored = ini.ToBytes();
      EXPECT_EQ(stored, Encode(model.Text(), start.encoding)) << start.name;
      EXPECT_EQ(IniFile::FromBytes(stored).ToBytes(), stored) << start.name;
    }
  }
}

// A file whose last line ends in a lone CR: the line end added after it makes CR LF in an LF file, and the file in
// memory answers as a fresh read of its bytes does.
TEST(IniBytes, LoneCrAtTheEndBecomesPartOfTheLineEnd) {
  struct Case {
    const char* before;
    const char* after;
    const char* section;  // looked up, with its key "a"
    std::optional<std::string> value;
  };
  // In the LF file the added LF joins the lone CR, so the value shrinks from "v\r" to "v". In the
  // CR LF file a whole CR LF follows, so the old CR stays in the value or section name.
  const Case cases[] = {
      {"[A]\na=v\r", "[A]\na=v\r\n[B]\nb=2\n", "A", "v"},
      {"[A]\r\na=v\r", "[A]\r\na=v\r\r\n[B]\r\nb=2\r\n", "A", "v\r"},
      {"[x]\n[ A \r", "[x]\n[ A \r\n[B]\nb=2\n", "A", std::nullopt},
      {"[x]\r\n[ A \r", "[x]\r\n[ A \r\r\n[B]\r\nb=2\r\n", "A \r", std::nullopt},
  };
  for (const Case& c : cases) {
    IniFile ini = IniFile::FromBytes(c.before);
    ASSERT_TRUE(ini.Set("B", "b", "2")) << c.before;
    const std::string after = ini.ToBytes();
    EXPECT_EQ(after, c.after);
    const IniFile reread = IniFile::FromBytes(after);
    EXPECT_TRUE(ini.HasSection(c.section)) << c.before;
    EXPECT_EQ(reread.HasSection(c.section), ini.HasSection(c.section)) << c.before;
    EXPECT_EQ(ini.Get(c.section, "a"), c.value) << c.before;
    EXPECT_EQ(reread.Get(c.section, "a"), ini.Get(c.section, "a")) << c.before;
  }
}

// Clearing a long section keeps its header and other lines, and keys added afterwards are found again.
TEST(IniBytes, ClearedLongSectionTakesNewKeys) {
  IniFile ini = IniFile::FromBytes("[ResultList]\r\n" + Keys(0, 40, "\r\n") + "; note\r\n\r\n[B]\r\nb=1");
  ini.ClearSection("resultlist");
  // The last line still has no line end, because clearing touches only the key lines of the named
  // section.
  EXPECT_EQ(ini.ToBytes(), "[ResultList]\r\n; note\r\n\r\n[B]\r\nb=1");
  EXPECT_FALSE(ini.Get("ResultList", "k3"));
  for (int i = 0; i < 20; ++i) ini.Set("ResultList", "n" + std::to_string(i), std::to_string(i));
  EXPECT_EQ(ini.Get("ResultList", "N19"), "19");
  EXPECT_EQ(ini.Get("ResultList", "n0"), "0");
  // 14 bytes of header, 8 of the note and 6 of "n0=0" leave 2 for "n1": the new keys stand after
  // the note, in the order they were set.
  EXPECT_EQ(ini.ToBytes().substr(0, 30), "[ResultList]\r\n; note\r\nn0=0\r\nn1");
  EXPECT_EQ(ini.Get("B", "b"), "1");
}

// A section added in one step gives the bytes and answers of the same keys set one after the other.
TEST(IniBytes, AppendSectionIsSetOfEachKey) {
  using Keys = std::vector<std::pair<std::string_view, std::string_view>>;
  std::vector<std::string> many_names;
  Keys many;
  // All names are stored before any view of them is taken, since a growing vector moves its
  // strings and would leave the views dangling.
  for (int i = 0; i < 20; ++i) many_names.push_back("c" + std::to_string(i));
  for (const std::string& name : many_names) many.emplace_back(name, "v");
  const struct {
    const char* what;
    std::string before;
    std::string section;
    Keys keys;
  } cases[] = {
      {"entry", "[ResultList]\r\na@x.org=1\r\n", "a@x.org",
       {{"RcptTo", "a@x.org"}, {"SentResult", "0"}, {"SentTime", ""}, {"RcptToName", "Ann"}}},
      {"a key again in another case, a line break, keys no line can hold", "[A]\na=1",  " b ",
       {{"Name", "x"}, {" City ", "line\r\nbreak"}, {"NAME", "second"}, {"", "e"}, {"x=y", "1"}, {"[z", "1"},
        {"name", "third value"}}},
      {"after a last line with a lone CR", "[A]\r\na=1\r", "B", {{"k", "v"}}},
      {"no storable key", "[A]\r\na=1\r\n", "B", {{"", "v"}}},
      {"many keys", "", "Fields", many},
  };
  for (const auto& c : cases) {
    IniFile one_step = IniFile::FromBytes(c.before);
    IniFile set_each = IniFile::FromBytes(c.before);
    ASSERT_TRUE(one_step.AppendSection(c.section, c.keys)) << c.what;
    // Setting the keys one by one is the reference, so repeated and unstorable keys need no
    // expected bytes written out here.
    for (const auto& [key, value] : c.keys) set_each.Set(c.section, key, value);
    EXPECT_EQ(one_step.ToBytes(), set_each.ToBytes()) << c.what;
    EXPECT_EQ(one_step.Section(c.section), set_each.Section(c.section)) << c.what;
    // Compares only whether the count has left zero, not how far it went.
    EXPECT_EQ(one_step.generation() > 0, set_each.generation() > 0) << c.what;
    for (const auto& [key, value] : c.keys) EXPECT_EQ(one_step.Get(c.section, key), set_each.Get(c.section, key));
  }
  IniFile ini = IniFile::FromBytes("[A]\r\na=1\r\n");
  EXPECT_FALSE(ini.AppendSection("a", {{"b", "2"}})) << "the section exists";
  // A ']' would end the name early when the header is read back.
  EXPECT_FALSE(ini.AppendSection("x]y", {{"b", "2"}}));
  EXPECT_EQ(ini.ToBytes(), "[A]\r\na=1\r\n");
}

}  // namespace
}  // namespace platform
