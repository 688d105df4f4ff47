// Encoded words: known vectors both ways, words that hold whole characters of multi-byte charsets and stay within
// 75 characters, and malformed words.
#include "velnor/mime/mime_encoded_word.h"
#include "velnor/mime/charset_characters.h"
#include "velnor/mime/charset_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velnor;

namespace {

std::string EncodeWord(char letter, const std::string& charset, const std::string& word) {
  CMimeEncodedWord coder(letter, charset);
  coder.SetInput(word, true);
  return coder.CodeToString();
}

std::string DecodeWords(const std::string& text, std::string* charset = nullptr) {
  CMimeEncodedWord coder;
  coder.SetInput(text, false);
  std::string out = coder.CodeToString();
  if (charset) *charset = coder.Charset();
  return out;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

TEST(EncodedWord, EncodesKnownVectors) {
  struct Case {
    char letter;
    std::string charset, word, coded;
  };
  const Case cases[] = {
      {'B', "utf-8", "Gr\xC3\xBC\xC3\x9F" "e", "=?utf-8?B?R3LDvMOfZQ==?="},
      {'B', "utf-8", "J\xC3\xB6rg", "=?utf-8?B?SsO2cmc=?="},
      {'Q', "utf-8", "caf\xC3\xA9 ok", "=?utf-8?Q?caf=C3=A9=20ok?="},
      {'Q', "iso-8859-1", "a=b?c_d", "=?iso-8859-1?Q?a=3Db=3Fc=5Fd?="},
      {'B', "", "no charset: copied", "no charset: copied"},
      {'Q', "utf-8", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeWord(c.letter, c.charset, c.word), c.coded);
    EXPECT_EQ(DecodeWords(c.coded), c.word);
  }
}

// The examples of RFC 2047 section 8, and the white-space rules around adjacent words.
TEST(EncodedWord, DecodesTheRfcExamples) {
  const std::pair<std::string, std::string> cases[] = {
      {"=?US-ASCII?Q?Keith_Moore?= <moore@cs.utk.edu>", "Keith Moore <moore@cs.utk.edu>"},
      {"=?ISO-8859-1?Q?Keld_J=F8rn_Simonsen?= <keld@dkuug.dk>", "Keld J\xF8rn Simonsen <keld@dkuug.dk>"},
      {"=?ISO-8859-1?Q?Andr=E9?= Pirard <PIRARD@vm1.ulg.ac.be>", "Andr\xE9 Pirard <PIRARD@vm1.ulg.ac.be>"},
      {"=?ISO-8859-1?B?SWYgeW91IGNhbiByZWFkIHRoaXMgeW8=?=", "If you can read this yo"},
      {"(=?ISO-8859-1?Q?a?=)", "(a)"},
      {"(=?ISO-8859-1?Q?a?= b)", "(a b)"},
      {"(=?ISO-8859-1?Q?a?= =?ISO-8859-1?Q?b?=)", "(ab)"},
      {"(=?ISO-8859-1?Q?a?=  =?ISO-8859-1?Q?b?=)", "(ab)"},
      {"(=?ISO-8859-1?Q?a?=\r\n    =?ISO-8859-1?Q?b?=)", "(ab)"},
      {"(=?ISO-8859-1?Q?a_b?=)", "(a b)"},
      {"(=?ISO-8859-1?Q?a?= =?ISO-8859-2?Q?_b?=)", "(a b)"},
      {"x =?utf-8?q?a?= =?utf-8?b?Yg==?=", "x ab"},  // text before the first word stays; letters in any case
  };
  for (const auto& [coded, plain] : cases) EXPECT_EQ(DecodeWords(coded), plain) << coded;
  std::string charset;
  DecodeWords("x =?koi8-r?B?YQ==?= =?utf-8?Q?b?=", &charset);
  EXPECT_EQ(charset, "koi8-r");
}

// A converter sees each run of adjacent words of one charset (charset names compared ignoring case) once, and
// never the text around the words; without one the bytes stay as decoded.
TEST(EncodedWord, ConverterGetsRunsOfAdjacentWordsOfOneCharset) {
  struct Case {
    const char* coded;
    const char* converted;
    const char* plain;
  };
  const Case cases[] = {
      {"=?A?Q?a?= =?a?B?Yg==?=\r\n =?B?Q?c?=", "<A:ab><B:c>", "abc"},
      {"x =?A?Q?a?= y =?A?Q?b?= z", "x <A:a> y <A:b> z", "x a y b z"},
      {"=?A?Q?a?= =?B?Q?b?= =?A?Q?c?=", "<A:a><B:b><A:c>", "abc"},
      {"=?A?Q?a?= =?x?Z?q", "<A:a> =?x?Z?q", "a =?x?Z?q"},
      {"=?A?Q?a", "<A:a>", "a"},
      {"no words", "no words", "no words"},
  };
  for (const Case& c : cases) {
    CMimeEncodedWord coder;
    coder.SetWordConverter([](std::string_view bytes, std::string_view charset) {
      return "<" + std::string(charset) + ":" + std::string(bytes) + ">";
    });
    coder.SetInput(c.coded, false);
    EXPECT_EQ(coder.DecodeString(), c.converted) << c.coded;
    EXPECT_EQ(DecodeWords(c.coded), c.plain) << c.coded;
  }
}

TEST(EncodedWord, MalformedWordsGiveADefinedResult) {
  const std::pair<std::string, std::string> cases[] = {
      {"=?utf-8?Q?abc", "abc"},                 // unterminated: the text runs to the end
      {"=?utf-8?B?YWJj", "abc"},
      {"=?utf-8?B?YW!Jj?=", "a"},               // base64 stops at a stray character
      {"=?utf-8?Q?a=4?=", "a"},                 // "=" with one character after it ends the word's text
      {"=?utf-8", "=?utf-8"},                   // no word at all
      {"=?", "=?"},
      {"a =? b ?= c", "a =? b ?= c"},
      {"=?x?Z?text?=", "=?x?Z?text?="},         // only B and Q make a word
      {"=??Q?a?=", "a"},                        // empty charset
      {"=?utf-8?Q?", ""},
  };
  for (const auto& [coded, plain] : cases) EXPECT_EQ(DecodeWords(coded), plain) << coded;
}

// Long words split into several encoded words of at most 75 characters, and each word holds whole characters of
// its charset, so a reader that decodes word by word never shows a broken character. In a stateful charset each
// word is a "B" word and a text of its own, starting and ending in ASCII: its bytes are what its text converts to.
TEST(EncodedWord, LongWordsSplitAtCharacterBoundaries) {
  const std::string text =
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88 "
      "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xE4\xB8\xAD\xE6\x96\x87 ";
  std::string long_text;
  for (int i = 0; i < 8; ++i) long_text += text;
  struct Charset {
    std::string name;
    std::string sample;  // the text in that charset
    bool stateful = false;
  };
  std::vector<Charset> charsets;
  charsets.push_back({"utf-8", long_text});
  const std::pair<std::string, std::string> others[] = {
      {"shift_jis", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88" "a"},
      {"euc-jp", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88" "a"},
      {"gbk", "\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95" "b"},
      {"gb2312", "\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95" "b"},
      {"big5", "\xE4\xB8\xAD\xE6\x96\x87\xE6\xB8\xAC\xE8\xA9\xA6" "c"},
      {"euc-kr", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4" "d"},
      {"iso-2022-jp",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88" "a"},
  };
  for (const auto& [name, utf8] : others) {
    std::string repeated;
    for (int i = 0; i < 20; ++i) repeated += utf8;
    // The platform's converter, which charset_vectors_test checks against Python's codecs.
    std::optional<std::string> converted = Utf8ToCharset(repeated, name);
    ASSERT_TRUE(converted) << name;
    charsets.push_back({name, *converted, name == "iso-2022-jp"});
  }
  for (const Charset& c : charsets) {
    for (char letter : {'B', 'Q'}) {
      std::string coded = EncodeWord(letter, c.name, c.sample);
      std::vector<std::string> words = Split(coded, ' ');
      ASSERT_GT(words.size(), 2u) << c.name;
      std::string joined, joined_text;
      for (const std::string& word : words) {
        EXPECT_LE(word.size(), 75u) << word;
        // Base64 padding only in the last word: readers that join adjacent words' base64 stop at it.
        if ((letter == 'B' || c.stateful) && &word != &words.back()) {
          EXPECT_NE(word[word.size() - 3], '=') << c.name << " " << word;
        }
        std::string bytes = DecodeWords(word);
        std::optional<std::string> text = CharsetToUtf8(bytes, c.name, false);
        ASSERT_TRUE(text) << c.name << " " << letter << " word " << word;
        if (c.stateful) {
          EXPECT_TRUE(word.starts_with("=?" + c.name + "?B?")) << word;
          EXPECT_EQ(Utf8ToCharset(*text, c.name), bytes) << word;
        }
        joined += bytes;
        joined_text += *text;
      }
      EXPECT_EQ(joined_text, CharsetToUtf8(c.sample, c.name, false)) << c.name;
      if (!c.stateful) {
        EXPECT_EQ(joined, c.sample) << c.name;
        EXPECT_EQ(DecodeWords(coded), c.sample) << c.name;
      }
    }
  }
}

TEST(EncodedWord, CharacterEndsFollowTheCharset) {
  EXPECT_EQ(CharacterEnds("UTF-8", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::vector<size_t>{1, 3, 6, 10}));
  // Broken UTF-8: each stray byte is a character of its own, nothing is read past the text.
  EXPECT_EQ(CharacterEnds("utf-8", "\xC3" "a\x80\xE2\x82"), (std::vector<size_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(CharacterEnds("Shift_JIS", "\x93\xFA" "a\x96\x7B"), (std::vector<size_t>{2, 3, 5}));
  EXPECT_EQ(CharacterEnds("iso-8859-1", "\xE9\xE9"), (std::vector<size_t>{1, 2}));
  EXPECT_EQ(CharacterEnds("x-no-such-charset", "ab"), (std::vector<size_t>{1, 2}));
  EXPECT_EQ(CharacterEnds("shift_jis", "\x93"), (std::vector<size_t>{1}));  // a lead byte at the end
}

TEST(EncodedWord, VeryLongCharsetNamesStillMakeProgress) {
  std::string charset(80, 'c');
  std::string coded = EncodeWord('Q', charset, "\xE9\xE9\xE9");
  EXPECT_EQ(DecodeWords(coded), "\xE9\xE9\xE9");
  coded = EncodeWord('B', charset, "\xE9\xE9\xE9\xE9");
  EXPECT_EQ(DecodeWords(coded), "\xE9\xE9\xE9\xE9");
}
