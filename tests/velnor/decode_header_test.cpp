// Header decoding through the exports: encoded words, unfolding, local dates, handles and the caller's buffer.
// Values mixing charsets are also read by Python's email package as an independent check.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "velnor/mime/folding.h"
#include "velnor/velnor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

std::string Field(int handle, const char* name, int size = 4096) {
  std::vector<char> buffer(static_cast<size_t>(size), 'x');
  EXPECT_EQ(DecodeGetField(handle, name, buffer.data(), size), handle) << name;
  return buffer.data();
}

// Decodes a block and reads one field, freeing the handle after.
std::string DecodeOne(const std::string& block, const char* name) {
  int h = DecodeHeader(0, block.c_str(), static_cast<int>(block.size()));
  EXPECT_GT(h, 0) << block;
  std::string value = Field(h, name);
  DecodeClear(h);
  return value;
}

struct ZoneScope {
  explicit ZoneScope(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ZoneScope() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  bool had_;
  std::string old_;
};

struct CharsetCase {
  const char* charset;
  const char* word;
  const char* text;
};

TEST(DecodeHeader, EncodedWordsInManyCharsetsComeBackAsUtf8) {
  const CharsetCase cases[] = {
      {"UTF-8", "=?UTF-8?B?R3LDvMOfZSBhdXMgS8O2bG4g4pyT?=", "Grüße aus Köln ✓"},
      {"ISO-8859-1", "=?ISO-8859-1?Q?Caf=E9_d=E9j=E0_vu?=", "Café déjà vu"},
      {"ISO-8859-2", "=?ISO-8859-2?B?WmG/87PmIGfqtmyx?=", "Zażółć gęślą"},
      {"windows-1251", "=?windows-1251?B?z/Do4uXyLCDs6PA=?=", "Привет, мир"},
      {"KOI8-R", "=?KOI8-R?Q?=F3=DF=C5=DB=D8_=C5=DD=A3?=", "Съешь ещё"},
      {"GB2312", "=?GB2312?B?xOO6w8rAvec=?=", "你好世界"},
      {"Shift_JIS", "=?Shift_JIS?B?grGC8YLJgr+CzQ==?=", "こんにちは"},
      {"Big5", "=?Big5?B?wWPF6aSkpOU=?=", "繁體中文"},
      // Stateful charsets whose bytes are all below 0x80.
      {"ISO-2022-JP", "=?ISO-2022-JP?B?GyRCJDMkcyRLJEEkTxsoQg==?=", "こんにちは"},
      {"UTF-7", "=?UTF-7?B?R3IrQVB3QTN3LWU=?=", "Grüße"},
      {"lower-case name", "=?iso-8859-1?q?Caf=E9?=", "Café"},
  };
  for (const CharsetCase& c : cases) {
    std::string block = std::string("Subject: ") + c.word + "\r\nFrom: " + c.word + " <a@example.org>\r\n\r\n";
    EXPECT_EQ(DecodeOne(block, "Subject"), c.text) << c.charset;
    // A display name holding a comma comes back quoted: unquoted it would split the mailbox in two.
    std::string name = std::string_view(c.text).find(',') == std::string_view::npos ? c.text : '"' + std::string(c.text) + '"';
    EXPECT_EQ(DecodeOne(block, "from"), name + " <a@example.org>") << c.charset;
  }
}

struct ValueCase {
  const char* what;
  const char* block;
  const char* name;
  const char* value;
};

TEST(DecodeHeader, FieldValues) {
  const ValueCase cases[] = {
      {"adjacent words joined without the blank", "Subject: =?UTF-8?Q?Hel?= =?UTF-8?Q?lo?=\r\n\r\n", "Subject",
       "Hello"},
      {"adjacent words over a folded line", "Subject: =?ISO-8859-1?Q?Gr=FC?=\r\n =?ISO-8859-1?Q?=DFe?=\r\n\r\n",
       "Subject", "Grüße"},
      {"word between plain text", "Subject: Re: =?UTF-8?B?w6TDtsO8?= again\r\n\r\n", "Subject", "Re: äöü again"},
      {"folded field unfolded", "Subject: a long\r\n\tsubject line\r\n   continued\r\n\r\n", "Subject",
       "a long subject line continued"},
      {"folded address list", "To: a@example.org,\r\n b@example.org\r\n\r\n", "To", "a@example.org, b@example.org"},
      {"missing field", "Subject: x\r\n\r\n", "From", ""},
      {"name ignores case", "SUBJECT: shout\r\n\r\n", "subject", "shout"},
      {"first of repeated fields", "Received: one\r\nReceived: two\r\n\r\n", "Received", "one"},
      {"empty block", "\r\n", "Subject", ""},
      {"fields after the empty line are body", "Subject: head\r\n\r\nFrom: body@example.org\r\n", "From", ""},
      {"plain 8-bit UTF-8 kept", "Subject: Grüße\r\n\r\n", "Subject", "Grüße"},
      {"unterminated word decoded to the line end", "Subject: =?UTF-8?B?SGVsbG8\r\n\r\n", "Subject", "Hello"},
      {"characters outside base64 skipped", "Subject: =?UTF-8?B?***?=\r\n\r\n", "Subject", ""},
      {"bad quoted-printable escape", "Subject: =?UTF-8?Q?a=ZZb?=\r\n\r\n", "Subject", "aZZb"},
      {"unknown charset: its 8-bit bytes are no text", "Subject: =?x-unknown?Q?a=E9b?=\r\n\r\n", "Subject",
       "a\uFFFD" "b"},
      {"bytes invalid in their charset", "Subject: =?UTF-8?Q?a=FFb?=\r\n\r\n", "Subject", "a\uFFFD" "b"},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(DecodeOne(c.block, c.name), c.value) << c.what;
}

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

struct MixedCase {
  const char* what;
  const char* name;
  const char* value;
  const char* text;
  bool python;  // false where Python cannot read the value (an unknown charset)
};

TEST(DecodeHeader, EachEncodedWordIsReadInItsOwnCharset) {
  const MixedCase cases[] = {
      {"ISO-8859-1 Q then UTF-8 B", "Subject", "=?ISO-8859-1?Q?f=FCr?= =?UTF-8?B?w6Q=?=", "fürä", true},
      {"UTF-8 B then KOI8-R Q", "Subject", "=?UTF-8?B?0J/RgNC40LLQtdGC?= =?KOI8-R?Q?=CD=C9=D2?=", "Приветмир", true},
      {"windows-1251 B then ISO-8859-1 Q", "Subject", "=?windows-1251?B?z/Do4uXy?= =?ISO-8859-1?Q?caf=E9?=",
       "Приветcafé", true},
      {"adjacent over folding white space", "Subject", "=?UTF-8?Q?caf=C3=A9?=\r\n =?ISO-8859-2?B?sQ==?=", "caféą",
       true},
      {"plain text between words", "Subject", "Re: =?ISO-8859-1?Q?f=FCr?= und =?KOI8-R?B?7sE=?= ende",
       "Re: für und На ende", true},
      {"plain UTF-8 text left as it is", "Subject", "Grüße =?ISO-8859-1?Q?f=FCr?= dich", "Grüße für dich", true},
      {"unknown charset between known ones", "Subject",
       "=?ISO-8859-1?Q?=E9?= =?x-unknown?Q?=E9?= =?KOI8-R?Q?=C1?=", "é\uFFFDа", false},
      {"a character split over two words of one charset", "Subject", "=?Shift_JIS?B?gw==?= =?shift_jis?B?XA==?=",
       "ソ", true},
      {"a quoted word whose bytes hold a backslash", "From", "\"=?Shift_JIS?B?g1w=?=\" <a@example.org>",
       "\"ソ\" <a@example.org>", true},
      {"mixed words in an address list", "To",
       "=?ISO-8859-1?Q?J=F6rg?= <j@example.org>, =?KOI8-R?B?8MXU0g==?= <p@example.org>",
       "Jörg <j@example.org>, Петр <p@example.org>", true},
  };
  std::vector<std::string> values;
  for (const MixedCase& c : cases) values.push_back(c.value);
  std::vector<std::string> python = DecodeWithPython(values);
  ASSERT_EQ(python.size(), values.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const MixedCase& c = cases[i];
    std::string block = std::string(c.name) + ": " + c.value + "\r\n\r\n";
    EXPECT_EQ(DecodeOne(block, c.name), c.text) << c.what;
    if (c.python) EXPECT_EQ(python[i], c.text) << c.what;
    else EXPECT_EQ(python[i], "<error>") << c.what;
  }
}

TEST(DecodeHeader, UnfoldsWhetherOrNotFoldingIsOn) {
  for (bool folding : {false, true}) {
    velnor::SetFoldingEnabled(folding);
    EXPECT_EQ(DecodeOne("Subject: one\r\n two\r\n\r\n", "Subject"), "one two") << folding;
  }
  velnor::SetFoldingEnabled(false);
}

TEST(DecodeHeader, TextThatDoesNotParseGivesZero) {
  const char* cases[] = {
      "Subject: no line end",
      "Subject: x\r\nFrom: no line end",
      "",
  };
  for (const char* text : cases) EXPECT_EQ(DecodeHeader(0, text, 0), 0) << text;
  EXPECT_EQ(DecodeHeader(0, nullptr, 10), 0);
}

TEST(DecodeHeader, LengthLimitsTheText) {
  std::string text = "Subject: kept\r\n\r\nSubject: beyond";
  // Length 0 or less reads up to the NUL; a positive length reads that many bytes only.
  int h = DecodeHeader(0, text.c_str(), -1);
  ASSERT_GT(h, 0);
  EXPECT_EQ(Field(h, "Subject"), "kept");
  DecodeClear(h);
  EXPECT_EQ(DecodeHeader(0, text.c_str(), 10), 0);  // "Subject: k" has no line end
}

TEST(DecodeHeader, HandleRule) {
  int h = DecodeHeader(0, "Subject: first\r\n\r\n", 0);
  ASSERT_GT(h, 0);
  // A held handle is reused for the next block.
  EXPECT_EQ(DecodeHeader(h, "Subject: second\r\n\r\n", 0), h);
  EXPECT_EQ(Field(h, "Subject"), "second");
  // A block that does not parse leaves the entry as it was.
  EXPECT_EQ(DecodeHeader(h, "Subject: broken", 0), 0);
  EXPECT_EQ(Field(h, "Subject"), "second");

  // A handle the table does not hold gets a new entry; numbers are never issued twice.
  int other = DecodeHeader(h + 1000, "Subject: other\r\n\r\n", 0);
  EXPECT_GT(other, h);
  EXPECT_NE(other, h + 1000);

  EXPECT_EQ(DecodeClear(h), h);
  char buffer[8] = "keep";
  EXPECT_EQ(DecodeGetField(h, "Subject", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "keep");  // untouched for an unknown handle
  EXPECT_EQ(DecodeClear(h), h);  // clearing again does nothing but answers the same
  EXPECT_EQ(DecodeClear(0), 0);
  EXPECT_EQ(DecodeClear(-5), -5);

  // A cleared handle passed again makes a new entry under a new handle.
  int fresh = DecodeHeader(h, "Subject: fresh\r\n\r\n", 0);
  EXPECT_GT(fresh, other);
  EXPECT_EQ(Field(fresh, "Subject"), "fresh");
  EXPECT_EQ(Field(other, "Subject"), "other");  // clearing one entry leaves the others
  DecodeClear(other);
  DecodeClear(fresh);
}

TEST(DecodeHeader, CallerBuffer) {
  std::string value(5000, 'v');
  std::string block = "Subject: " + value + "\r\n\r\n";
  int h = DecodeHeader(0, block.c_str(), 0);
  ASSERT_GT(h, 0);
  struct Case {
    int size;
    size_t expected_length;
  };
  for (Case c : {Case{4096, 4095}, Case{5001, 5000}, Case{5000, 4999}, Case{6000, 5000}, Case{1, 0}}) {
    std::vector<char> buffer(static_cast<size_t>(c.size) + 1, 'x');
    EXPECT_EQ(DecodeGetField(h, "Subject", buffer.data(), c.size), h);
    EXPECT_EQ(std::string(buffer.data()), value.substr(0, c.expected_length)) << c.size;
    // The buffer is zeroed after the value up to its end, and nothing is written past it.
    for (int i = static_cast<int>(c.expected_length); i < c.size; ++i) ASSERT_EQ(buffer[i], '\0') << c.size;
    EXPECT_EQ(buffer[c.size], 'x') << c.size;
  }
  for (int size : {0, -1}) {
    char buffer[4] = "abc";
    EXPECT_EQ(DecodeGetField(h, "Subject", buffer, size), h);
    EXPECT_STREQ(buffer, "abc");
  }
  EXPECT_EQ(DecodeGetField(h, "Subject", nullptr, 100), h);
  EXPECT_EQ(DecodeGetField(h, nullptr, nullptr, 0), h);
  char empty[4] = "abc";
  EXPECT_EQ(DecodeGetField(h, nullptr, empty, 4), h);
  EXPECT_STREQ(empty, "");
  DecodeClear(h);
}

struct DateCase {
  const char* date;
  const char* local;
};

TEST(DecodeHeader, DateInLocalTime) {
  ZoneScope zone("TST-1");  // UTC+1, no daylight time
  const DateCase cases[] = {
      {"Mon, 15 Jan 2024 10:20:30 -0500", "2024-01-15 16:20:30"},
      {"Mon, 15 Jan 2024 10:20:30 +0100", "2024-01-15 10:20:30"},
      {"Mon, 15 Jan 2024 10:20:30 +0530", "2024-01-15 05:50:30"},
      {"Mon, 15 Jan 2024 10:20:30 +0000", "2024-01-15 11:20:30"},
      {"Mon, 15 Jan 2024 10:20:30 GMT", "2024-01-15 11:20:30"},
      {"Mon, 15 Jan 2024 10:20:30 UT", "2024-01-15 11:20:30"},
      {"Mon, 15 Jan 2024 10:20:30 EST", "2024-01-15 16:20:30"},
      {"15 Jan 2024 10:20 -0000", "2024-01-15 11:20:00"},
      {"Sun, 31 Dec 2023 23:30:00 -0100", "2024-01-01 01:30:00"},
      {"Thu, 29 Feb 2024 00:10:00 +0200", "2024-02-28 23:10:00"},
      {"Tue, 3 Jun 25 14:05:09 +0200 (CEST)", "2025-06-03 13:05:09"},
      {"Tue, 3 Jun 2025 14:05:09 +0200 (a comment - with a dash)", "2025-06-03 13:05:09"},
      {"Mon, 15 Jan 2024 10:20:30", "2024-01-15 10:20:30"},
  };
  for (const DateCase& c : cases) {
    std::string block = std::string("Date: ") + c.date + "\r\n\r\n";
    EXPECT_EQ(DecodeOne(block, "Date"), c.local) << c.date;
    EXPECT_EQ(DecodeOne(block, "date"), c.local) << c.date;
  }
}

TEST(DecodeHeader, UnreadableDateGivesTheCurrentTime) {
  for (const char* date : {"yesterday", "Mon, 45 Jan 2024 10:00:00 +0000", "15 Foo 2024 10:00:00 +0000",
                           "15 Jan 2024 25:00:00 +0000", "15 Jan 2024"}) {
    std::string block = std::string("Date: ") + date + "\r\n\r\n";
    std::time_t before = std::time(nullptr);
    std::string got = DecodeOne(block, "Date");
    std::time_t after = std::time(nullptr);
    std::tm t{};
    ASSERT_NE(strptime(got.c_str(), "%Y-%m-%d %H:%M:%S", &t), nullptr) << got;
    t.tm_isdst = -1;
    std::time_t read = std::mktime(&t);
    EXPECT_GE(read, before) << date;
    EXPECT_LE(read, after) << date;
  }
  EXPECT_EQ(DecodeOne("Date:\r\n\r\n", "Date"), "");  // an empty Date stays empty
}

}  // namespace

// What readers of real mail meet: lower-case hex, languages in encoded words, charsets under names iconv lacks,
// bytes of no charset. Every value comes out as valid UTF-8, and as Python's current parser reads it.
TEST(DecodeHeader, ValuesAreAlwaysUtf8Text) {
  struct Case {
    const char* what;
    const char* value;
    const char* text;
    bool python;  // false where Python does not know the charset's name
  } cases[] = {
      {"lower-case hex in Q", "=?utf-8?q?caf=c3=a9_=c2=a2?=", "café ¢", true},
      {"mixed-case hex in Q", "=?ISO-8859-1?Q?Gr=fc=DFe?=", "Grüße", true},
      {"language after the charset, Q", "=?ISO-8859-1*de?Q?Gr=FC=DFe?=", "Grüße", true},
      {"language after the charset, B", "=?UTF-8*en-US?B?w6k=?=", "é", true},
      {"ks_c_5601-1987", "=?ks_c_5601-1987?B?x9Gx27D6ILjewM8=?=", "한글과 메일", true},
      {"UNICODE-1-1-UTF-7", "=?UNICODE-1-1-UTF-7?Q?+AOk-t+AOk-?=", "été", true},
      {"ISO-8859-8-I", "=?ISO-8859-8-I?B?+ezl7Q==?=", "שלום", false},
      {"x-sjis", "=?x-sjis?B?g26DjQ==?=", "ハロ", false},
      {"unknown charset", "=?x-unknown?Q?a=E9b?=", "a\uFFFD" "b", true},
      {"a byte of no character in its charset", "=?UTF-8?Q?a=FFb=E2=82?=", "a\uFFFD" "b\uFFFD", true},
      {"a byte Shift_JIS has no character for", "=?Shift_JIS?B?gUCggQ==?=", "\u3000\uFFFD\uFFFD", false},
  };
  std::vector<std::string> values;
  for (const Case& c : cases) values.push_back(c.value);
  std::vector<std::string> python = DecodeWithPython(values, "--registry");
  ASSERT_EQ(python.size(), values.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(DecodeOne(std::string("Subject: ") + c.value + "\r\n\r\n", "Subject"), c.text) << c.what;
    if (c.python) {
      EXPECT_EQ(python[i], c.text) << c.what;
    }
  }
}

// 8-bit bytes outside encoded words: UTF-8 stays, anything else becomes U+FFFD, one per ill-formed part.
TEST(DecodeHeader, RawBytesThatAreNoUtf8BecomeReplacementCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"Gr\xC3\xBC\xC3\x9F" "e", "Grüße"},
      {"caf\xE9", "caf\uFFFD"},
      {"a\xE2\x82x\xFF" "b\xC0\xAF", "a\uFFFDx\uFFFD" "b\uFFFD\uFFFD"},
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate's bytes
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
  };
  std::vector<std::string> values;
  for (const auto& [raw, text] : cases) values.push_back(raw);
  // Python's UTF-8 decoder with "replace" puts the same replacement characters.
  std::vector<std::string> python = DecodeWithPython(values, "--replace");
  ASSERT_EQ(python.size(), values.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(DecodeOne(std::string("Subject: ") + cases[i].first + "\r\n\r\n", "Subject"), cases[i].second) << i;
    EXPECT_EQ(python[i], cases[i].second) << i;
  }
}
