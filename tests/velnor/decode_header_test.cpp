// Header decoding through the exports: encoded words, unfolding, local dates, handles and the caller's buffer.
// (decode_header_python_test.cpp reads the same values with Python's email package.)
#include "tests/support/environment.h"
#include "tests/velnor/decode_header_cases.h"
#include "tests/support/temp_dir.h"
#include "velnor/mime/folding.h"
#include "velnor/velnor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <sstream>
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
      {"csISO2022JP", "=?csISO2022JP?B?GyRCJDMkcyRLJEEkTxsoQg==?=", "こんにちは"},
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

TEST(DecodeHeader, EachEncodedWordIsReadInItsOwnCharset) {
  for (const test::MixedCase& c : test::kMixedCases) {
    std::string block = std::string(c.name) + ": " + c.value + "\r\n\r\n";
    EXPECT_EQ(DecodeOne(block, c.name), c.text) << c.what;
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
  test::ScopedTimeZone zone("TST-1");  // UTC+1, no daylight time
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
    std::istringstream text(got);
    text >> std::get_time(&t, "%Y-%m-%d %H:%M:%S");
    ASSERT_FALSE(text.fail()) << got;
    t.tm_isdst = -1;
    std::time_t read = std::mktime(&t);
    EXPECT_GE(read, before) << date;
    EXPECT_LE(read, after) << date;
  }
  EXPECT_EQ(DecodeOne("Date:\r\n\r\n", "Date"), "");  // an empty Date stays empty
}

}  // namespace

// Values as readers of real mail meet them come out as valid UTF-8 (decode_header_cases.h).
TEST(DecodeHeader, ValuesAreAlwaysUtf8Text) {
  for (const test::Utf8Case& c : test::kUtf8Cases) {
    EXPECT_EQ(DecodeOne(std::string("Subject: ") + c.value + "\r\n\r\n", "Subject"), c.text) << c.what;
  }
}

// 8-bit bytes outside encoded words: UTF-8 stays, anything else becomes U+FFFD, one per ill-formed part.
TEST(DecodeHeader, RawBytesThatAreNoUtf8BecomeReplacementCharacters) {
  for (const auto& [raw, text] : test::kRawCases) {
    EXPECT_EQ(DecodeOne(std::string("Subject: ") + raw + "\r\n\r\n", "Subject"), text) << raw;
  }
}
