#include "platform/text_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

using platform::CTextFileRead;
using platform::CTextFileWrite;
using namespace std::string_literals;

namespace {

using Lines = std::vector<std::string>;

const std::string kBomUtf8 = "\xEF\xBB\xBF";
const std::string kBomBe = "\xFE\xFF";
const std::string kBomLe = "\xFF\xFE";
const std::string kFffd = "\xEF\xBF\xBD";

std::string Utf16(std::u16string_view units, bool big_endian) {
  std::string out;
  for (char16_t u : units) {
    char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}
std::string Be(std::u16string_view units) { return kBomBe + Utf16(units, true); }
std::string Le(std::u16string_view units) { return kBomLe + Utf16(units, false); }

struct ReadResult {
  int encoding = -1;
  Lines lines;
  bool data_lost = false;
};

ReadResult ReadLines(const std::string& path) {
  ReadResult result;
  CTextFileRead file;
  EXPECT_TRUE(file.Open(path));
  result.encoding = file.Encoding();
  std::string line;
  while (file.ReadLine(line)) result.lines.push_back(line);
  EXPECT_TRUE(file.AtEnd());
  result.data_lost = file.DataLost();
  return result;
}

class TextFileTest : public ::testing::Test {
 protected:
  std::string Put(std::string_view bytes, std::string_view name = "t.txt") {
    std::string path = dir_ / name;
    test::WriteFile(path, bytes);
    return path;
  }
  test::TempDir dir_{"textfile"};
};

TEST_F(TextFileTest, ReadsLinesInEachEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    int encoding;
    Lines lines;
    bool data_lost = false;
  };
  const Case cases[] = {
      {"empty file", "", 0, {""}},
      {"one byte", "x", 0, {"x"}},
      {"code page, no final line end", "a\r\nb", 0, {"a", "b"}},
      {"code page, final line end", "a\r\nb\r\n", 0, {"a", "b", ""}},
      {"code page keeps bytes as they are", "caf\xE9\r\n\xC3\xA9\x00z"s, 0, {"caf\xE9", "\xC3\xA9\0z"s}},
      {"utf-8 without mark", "\xE2\x82\xAC\n\xF0\x9F\x98\x80", 0, {"\xE2\x82\xAC", "\xF0\x9F\x98\x80"}},
      {"utf-8 mark only", kBomUtf8, 3, {""}},
      {"utf-8", kBomUtf8 + "a\r\nb", 3, {"a", "b"}},
      {"utf-8, final line end", kBomUtf8 + "a\r\nb\r\n", 3, {"a", "b", ""}},
      {"utf-8 multi-byte", kBomUtf8 + "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 3, {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}},
      {"half a utf-8 mark", "\xEF\xBBx\r\ny", 0, {"\xEF\xBBx", "y"}},
      {"mark bytes in the wrong order", "\xBB\xEF\xBF", 0, {"\xBB\xEF\xBF"}},
      {"utf-16be", Be(u"AB"), 1, {"AB"}},
      {"utf-16be lines", Be(u"\u00e9\r\n\u20ac\n\U0001F600"), 1, {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}},
      {"utf-16le lines", Le(u"a\rb\r\n\U0001F600\n"), 2, {"a", "b", "\xF0\x9F\x98\x80", ""}},
      {"utf-16le mark only", kBomLe, 2, {""}},
      {"utf-16le without mark is read as bytes", Utf16(u"A\r\n", false), 0, {"A\0"s, "\0"s, "\0"s}},
      {"utf-16le odd byte at the end", Le(u"A\n") + "B", 2, {"A", kFffd}, true},
      {"utf-16be odd byte at the end", Be(u"AB") + "C", 1, {"AB" + kFffd}, true},
      {"utf-16be high surrogate before a letter", Be(u"\xD83D" u"A"), 1, {kFffd + "A"}, true},
      {"utf-16le high surrogate before a line end", Le(u"\xD83D\nB"), 2, {kFffd, "B"}, true},
      {"utf-16le lone low surrogate", Le(u"x\xDE00y"), 2, {"x" + kFffd + "y"}, true},
      {"utf-16le high surrogate at the end", Le(u"x\xD83D"), 2, {"x" + kFffd}, true},
      {"utf-8 truncated sequence keeps the line end", kBomUtf8 + "a\xE2\x82\nb", 3, {"a" + kFffd, "b"}, true},
      {"utf-8 lead byte before an ascii letter", kBomUtf8 + "\xC3(", 3, {kFffd + "("}, true},
      {"utf-8 stray continuation byte", kBomUtf8 + "a\x80z", 3, {"a" + kFffd + "z"}, true},
      {"utf-8 overlong form", kBomUtf8 + "\xC0\xAF", 3, {kFffd + kFffd}, true},
      {"utf-8 encoded surrogate", kBomUtf8 + "\xED\xA0\x80", 3, {kFffd + kFffd + kFffd}, true},
      {"utf-8 truncated at the end", kBomUtf8 + "ab\xF0\x9F\x98", 3, {"ab" + kFffd}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r = ReadLines(Put(c.bytes));
    EXPECT_EQ(r.encoding, c.encoding);
    EXPECT_EQ(r.lines, c.lines);
    EXPECT_EQ(r.data_lost, c.data_lost);
  }
}

TEST_F(TextFileTest, LineEndsCrLfAndCrLfMixed) {
  struct Case {
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR: two line ends
      {"a\r\rb", {"a", "", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\r\n", {"", ""}},
      {"\n\r", {"", "", ""}},
      {"a\r", {"a", ""}},
  };
  for (const Case& c : cases) {
    for (const std::string& bytes : {c.text, kBomUtf8 + c.text}) {
      SCOPED_TRACE(testing::PrintToString(bytes));
      EXPECT_EQ(ReadLines(Put(bytes)).lines, c.lines);
    }
  }
}

TEST_F(TextFileTest, LongLinesCrossTheBuffer) {
  std::string a(3000, 'a'), b(1500, 'b');
  EXPECT_EQ(ReadLines(Put(a + "\r\n" + b)).lines, (Lines{a, b}));
  // A multi-byte character and a CR LF split across buffer boundaries.
  std::string euros;
  for (int i = 0; i < 700; ++i) euros += "\xE2\x82\xAC";
  std::string cr_at_edge(1023 - kBomUtf8.size(), 'x');
  EXPECT_EQ(ReadLines(Put(kBomUtf8 + cr_at_edge + "\r\n" + euros)).lines, (Lines{cr_at_edge, euros}));
  // A run of ASCII up to a character that the buffer's edge splits, then a broken one.
  std::string to_edge(1024 - kBomUtf8.size() - 2, 'x');
  EXPECT_EQ(ReadLines(Put(kBomUtf8 + to_edge + "\xE2\x82\xACy\xE2\x82z")).lines,
            (Lines{to_edge + "\xE2\x82\xACy" + kFffd + "z"}));
}

TEST_F(TextFileTest, LinesCrossTheEdgesOfTheReadBuffer) {
  constexpr size_t kEdge = CTextFileRead::kReadBufferSize;
  const std::string euro = "\xE2\x82\xAC";
  // A CR LF, a character of three bytes and a surrogate pair each split by the edge of the first read, and lines that
  // run over more than two reads.
  const std::string before_crlf(kEdge - 1, 'a');
  const std::string before_euro(kEdge - kBomUtf8.size() - 1, 'b');
  const std::u16string before_pair((kEdge - kBomLe.size()) / 2 - 1, u'c');
  std::string pair_as_utf8 = "\xF0\x9F\x98\x80";
  Lines many;
  std::string many_text;
  for (size_t i = 0; many_text.size() < 2 * kEdge + 100; ++i) {
    many.push_back("line " + std::to_string(i));
    many_text += many.back() + "\n";
  }
  many.push_back("");
  const std::string long_line(2 * kEdge + 7, 'd');
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {before_crlf + "\r\nnext", {before_crlf, "next"}},
      {kBomUtf8 + before_euro + euro + "z\r\n", {before_euro + euro + "z", ""}},
      {Le(before_pair + u"\U0001F600" + u"e"), {std::string(before_pair.size(), 'c') + pair_as_utf8 + "e"}},
      {many_text, many},
      {"x\n" + long_line + "\ry", {"x", long_line, "y"}},
  };
  for (const auto& c : cases) {
    const ReadResult read = ReadLines(Put(c.bytes));
    EXPECT_EQ(read.lines, c.lines);
    EXPECT_FALSE(read.data_lost);
  }
}

TEST_F(TextFileTest, MissingFileAndFolderDoNotOpen) {
  for (const std::string& path : {dir_ / "missing.txt", dir_.path().string()}) {
    CTextFileRead file;
    EXPECT_FALSE(file.Open(path));
    EXPECT_FALSE(file.IsOpen());
    std::string text = "old";
    EXPECT_FALSE(file.ReadLine(text));
    EXPECT_FALSE(file.Read(text, "\r\n"));
    EXPECT_EQ(platform::ReadTextFile(path), "");
  }
  EXPECT_EQ(platform::WriteTextFile(2, true, dir_ / "no/such/folder.txt", "x"), 0);
  CTextFileWrite writer;
  EXPECT_FALSE(writer.Open(dir_.path().string(), false, 0));
  writer.Write("ignored");  // no file: nothing happens
}

TEST_F(TextFileTest, ReadTextFileJoinsLinesWithCrLf) {
  EXPECT_EQ(platform::ReadTextFile(Put(kBomUtf8 + "a\r\nb")), "a\r\nb");
  EXPECT_EQ(platform::ReadTextFile(Put(kBomUtf8 + "a\r\nb\r\n")), "a\r\nb\r\n");
  EXPECT_EQ(platform::ReadTextFile(Put("a\nb\rc")), "a\r\nb\r\nc");
  EXPECT_EQ(platform::ReadTextFile(Put(Le(u"x\ny"))), "x\r\ny");
  EXPECT_EQ(platform::ReadTextFile(Put("")), "");
}

TEST_F(TextFileTest, ReadTakesTheLinesNotYetRead) {
  CTextFileRead file;
  ASSERT_TRUE(file.Open(Put("one\ntwo\nthree")));
  std::string line, rest;
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "one");
  ASSERT_TRUE(file.Read(rest, "|"));
  EXPECT_EQ(rest, "two|three");
  EXPECT_FALSE(file.ReadLine(line));
  file.Close();
  EXPECT_FALSE(file.Read(rest, "|"));
}

TEST_F(TextFileTest, WritesEachEncodingWithItsMark) {
  struct Case {
    int encoding;
    std::string text;
    std::string bytes;
    bool data_lost = false;
  };
  const Case cases[] = {
      {0, "\xC3\xA9", "\xC3\xA9"},
      {0, "raw \xFF bytes", "raw \xFF bytes"},  // the code page takes bytes as they are
      {3, "\xC3\xA9", kBomUtf8 + "\xC3\xA9"},
      {1, "\xC3\xA9", kBomBe + std::string("\0\xE9", 2)},
      {2, "\xC3\xA9", kBomLe + std::string("\xE9\0", 2)},
      {3, "\xF0\x9F\x98\x80", kBomUtf8 + "\xF0\x9F\x98\x80"},  // four bytes, not two surrogate triples
      {1, "\xF0\x9F\x98\x80", kBomBe + "\xD8\x3D\xDE\x00"s},
      {2, "a\r\n", kBomLe + std::string("a\0\r\0\n\0", 6)},
      {3, "a\xFFz", kBomUtf8 + "a" + kFffd + "z", true},
      {2, "\xE2\x82", kBomLe + "\xFD\xFF", true},
      {7, "\xC3\xA9", "\xC3\xA9"},  // an unknown encoding writes UTF-8 without a mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " in " + std::to_string(c.encoding));
    std::string path = dir_ / "w.txt";
    CTextFileWrite file;
    ASSERT_TRUE(file.Open(path, false, c.encoding));
    file.Write(c.text);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(test::ReadFile(path), c.bytes);
    EXPECT_EQ(file.DataLost(), c.data_lost);
    EXPECT_FALSE(file.Failed());
  }
}

TEST_F(TextFileTest, RoundTripThroughEveryEncoding) {
  std::mt19937 random(11);
  const std::vector<std::string> pieces = {"a", "Z", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\t", ","};
  Lines lines;
  for (int i = 0; i < 60; ++i) {
    std::string line;
    const int length = static_cast<int>(random() % 200);
    for (int j = 0; j < length; ++j) line += pieces[random() % pieces.size()];
    lines.push_back(line);
  }
  const char* ends[] = {"\r\n", "\n", "\r"};
  for (int encoding : {0, 1, 2, 3}) {
    SCOPED_TRACE(encoding);
    std::string path = dir_ / "round.txt";
    CTextFileWrite out;
    ASSERT_TRUE(out.Open(path, false, encoding));
    for (size_t i = 0; i < lines.size(); ++i) {
      out.Write(lines[i]);
      if (i + 1 < lines.size()) out.Write(ends[i % 3]);
    }
    out.Close();
    ReadResult r = ReadLines(path);
    EXPECT_EQ(r.encoding, encoding);
    EXPECT_EQ(r.lines, lines);
    EXPECT_FALSE(r.data_lost);
  }
}

TEST_F(TextFileTest, WriteBuffersWholeBlocks) {
  std::string path = dir_ / "block.txt";
  CTextFileWrite file;
  ASSERT_TRUE(file.Open(path, false, 0));
  file.Write(std::string(1500, 'x'));
  EXPECT_EQ(std::filesystem::file_size(path), 1024u);
  file.Close();
  EXPECT_EQ(std::filesystem::file_size(path), 1500u);
}

TEST_F(TextFileTest, AppendWritesTheMarkOnlyIntoAnEmptyFile) {
  struct Case {
    int kind;
    std::string mark;
    std::string a, b;  // "ab" as written
  };
  const Case cases[] = {
      {2, kBomUtf8, "a", "b"},
      {1, kBomLe, std::string("a\0", 2), std::string("b\0", 2)},
      {0, "", "a", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::string path = dir_ / ("append" + std::to_string(c.kind) + ".log");
    EXPECT_EQ(platform::WriteTextFile(c.kind, true, path, "a"), 1);
    EXPECT_EQ(platform::WriteTextFile(c.kind, true, path, "b"), 1);
    EXPECT_EQ(test::ReadFile(path), c.mark + c.a + c.b);
    EXPECT_EQ(platform::ReadTextFile(path), "ab");
    // Without the append flag the file starts again.
    EXPECT_EQ(platform::WriteTextFile(c.kind, false, path, "b"), 1);
    EXPECT_EQ(test::ReadFile(path), c.mark + c.b);
  }
  // An existing empty file gets the mark when appended to.
  std::string empty = Put("", "empty.log");
  EXPECT_EQ(platform::WriteTextFile(2, true, empty, "x"), 1);
  EXPECT_EQ(test::ReadFile(empty), kBomUtf8 + "x");
}

TEST_F(TextFileTest, FailedWriteIsNotReportedAsSuccess) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(platform::WriteTextFile(2, false, "/dev/full", "text"), 0);
  CTextFileWrite file;
  ASSERT_TRUE(file.Open("/dev/full", false, 0));
  file.Write(std::string(2000, 'x'));
  EXPECT_TRUE(file.Failed());
}

TEST_F(TextFileTest, MovedWriterStillWritesOutItsBuffer) {
  std::string first = dir_ / "first.txt", second = dir_ / "second.txt";
  CTextFileWrite a;
  ASSERT_TRUE(a.Open(first, false, 3));
  a.Write("one");
  CTextFileWrite b;
  ASSERT_TRUE(b.Open(second, false, 0));
  b.Write("two");
  b = std::move(a);  // b writes out "two" before it takes a's file
  EXPECT_EQ(test::ReadFile(second), "two");
  b.Write("+");
  CTextFileWrite c(std::move(b));
  c.Close();
  EXPECT_EQ(test::ReadFile(first), kBomUtf8 + "one+");
}

}  // namespace
