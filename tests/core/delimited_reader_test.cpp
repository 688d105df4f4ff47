/*
 * Checks the reader that turns delimited text files into records, from finding the end of one
 * field up to estimating the lines of a long file. Most tests write a small file, open it into a
 * TextSourceRecord and read records until the count is negative. The open step settles the column
 * names, from a header line or made up from the first record, and later records are padded to that
 * many fields. The remaining tests cover telling text from binary files and counting lines, both
 * of which take a path and need no open source.
 */
#include "torvane/core/recipients/delimited_reader.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace torvane;
using namespace std::string_literals;

namespace {

using Fields = std::vector<std::string>;

class DelimitedReaderTest : public ::testing::Test {
 protected:
  // Without a name the bytes go to list.txt, so a second call in the same test replaces the first
  // file. A test that still needs the earlier one has to pass a name.
  std::string Put(std::string_view bytes, std::string_view name = "list.txt") {
    std::string path = dir_ / name;
    test::WriteFile(path, bytes);
    return path;
  }

  // Every record of a file without a header line, with the counts ReadRecord returned.
  std::vector<std::pair<int, Fields>> Records(const std::string& path, const std::string& separator) {
    // The separator is set before the open, because opening already splits the first line to get
    // the column names.
    TextSourceRecord source;
    source.separator = separator;
    EXPECT_EQ(OpenDelimitedFile(source, path, 0), 1);
    std::vector<std::pair<int, Fields>> records;
    Fields fields;
    int count;
    while ((count = ReadRecord(source, &fields)) >= 0) records.emplace_back(count, fields);
    return records;
  }

