// Field coders: which words become encoded words, where lines fold, and decoding back to the value.
#include "velnor/mime/field_code.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace velnor;

namespace {

template <class Coder>
std::string EncodeField(const std::string& value, const std::string& charset, bool folding) {
  Coder coder;
  coder.SetCharset(charset);
  coder.SetFolding(folding);
  coder.SetInput(value, true);
  return coder.CodeToString();
}

template <class Coder>
std::string DecodeField(const std::string& value, bool folding, std::string* charset = nullptr) {
  Coder coder;
  coder.SetFolding(folding);
  coder.SetInput(value, false);
  std::string out = coder.CodeToString();
  if (charset) *charset = coder.Charset();
  return out;
}

const std::string kUtf8 = "utf-8";

}  // namespace

TEST(FieldCode, ChoosesQForMostlyAsciiAndBForMostlyNonAsciiText) {
  std::string sentence = "A long sentence in plain ASCII with one accented letter: caf\xC3\xA9, and more words.";
  std::string q = EncodeField<CFieldCodeText>(sentence, kUtf8, false);
  EXPECT_TRUE(q.starts_with("=?utf-8?Q?A=20long=20sentence")) << q;
  EXPECT_NE(q.find("caf=C3=A9,"), std::string::npos) << q;
  EXPECT_EQ(DecodeField<CFieldCodeText>(q, false), sentence);

  std::string russian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80";
  std::string b = EncodeField<CFieldCodeText>(russian, kUtf8, false);
  EXPECT_EQ(b, "=?utf-8?B?0J/RgNC40LLQtdGCINC80LjRgA==?=");
  std::string charset;
  EXPECT_EQ(DecodeField<CFieldCodeText>(b, false, &charset), russian);
  EXPECT_EQ(charset, kUtf8);
}

TEST(FieldCode, EncodesKnownValues) {
  struct Case {
    std::unique_ptr<CFieldCodeBase> coder;
    std::string charset;
    bool folding;
    std::string value, coded;
  };
  Case cases[] = {
      {std::make_unique<CFieldCodeText>(), kUtf8, true, "Hello", "Hello"},
      {std::make_unique<CFieldCodeText>(), "", false, "Caf\xC3\xA9\r\n\tx", "Caf\xC3\xA9\r\n\tx"},  // copied
      {std::make_unique<CFieldCodeText>(), "", true, "Caf\xC3\xA9", "Caf\xC3\xA9"},  // no charset: no encoded words
      {std::make_unique<CFieldCodeAddress>(), kUtf8, true, "a@example.com, b@example.com",
       "a@example.com,\r\n\tb@example.com"},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, false, "a@example.com, b@example.com",
       "a@example.com, b@example.com"},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, true, "\"J\xC3\xB6rg\" <j@example.de>",
       "\"=?utf-8?B?SsO2cmc=?=\" <j@example.de>"},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, true, "J\xC3\xB6rg M\xC3\xBCller <j@example.de>",
       "=?utf-8?B?SsO2cmc=?= =?utf-8?Q?M=C3=BCller?= <j@example.de>"},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, true, "(J\xC3\xB6rg) <j@x>", "(=?utf-8?B?SsO2cmc=?=) <j@x>"},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, true, "team: a@x, b@y;", "team:\r\n\ta@x,\r\n\tb@y;"},
      {std::make_unique<CFieldCodeParameter>(), kUtf8, true, "text/plain; charset=\"utf-8\"",
       "text/plain;\r\n\tcharset=\"utf-8\""},
      {std::make_unique<CFieldCodeParameter>(), "", true, "text/plain;", "text/plain;"},  // nothing follows
      {std::make_unique<CFieldCodeBase>(), kUtf8, true, "X-\xC3\xA9 y", "=?utf-8?Q?X-=C3=A9?= y"},
  };
  for (Case& c : cases) {
    c.coder->SetCharset(c.charset);
    c.coder->SetFolding(c.folding);
    c.coder->SetInput(c.value, true);
    EXPECT_EQ(c.coder->CodeToString(), c.coded) << c.value;
    EXPECT_EQ(c.coder->GetEncodeLength(), c.coded.size());
  }
}

TEST(FieldCode, FoldsLongLinesBeforeTheirLastBlank) {
  std::string words;
  for (int i = 0; i < 30; ++i) words += "word" + std::to_string(i) + " ";
  words.pop_back();
  std::string folded = EncodeField<CFieldCodeText>(words, "", true);
  EXPECT_EQ(folded.substr(0, 90),
            "word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 word10 word11\r\n\t word12 word13");
  size_t start = 0;
  for (size_t at; (at = folded.find("\r\n", start)) != std::string::npos; start = at + 2) EXPECT_LE(at - start, 80u);
  EXPECT_EQ(DecodeField<CFieldCodeText>(folded, true), words);
  // Without folding the folded form keeps its line breaks.
  EXPECT_EQ(DecodeField<CFieldCodeText>(folded, false), folded);
  EXPECT_EQ(EncodeField<CFieldCodeText>(words, "", false), words);
}

TEST(FieldCode, LongNonAsciiSubjectFoldsBetweenEncodedWords) {
  std::string subject;
  for (int i = 0; i < 12; ++i) subject += "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC ";
  std::string coded = EncodeField<CFieldCodeText>(subject, kUtf8, true);
  size_t start = 0;
  int lines = 0;
  for (size_t at; (at = coded.find("\r\n", start)) != std::string::npos; start = at + 2, ++lines) {
    EXPECT_LE(at - start, 77u);
    EXPECT_EQ(coded.substr(at, 5), "\r\n\t =");
  }
  EXPECT_GT(lines, 0);
  EXPECT_EQ(DecodeField<CFieldCodeText>(coded, true), subject);
  EXPECT_EQ(DecodeField<CFieldCodeText>(coded, false), subject);  // white space between words goes either way
}

TEST(FieldCode, DecodesAdjacentWordsAndUnfoldsOnlyWithFolding) {
  const struct {
    std::string coded;
    bool folding;
    std::string value;
  } cases[] = {
      {"=?utf-8?Q?a?= =?utf-8?Q?b?=", false, "ab"},
      {"x =?utf-8?Q?a?=", false, "x a"},
      {"a@x,\r\n\tb@y", true, "a@x, b@y"},
      {"a@x,\r\n\tb@y", false, "a@x,\r\n\tb@y"},
      {"one\r\n two\r\n\t three", true, "one two three"},
      {"", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeField<CFieldCodeAddress>(c.coded, c.folding), c.value) << c.coded;
}
