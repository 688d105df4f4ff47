// Field coders: which words become encoded words, where lines fold, and decoding back to the value.
#include "velnor/mime/field_code.h"
#include "velnor/mime/charset_codec.h"

#include "tests/support/text.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
      // Folding points break the line before the white space that follows them, and only there.
      {std::make_unique<CFieldCodeAddress>(), kUtf8, true, "a@example.com, b@example.com",
       "a@example.com,\r\n b@example.com"},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, true, "a@example.com,b@example.com", "a@example.com,b@example.com"},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, false, "a@example.com, b@example.com",
       "a@example.com, b@example.com"},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, true, "team: a@x,\t b@y;", "team:\r\n a@x,\r\n\t b@y;"},
      {std::make_unique<CFieldCodeParameter>(), kUtf8, true, "text/plain; charset=\"utf-8\"",
       "text/plain;\r\n charset=\"utf-8\""},
      {std::make_unique<CFieldCodeParameter>(), "", true, "text/plain;", "text/plain;"},  // nothing follows
      // A phrase is one run of encoded words, its blanks inside; quotes give way to the words, whose Q form escapes
      // what a phrase may not hold; addresses stay as they are.
      {std::make_unique<CFieldCodeAddress>(), kUtf8, true, "J\xC3\xB6rg M\xC3\xBCller <j@example.de>",
       "=?utf-8?B?SsO2cmcgTcO8bGxlcg==?= <j@example.de>"},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, true, "\"J\xC3\xB6rg\" <j@example.de>",
       "=?utf-8?B?SsO2cmc=?= <j@example.de>"},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, true, "\"Smith-Jones, Ann-Kathrin Zo\xC3\xAB\" <j@x>",
       "=?utf-8?Q?Smith-Jones=2C=20Ann-Kathrin=20Zo=C3=AB?= <j@x>"},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, true, "J\xC3\xB6rg von M\xC3\xBCller <j@x>",
       "=?utf-8?B?SsO2cmc=?= von =?utf-8?Q?M=C3=BCller?= <j@x>"},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, true, "Mr.M\xC3\xBCller<j@x>", "=?utf-8?Q?Mr=2EM=C3=BCller?= <j@x>"},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, true, "j@x (J\xC3\xB6rg M)", "j@x (=?utf-8?B?SsO2cmcgTQ==?=)"},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, true, "j\xC3\xB6rg@x, \"a\xC3\xA9\"@y",
       "j\xC3\xB6rg@x,\r\n \"a\xC3\xA9\"@y"},
      // Free text: each run of words between white space that needs encoding, blanks between them inside.
      {std::make_unique<CFieldCodeBase>(), kUtf8, true, "X-\xC3\xA9 y", "=?utf-8?Q?X-=C3=A9?= y"},
      {std::make_unique<CFieldCodeBase>(), kUtf8, true, "a \xC3\xA9  \xC3\xA9 b", "a =?utf-8?B?w6kgIMOp?= b"},
      {std::make_unique<CFieldCodeText>(), kUtf8, true, "\xC3\xA9 a", "=?utf-8?Q?=C3=A9=20a?="},
      // Parameter values stay within their quotes.
      {std::make_unique<CFieldCodeParameter>(), kUtf8, true, "a/b; name=\"\xC3\xA9 \\\"quoted\\\"\"",
       "a/b;\r\n name=\"=?utf-8?Q?=C3=A9=20=22quoted=22?=\""},
  };
  for (Case& c : cases) {
    c.coder->SetCharset(c.charset);
    c.coder->SetFolding(c.folding);
    c.coder->SetInput(c.value, true);
    EXPECT_EQ(c.coder->CodeToString(), c.coded) << c.value;
    EXPECT_EQ(c.coder->GetEncodeLength(), c.coded.size());
  }
}

namespace {

std::string Unfolded(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 2);
  return text;
}

}  // namespace

// Lines fold only before white space of the value: taking out every CR LF gives the value back exactly.
TEST(FieldCode, FoldsBeforeExistingWhiteSpaceOnly) {
  std::string words;
  for (int i = 0; i < 30; ++i) words += "word" + std::to_string(i) + (i % 7 == 6 ? "\t " : " ");
  words.pop_back();
  const std::string run(1500, ' ');
  const struct {
    std::string value;
    size_t line_start;
    size_t longest;     // the longest line allowed, the first line's start included
    bool blank_lines;   // lines of white space only: where a run of it is longer than a line
  } cases[] = {
      {words, 9, 76, false},
      {words, 0, 76, false},
      {"a " + std::string(70, 'b') + "   " + std::string(70, 'c'), 30, 76, false},
      {std::string(70, 'a') + " b  c    ", 9, 998, false},  // white space at the end stays on its line
      {"a" + run + "b" + run + "c", 9, 998, true},
  };
  for (const auto& c : cases) {
    CFieldCodeText coder;
    coder.SetFolding(true);
    coder.SetLineStart(c.line_start);
    coder.SetInput(c.value, true);
    std::string folded = coder.CodeToString();
    EXPECT_EQ(Unfolded(folded), c.value);
    std::vector<std::string> lines = test::CrLfLines(folded);
    EXPECT_GT(lines.size(), 1u);
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size() + (i == 0 ? c.line_start : 0), c.longest) << lines[i];
      if (!c.blank_lines) {
        EXPECT_NE(lines[i].find_first_not_of(" \t"), std::string::npos) << "a line of white space only";
      }
      if (i > 0) {
        EXPECT_TRUE(lines[i][0] == ' ' || lines[i][0] == '\t') << lines[i];
      }
    }
    EXPECT_EQ(DecodeField<CFieldCodeText>(folded, false), folded);  // without folding the line breaks stay
  }
  EXPECT_EQ(EncodeField<CFieldCodeText>(words, "", false), words);
}