  test::TempDir dir_{"delimited"};
};

// The result is the index of the separator that ends the field, or -1 when the field runs to the
// end of the line. In a,"b,c",d from index 2 the quoted comma at 4 is passed over and the one at 7
// is found. A doubled quote inside a quoted field does not close it.
TEST(FindFieldEnd, Table) {
  struct Case {
    std::string line, separator;
    int start, end;
  };
  const Case cases[] = {
      {"a,b", ",", 0, 1},
      {"a,b", ",", 2, -1},
      {"a,b", ",", 3, -1},  // start outside the line
      {"a,b", ",", -1, -1},
      {"a,b", "", 0, -1},  // no separator: the whole line
      {"abc", ",", 0, -1},
      {"a,\"b,c\",d", ",", 2, 7},
      {"  \"b,c\"  ,d", ",", 0, 9},
      {"\"x \"\"y\"\"\",z", ",", 0, 9},
      {"\"\"\"a,b\"\"\",c", ",", 0, 9},  // field opening with an escaped quote
      {"\"a\"\"b,c\",d", ",", 0, 8},
      {"\"open,b", ",", 0, 5},  // no closing quote: the next separator ends it
      {"\"a\"x,b", ",", 0, 4},
      {"\"a,b\"", ",", 0, -1},
      {"   ,b", ",", 0, 3},
      {"a||b||c", "||", 3, 4},
      {"\"a||b\"||c", "||", 0, 6},
      {"a\tb", "\t", 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindFieldEnd(c.line, c.separator, c.start), c.end)
        << testing::PrintToString(c.line) << " from " << c.start;
  }
}

TEST_F(DelimitedReaderTest, SplitsLinesIntoFields) {
  struct Case {
    std::string line, separator;
    Fields fields;
  };
  // A separator at the end of a line adds no field, so "a,b," has two, while one at the start
  // gives an empty first field. Blanks around a field are dropped, and doubled quotes become one
  // even in an unquoted field. A quote that is never closed stays in the value as text.
  const Case cases[] = {
      {"a,\"b,c\",d", ",", {"a", "b,c", "d"}},
      {"\"x \"\"y\"\"\",z", ",", {"x \"y\"", "z"}},
      {"a,,b", ",", {"a", "", "b"}},
      {"a,b,", ",", {"a", "b"}},
      {",a", ",", {"", "a"}},
      {"\"\",b", ",", {"", "b"}},
      {"\"\"\"a,b\"\"\",c", ",", {"\"a,b\"", "c"}},
      {"x\"\"y,z", ",", {"x\"y", "z"}},
      {"\"open,b", ",", {"\"open", "b"}},
      {"\",b", ",", {"\"", "b"}},
      {"  a ;  \"b;c\"  ; c  ", ";", {"a", "b;c", "c"}},
      {"a:b:\"c:d\"", ":", {"a", "b", "c:d"}},
      {"a\tb\t\"c\td\"", "\t", {"a", "b", "c\td"}},
      {"\tJohn", "\t", {"", "John"}},  // an empty first field survives the line's trimming
      {"a\t\tb\t", "\t", {"a", "", "b"}},
      {"a||b||\"c||d\"", "||", {"a", "b", "c||d"}},
      {"a,b", "", {"a,b"}},
      {"caf\xC3\xA9,\xE2\x82\xAC", ",", {"caf\xC3\xA9", "\xE2\x82\xAC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    // Each line is the only one in its file, so the column names are made from it and padding
    // cannot hide a wrong number of fields.
    auto records = Records(Put(c.line + "\r\n"), c.separator);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].first, static_cast<int>(c.fields.size()));
    EXPECT_EQ(records[0].second, c.fields);
  }
}

TEST_F(DelimitedReaderTest, HeaderNamesTheColumnsAndPadsShortRows) {
  // No separator is set, so this also relies on the comma being the default.
  TextSourceRecord source;
  ASSERT_EQ(OpenDelimitedFile(source, Put("Email,Name\r\nx@example.org\r\na@b.c,Ann,extra\r\n"), 1), 1);
  Fields names;
  EXPECT_EQ(GetColumnNames(&names, source), 2);
  EXPECT_EQ(names, (Fields{"Email", "Name"}));
  EXPECT_EQ(GetColumnNames(nullptr, source), 2);

  Fields fields{"stale"};
  // The result counts the fields found in the line, not the size of the vector: this row has 1 but
  // is padded to the 2 columns of the header. Fields beyond the header are kept, as the next row
  // shows.
  EXPECT_EQ(ReadRecord(source, &fields), 1);
  EXPECT_EQ(fields, (Fields{"x@example.org", ""}));
  EXPECT_EQ(ReadRecord(source, &fields), 3);
  EXPECT_EQ(fields, (Fields{"a@b.c", "Ann", "extra"}));
  EXPECT_EQ(ReadRecord(source, &fields), -1);
  EXPECT_TRUE(fields.empty());
  EXPECT_EQ(ReadRecord(source, nullptr), -1);
}

TEST_F(DelimitedReaderTest, EachRecordHoldsNothingOfTheOneBefore) {
  // Records are read over the strings of the record before: a shorter record, a shorter value and a quoted value
  // after longer ones.
  TextSourceRecord source;
  // The third data line holds q"" in quotes, which reads as q and one quote. The last line is six
  // quotes: the outer pair encloses two doubled ones, which leaves two.
  ASSERT_EQ(OpenDelimitedFile(source, Put("A,B,C\nlonger@example.org,\"Ann \"\"A\"\"\",third\nx@y.z\n"
                                          "\"q\"\"\",,\"c\"\n\"\"\"\"\"\"\n"),
                              1),
            1);
  const Fields expected[] = {
      {"longer@example.org", "Ann \"A\"", "third"},
      {"x@y.z", "", ""},
      {"q\"", "", "c"},
      {"\"\"", "", ""},
  };
  Fields fields;
  for (const Fields& record : expected) {
    EXPECT_GT(ReadRecord(source, &fields), 0);
    EXPECT_EQ(fields, record);
  }
  EXPECT_EQ(ReadRecord(source, &fields), -1);
  EXPECT_TRUE(fields.empty());
}

TEST_F(DelimitedReaderTest, WithoutHeaderTheFirstLineIsData) {
  TextSourceRecord source;
  // Names left from an earlier use, one more than the new file has columns, so any that survive
  // the open would show.
  source.column_names = {"from", "an", "earlier", "open"};
  ASSERT_EQ(OpenDelimitedFile(source, Put("a,b,c\nd,e\n"), 0), 1);
  EXPECT_EQ(source.column_names, (Fields{"Field#1", "Field#2", "Field#3"}));
  Fields fields;
  EXPECT_EQ(ReadRecord(source, &fields), 3);
  EXPECT_EQ(fields, (Fields{"a", "b", "c"}));
  // Passing no vector still consumes the record, so the next call is already at the end.
  EXPECT_EQ(ReadRecord(source, nullptr), 2);
  EXPECT_EQ(ReadRecord(source, &fields), -1);

  // An empty file leaves no names from the earlier open.
  ASSERT_EQ(OpenDelimitedFile(source, Put("", "empty.txt"), 0), 1);
  EXPECT_EQ(GetColumnNames(nullptr, source), 0);
  EXPECT_EQ(ReadRecord(source, &fields), -1);
}

TEST_F(DelimitedReaderTest, BlankLinesAreSkipped) {
  auto records = Records(Put("\r\n   \r\na,b\r\n\t\r\n\r\nc\r\n  \r\n"), ",");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].second, (Fields{"a", "b"}));
  EXPECT_EQ(records[1].first, 1);
  EXPECT_EQ(records[1].second, (Fields{"c", ""}));  // padded to the Field#1, Field#2 of the first record

  TextSourceRecord source;
  // With the header flag set, a file of blank lines still opens, but it has neither column names
  // nor records.
  ASSERT_EQ(OpenDelimitedFile(source, Put("\n  \n\n", "blank.txt"), 1), 1);
  EXPECT_EQ(GetColumnNames(nullptr, source), 0);
  EXPECT_EQ(ReadRecord(source, nullptr), -1);
}

