// The values of decode_header_cases.h as Python's email package reads them: an independent check of the texts the
// library's test expects (Linux: it runs Python).
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/velnor/decode_header_cases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Python's reading of each raw value (decode_header, every piece in its own charset; with "--registry", the current
// parser's reading of an unstructured field; with "--replace", its UTF-8 decoder's); "<error>" where it has none.
std::vector<std::string> DecodeWithPython(const std::vector<std::string>& values, std::string mode = {}) {
  test::TempDir dir("decodewords");
  std::string all;
  for (const std::string& value : values) all += value + '\0';
  all.pop_back();
  test::WriteFile(dir / "in", all);
  std::string command = "/usr/bin/python3 '" + test::SourceDir() + "/tests/velnor/decode_words.py' " +
                        mode + " '" + (dir / "in") +
                        "' '" + (dir / "out") + "'";
  EXPECT_EQ(test::Shell(command), 0);
  std::vector<std::string> texts;
  std::string out = test::ReadFile(dir / "out");
  for (size_t start = 0;;) {
    size_t end = out.find('\0', start);
    texts.push_back(out.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return texts;
}

}  // namespace

TEST(DecodeHeaderPython, ReadsEachEncodedWordInItsOwnCharset) {
  std::vector<std::string> values;
  for (const test::MixedCase& c : test::kMixedCases) values.push_back(c.value);
  std::vector<std::string> python = DecodeWithPython(values);
  ASSERT_EQ(python.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const test::MixedCase& c = test::kMixedCases[i];
    EXPECT_EQ(python[i], c.python ? c.text : "<error>") << c.what;
  }
}

TEST(DecodeHeaderPython, CurrentParserReadsValuesAsTheLibraryDoes) {
  std::vector<std::string> values;
  for (const test::Utf8Case& c : test::kUtf8Cases) values.push_back(c.value);
  std::vector<std::string> python = DecodeWithPython(values, "--registry");
  ASSERT_EQ(python.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const test::Utf8Case& c = test::kUtf8Cases[i];
    if (c.python) {
      EXPECT_EQ(python[i], c.text) << c.what;
    }
  }
}

// Python's UTF-8 decoder with "replace" puts the same replacement characters.
TEST(DecodeHeaderPython, ReplacesIllFormedBytesAsTheLibraryDoes) {
  std::vector<std::string> values;
  for (const auto& [raw, text] : test::kRawCases) values.push_back(raw);
  std::vector<std::string> python = DecodeWithPython(values, "--replace");
  ASSERT_EQ(python.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(python[i], test::kRawCases[i].second) << i;
}