// A value with no white space to fold at that would make a line of more than 998 octets goes as encoded words,
// which fold between them; shorter ones stay as they are.
TEST(FieldCode, LongStretchesWithoutWhiteSpaceBecomeEncodedWords) {
  const std::string token(1100, 'x');
  const std::string latin = "caf\xE9" + std::string(1000, 'y');
  const struct {
    std::unique_ptr<CFieldCodeBase> coder;
    std::string charset, value;
    bool encoded;
  } cases[] = {
      {std::make_unique<CFieldCodeBase>(), kUtf8, token, true},
      {std::make_unique<CFieldCodeBase>(), "", "a " + token + " b", true},
      {std::make_unique<CFieldCodeText>(), kUtf8, "Re: " + token, true},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, token + " <a@b>", true},
      {std::make_unique<CFieldCodeBase>(), kUtf8, std::string(900, 'z'), false},
      {std::make_unique<CFieldCodeBase>(), "iso-8859-1", latin, true},
  };
  for (const auto& c : cases) {
    c.coder->SetCharset(c.charset);
    c.coder->SetFolding(true);
    c.coder->SetLineStart(10);
    c.coder->SetInput(c.value, true);
    std::string coded = c.coder->CodeToString();
    for (const std::string& line : test::CrLfLines(coded)) EXPECT_LE(line.size() + 10, 998u);
    EXPECT_EQ(coded.find("=?") != std::string::npos, c.encoded) << c.value.substr(0, 20);
    c.coder->SetFolding(true);
    c.coder->SetInput(coded, false);
    EXPECT_EQ(c.coder->CodeToString(), c.value);
  }
}

TEST(FieldCode, LongNonAsciiSubjectFoldsBetweenEncodedWords) {
  std::string subject;
  for (int i = 0; i < 12; ++i) subject += "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC ";
  CFieldCodeText coder;
  coder.SetCharset(kUtf8);
  coder.SetFolding(true);
  coder.SetLineStart(9);  // "Subject: "
  coder.SetInput(subject, true);
  std::string coded = coder.CodeToString();
  std::vector<std::string> lines = test::CrLfLines(coded);
  EXPECT_GT(lines.size(), 1u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size() + (i == 0 ? 9 : 0), 76u) << lines[i];
    EXPECT_TRUE(lines[i].starts_with(i == 0 ? "=?" : " =?")) << lines[i];
  }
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

// Text of ISO-2022-JP and control characters: every line is printable ASCII, and the value reads back. The bytes of
// ISO-2022-JP between its escapes look like ASCII, quotes, backslashes and parentheses among them, yet belong to
// characters: a phrase, quoted string or comment holding them is encoded whole, and the escape back to ASCII
// ("ESC ( B") opens no comment.
TEST(FieldCode, Iso2022JpAndControlCharactersGoAsEncodedWords) {
  const std::string jis = "iso-2022-jp";
  const struct {
    std::unique_ptr<CFieldCodeBase> coder;
    std::string charset;
    std::string value;  // UTF-8, converted to the charset before encoding
    std::string read;   // as read back, converted to UTF-8; empty: the value
  } cases[] = {
      {std::make_unique<CFieldCodeAddress>(), jis, "山田 太郎 <t@example.jp> (営業部)", ""},
      {std::make_unique<CFieldCodeAddress>(), jis, "\"日本, Jr.\" <a@example.com>, b@example.com", ""},
      {std::make_unique<CFieldCodeAddress>(), jis, "a@example.com (本社)", ""},
      {std::make_unique<CFieldCodeBase>(), jis, "価格 100円 only", ""},
      {std::make_unique<CFieldCodeText>(), jis, "日本語のお知らせ：新製品のご案内と、今週の特別価格のお知らせです", ""},
      {std::make_unique<CFieldCodeText>(), kUtf8, "bell\x07 and \x1b[1mbold\x1b[0m", ""},
      {std::make_unique<CFieldCodeBase>(), kUtf8, "tab\tstays, \x0b and \x7f do not", ""},
      {std::make_unique<CFieldCodeAddress>(), kUtf8, "Bell\x07 <a@example.com>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::optional<std::string> value = Utf8ToCharset(c.value, c.charset);
    ASSERT_TRUE(value);
    c.coder->SetCharset(c.charset);
    c.coder->SetFolding(true);
    c.coder->SetLineStart(6);
    c.coder->SetInput(*value, true);
    std::string coded = c.coder->CodeToString();
    std::vector<std::string> lines = test::CrLfLines(coded);
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size() + (i == 0 ? 6 : 0), 78u) << lines[i];
      for (char ch : lines[i]) EXPECT_TRUE((ch >= ' ' && ch <= '~') || ch == '\t') << coded;
    }
    c.coder->SetInput(coded, false);
    c.coder->SetWordConverter([](std::string_view bytes, std::string_view charset) {
      return CharsetToUtf8(bytes, charset, false).value_or("<not " + std::string(charset) + ">");
    });
    EXPECT_EQ(c.coder->CodeToString(), c.read.empty() ? c.value : c.read) << coded;
  }
}
