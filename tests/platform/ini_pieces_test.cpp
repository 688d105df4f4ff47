// A file put together in pieces while it changes between them: the pieces of an unchanged file are its bytes, and
// the bytes of a changing one, read again with the changes made meanwhile set over them, give the file as it ended.
#include "platform/ini.h"

#include "platform/utf16.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

std::string InPieces(const IniFile& ini, size_t budget) {
  std::string out;
  size_t next = 0;
  while (!ini.AppendBytes(out, next, budget)) {
  }
  return out;
}

TEST(IniPieces, ThePiecesOfAFileAreItsBytes) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"lines before the first section", "k=0\r\n;note\r\n[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
      {"no final line end", "[A]\r\na=1\r\n[B]\r\nb=2"},
      {"a header without line end", "[A]\na=1\n[B]"},
      {"only lines before any section", "x=1\ny"},
      {"byte-order mark", "\xEF\xBB\xBF[A]\r\na=\xC3\xA9\r\n[B]\r\n"},
      {"UTF-16LE", "\xFF\xFE" + Utf8ToUtf16Le("[A]\r\na=1\r\n[B]\r\nb=2\r\n")},
  };
  for (const auto& c : cases) {
    const IniFile ini = IniFile::FromBytes(c.bytes);
    for (size_t budget : {size_t{0}, size_t{1}, size_t{8}, size_t{1} << 20}) {
      EXPECT_EQ(InPieces(ini, budget), ini.ToBytes()) << c.what << ", budget " << budget;
    }
  }
}

// What a report writer relies on: every change made between pieces is also kept aside (a journal), and reading the
// pieces again with those changes set over them gives the file as it is after the last change.
TEST(IniPieces, ChangesBetweenPiecesAreWholeWhenSetAgain) {
  struct Change {
    std::string section, key, value;
  };
  std::mt19937 random(11);
  for (const char* start : {"", "[S0]\r\nk0=v\r\n", "[S0]\r\nk0=v"}) {
    for (int round = 0; round < 50; ++round) {
      IniFile ini = IniFile::FromBytes(start);
      auto change = [&]() -> Change {
        // Existing and new sections and keys, values growing and shrinking.
        return {"S" + std::to_string(random() % 40), "k" + std::to_string(random() % 6),
                std::string(random() % 12, static_cast<char>('a' + random() % 26))};
      };
      for (int i = static_cast<int>(random() % 60); i > 0; --i) {
        Change c = change();
        ini.Set(c.section, c.key, c.value);
      }
      std::vector<Change> journal;
      std::string out;
      size_t next = 0;
      while (!ini.AppendBytes(out, next, random() % 64)) {
        for (int i = static_cast<int>(random() % 4); i > 0; --i) {
          Change c = change();
          ASSERT_TRUE(ini.Set(c.section, c.key, c.value));
          journal.push_back(std::move(c));
        }
      }
      IniFile read_again = IniFile::FromBytes(out);
      for (const Change& c : journal) read_again.Set(c.section, c.key, c.value);
      ASSERT_EQ(read_again.ToBytes(), ini.ToBytes()) << "start \"" << start << "\", round " << round;
    }
  }
}

// A writer that lets a long section go out in place copies no more than about its budget at a time, and the pieces
// and sections in place, in order, are still the file's bytes.
TEST(IniPieces, LongSectionsComeInPlace) {
  std::string many_lines = "[List]\r\n", one_long_line = "[Wide]\r\nk=" + std::string(3000, 'w') + "\r\n";
  for (int i = 0; i < 40; ++i) many_lines += "a" + std::to_string(i) + "@example.org=1\r\n";
  const struct {
    const char* what;
    std::string bytes;
    size_t long_sections;
  } cases[] = {
      {"long section first", many_lines + "[A]\r\na=1\r\n", 1},
      {"long section between short ones", "[A]\r\na=1\r\n" + many_lines + "[B]\r\nb=2\r\n", 1},
      {"long section last, without final line end", "[A]\r\na=1\r\n" + many_lines + "k=v", 1},
      {"two long sections in a row", one_long_line + many_lines, 2},
      {"no long section", "[A]\r\na=1\r\n[B]\r\nb=2\r\n", 0},
  };
  for (const auto& c : cases) {
    const IniFile ini = IniFile::FromBytes(c.bytes);
    for (size_t budget : {size_t{0}, size_t{16}, size_t{1} << 20}) {
      std::string joined, piece;
      size_t next = 0, in_place = 0;
      for (bool done = false; !done;) {
        piece.clear();
        std::string_view view;
        done = ini.AppendBytes(piece, view, next, budget);
        ASSERT_TRUE(view.empty() || piece.empty()) << c.what;
        EXPECT_LT(piece.size(), budget + 100) << c.what << ": a long section was copied";
        in_place += view.empty() ? 0 : 1;
        joined += piece;
        joined += view;
      }
      EXPECT_EQ(joined, ini.ToBytes()) << c.what << ", budget " << budget;
      EXPECT_EQ(in_place, c.long_sections) << c.what;
    }
  }
}

}  // namespace
}  // namespace platform
