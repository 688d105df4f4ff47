// Every charset the library offers, against vectors made by Python's codecs (make_charset_vectors.py). The same
// source runs on POSIX systems (iconv) and on Windows (code pages and MLang).
#include "platform/charset_table.h"
#include "velnor/mime/charset_characters.h"
#include "velnor/mime/charset_codec.h"
#include "velnor/mime/charset_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace velnor {
namespace {

// Names without vectors: Python has no codec for them, or they name no charset.
const std::map<std::string_view, std::string_view> kNoEncoder = {
    {"irv", "ISO 646 IRV: no Python codec"},
    {"DIN_66003", "ISO 646 German: no Python codec"},
    {"x-ia5-german", "ISO 646 German: no Python codec"},
    {"NS_4551-1", "ISO 646 Norwegian: no Python codec"},
    {"x-ia5-norwegian-1", "ISO 646 Norwegian: no Python codec"},
    {"SEN_850200_B", "ISO 646 Swedish: no Python codec"},
    {"x-ia5-swedish", "ISO 646 Swedish: no Python codec"},
    {"_autodetect", "detection, not a charset"},
    {"_autodetect_kr", "detection, not a charset"},
    {"unicode", "UTF-16: messages go out in UTF-8 instead"},
    {"unicodeFEFF", "UTF-16: messages go out in UTF-8 instead"},
    {"x-user-defined", "no charset"},
};

// Charsets a platform may not have; a test of one that this platform lacks is skipped with the reason.
const std::map<std::string_view, std::string_view> kMaybeMissing = {
    {"hz-gb-2312", "iconv has no HZ; Wine 8 has no code page 52936"},
    {"gb18030", "Wine 8 has no code page 54936"},
    {"iso-2022-kr", "Wine 8 has no code page 50225, in its code pages or MLang"},
    {"ks_c_5601", "Microsoft's name for code page 949, which iconv lacks (mail's decoder maps it to CP949)"},
    {"x-euc", "Microsoft's name for EUC-JP, which iconv lacks"},
};

// Charsets whose encoders may choose other bytes for the same text (UTF-7 leaves characters direct or in base64).
const std::set<std::string_view> kSeveralForms = {"utf-7"};

std::string Unhex(const std::string& hex) {
  std::string out;
  if (hex == "-") return out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

struct Vector {
  std::string kind, name, codec, bytes, text, ends, lacks;
};

std::vector<Vector> ReadVectors() {
  const char* source = std::getenv("TORVANE_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/tests/data/charsets/vectors.txt");
  std::vector<Vector> vectors;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Vector v;
    std::string bytes, text;
    fields >> v.kind >> v.name >> v.codec >> bytes >> text >> v.ends >> v.lacks;
    v.bytes = Unhex(bytes);
    v.text = Unhex(text);
    v.lacks = Unhex(v.lacks);
    vectors.push_back(v);
  }
  return vectors;
}

const std::vector<Vector>& Vectors() {
  static const std::vector<Vector> vectors = ReadVectors();
  return vectors;
}

std::vector<size_t> Ends(const std::string& list) {
  std::vector<size_t> ends;
  std::istringstream in(list);
  for (std::string n; std::getline(in, n, ',');) ends.push_back(std::stoul(n));
  return ends;
}

// Skips the test when the platform does not know the charset and it is one it may lack.
#define SKIP_WHEN_MISSING(name)                                                        \
  if (!CharsetToUtf8("a", name, false)) {                                              \
    auto missing = kMaybeMissing.find(name);                                           \
    ASSERT_NE(missing, kMaybeMissing.end()) << (name) << " is unknown here";           \
    GTEST_SKIP() << (name) << ": " << missing->second;                                 \
  }

class CharsetVectors : public testing::TestWithParam<Vector> {};

TEST_P(CharsetVectors, ConvertExactlyBothWays) {
  const Vector& v = GetParam();
  SKIP_WHEN_MISSING(v.name);
  if (v.kind == "invalid") {
    // Each byte of no character becomes U+FFFD, as Python's decoder puts them; strictly, the bytes are no text.
    EXPECT_EQ(Utf8FromCharset(v.bytes, v.name), v.text);
    EXPECT_EQ(CharsetToUtf8(v.bytes, v.name, false), std::nullopt);
    return;
  }
  EXPECT_EQ(Utf8FromCharset(v.bytes, v.name), v.text);
  EXPECT_EQ(CharsetToUtf8(v.bytes, v.name, false), v.text);
  std::optional<std::string> encoded = TextInCharset(v.text, v.name);
  ASSERT_TRUE(encoded);
  if (kSeveralForms.count(v.name)) EXPECT_EQ(Utf8FromCharset(*encoded, v.name), v.text);
  else EXPECT_EQ(*encoded, v.bytes);
  // Text already in the charset stays as it is.
  if (!IsValidUtf8(v.bytes)) {
    EXPECT_EQ(TextInCharset(v.bytes, v.name), v.bytes);
  }
  if (v.ends != "-") {
    EXPECT_EQ(CharacterEnds(v.name, v.bytes), Ends(v.ends));
  }
  if (!v.lacks.empty()) {
    EXPECT_EQ(TextInCharset("a " + v.lacks, v.name), std::nullopt) << "lacks " << v.lacks;
  }
}

std::string VectorName(const testing::TestParamInfo<Vector>& info) {
  std::string name = info.param.kind + "_" + info.param.name + "_" + std::to_string(info.index);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Python, CharsetVectors, testing::ValuesIn(Vectors()), VectorName);

TEST(CharsetVectorsFile, CoversEveryNameInTheTable) {
  ASSERT_FALSE(Vectors().empty()) << "no vectors: is TORVANE_SOURCE_DIR set?";
  std::set<std::string> covered;
  for (const Vector& v : Vectors()) covered.insert(v.name);
  for (const platform::CharsetRow& row : platform::kCharsetRows)
    EXPECT_TRUE(covered.count(std::string(row.name)) || kNoEncoder.count(row.name)) << row.name;
}

TEST(CharsetVectorsFile, UnknownCharsetsConvertNothing) {
  EXPECT_EQ(Utf8FromCharset("abc", "x-no-such-charset"), std::nullopt);
  EXPECT_EQ(TextInCharset("abc", "x-no-such-charset"), std::nullopt);
  EXPECT_EQ(CharacterEnds("x-no-such-charset", "\x93\xFA"), (std::vector<size_t>{1, 2}));
}

}  // namespace
}  // namespace velnor