TEST_F(DelimitedReaderTest, ReadsEachEncoding) {
  // The name holds the separator inside quotes and a four-byte UTF-8 character, so both quoting
  // and characters outside the basic plane must come through each encoding.
  const std::string text = "Email;Name\r\n\"x@y.z\";\"Zo\xC3\xAB; \xF0\x9F\x98\x80\"\r\n";
  for (int encoding : {0, 1, 2, 3}) {
    SCOPED_TRACE(encoding);
    std::string path = dir_ / ("enc" + std::to_string(encoding) + ".txt");
    platform::CTextFileWrite out;
    ASSERT_TRUE(out.Open(path, false, encoding));
    out.Write(text);
    out.Close();
    EXPECT_EQ(IsTextFile(path), 1);
    EXPECT_EQ(CountTextLines(path, 1), 1);
    TextSourceRecord source;
    source.separator = ";";
    // The encoding is not passed in, so the reader has to recognise it from the file itself.
    ASSERT_EQ(OpenDelimitedFile(source, path, 1), 1);
    EXPECT_EQ(source.column_names, (Fields{"Email", "Name"}));
    Fields fields;
    EXPECT_EQ(ReadRecord(source, &fields), 2);
    EXPECT_EQ(fields, (Fields{"x@y.z", "Zo\xC3\xAB; \xF0\x9F\x98\x80"}));
    EXPECT_EQ(ReadRecord(source, &fields), -1);
  }
}

TEST_F(DelimitedReaderTest, MissingFile) {
  const std::string missing = dir_ / "missing.txt";
  TextSourceRecord source;
  // A failed open leaves the source usable: reading from it reports the end. The two path
  // functions return 0, which for CountTextLines looks the same as an empty file.
  EXPECT_EQ(OpenDelimitedFile(source, missing, 1), -1);
  EXPECT_EQ(ReadRecord(source, nullptr), -1);
  EXPECT_EQ(IsTextFile(missing), 0);
  EXPECT_EQ(CountTextLines(missing, 0), 0);
}

TEST_F(DelimitedReaderTest, IsTextFile) {
  // The only NUL is the last of 20000 bytes, beyond the first 16384, so a check that stops early
  // would miss it.
  std::string far_nul(20000, 'a');
  far_nul[19999] = '\0';
  struct Case {
    const char* name;
    std::string bytes;
    int result;
  };
  // The s suffix keeps the bytes after an embedded NUL, where a plain literal would end. The mark
  // is a literal of its own in front of "a", because a hex escape would otherwise take the letter
  // as another digit. With a mark, zero bytes are halves of characters and only a whole NUL
  // character counts as binary.
  const Case cases[] = {
      {"plain", "a,b\r\n", 1},
      {"empty", "", 1},
      {"nul byte", "a\0b"s, 0},
      {"nul byte in a later block", far_nul, 0},
      {"utf-16le with mark", "\xFF\xFE" "a\0,\0b\0"s, 1},
      {"utf-16be with mark", "\xFE\xFF\0a\0,\0b"s, 1},
      {"utf-16le nul character", "\xFF\xFE" "a\0\0\0"s, 0},
      {"utf-16le without mark", "a\0,\0b\0"s, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTextFile(Put(c.bytes)), c.result) << c.name;
  EXPECT_EQ(IsTextFile(dir_.path().string()), 0);
  // A limit checks whole blocks up to it: the far NUL is past one block, the near one within it.
  EXPECT_EQ(IsTextFile(Put(far_nul), 16384), 1);
  EXPECT_EQ(IsTextFile(Put("a\0b"s), 16384), 0);
}

TEST_F(DelimitedReaderTest, CountTextLines) {
  // Four lines count here: Email, a, the blanks and b. ReadRecord skips the line of blanks, so
  // this count can be higher than the number of records.
  const std::string path = Put("Email\r\na\r\n\r\n   \r\nb\n");
  EXPECT_EQ(CountTextLines(path, 0), 4);  // a line of blanks counts, empty lines do not
  EXPECT_EQ(CountTextLines(path, 1), 3);
  EXPECT_EQ(CountTextLines(Put("", "empty.txt"), 1), 0);  // a header flag on an empty file is no -1 total
}

// Exact while the samples cover the file; close for a long file whose lines are alike.
TEST_F(DelimitedReaderTest, EstimateTextLines) {
  // The header flag takes one line off the estimate, as in CountTextLines: three lines give 2.
  EXPECT_EQ(EstimateTextLines(Put("Email\r\na\r\nb\r\n"), 1), 2);
  EXPECT_EQ(EstimateTextLines(Put("Email\na\nb"), 1), 2);  // a last line without its line break counts
  EXPECT_EQ(EstimateTextLines(Put("", "empty.txt"), 1), 0);
  EXPECT_EQ(EstimateTextLines(dir_ / "missing.txt", 0), 0);
  std::string text = "Email,Name\r\n";
  for (int i = 0; i < 50000; ++i) text += "r" + std::to_string(i) + "@example.org,Name " + std::to_string(i) + "\r\n";
  // An odd size, so that no sample's place is rounded off the end.
  text += "last@example.org,Last";
  const int estimate = EstimateTextLines(Put(text, "long.txt"), 1);
  // The 50000 generated lines and the last one make 50001 without the header; the tolerance is
  // about 5 percent.
  EXPECT_NEAR(estimate, 50001, 2500);
}

}  // namespace
