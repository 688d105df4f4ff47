/*
 * Checks the session log from the inside out: first the time text, then one formatted line, then
 * WriteSessionLog, which sends such a line to a string, to an edit control or to both. The tests
 * that use the current time check only the shape of the stamp, while fixed times are compared as
 * whole text. The last three cover how a control that has grown long is cut before the new line
 * goes in.
 */
#include "velnor/session_log.h"

#include "platform/memory_window.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace velnor;
namespace mw = platform::memory_window;

namespace {

// Holds the time zone at UTC for the length of each test, since the fixed times below are compared
// with UTC clock texts.
class SessionLog : public ::testing::Test {
 protected:
  test::ScopedTimeZone zone_{"UTC0"};
};

// "[yy-mm-dd hh:mm:ss]" at the start of text.
bool StartsWithStamp(std::string_view text) {
  constexpr std::string_view kShape = "[00-00-00 00:00:00]";
  if (text.size() < kShape.size()) return false;
  for (size_t i = 0; i < kShape.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    // A '0' in the shape stands for any digit and every other character must match itself. Ranges
    // are not checked, so month 99 would pass.
    if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return false;
  }
  return true;
}

// One bracket, eight characters of date, a space, eight of time and one bracket: 1 + 8 + 1 + 8 + 1
// = 19.
constexpr size_t kStampSize = 19;

}  // namespace

TEST_F(SessionLog, TimeIsTwoDigitYearAndTwentyFourHourClock) {
  EXPECT_EQ(FormatLogTime(0), "70-01-01 00:00:00");
  EXPECT_EQ(FormatLogTime(1700000000), "23-11-14 22:13:20");
  // A time whose year does not fit the calendar fields gives an empty text, which LineFormat then
  // shows as "[]".
  EXPECT_EQ(FormatLogTime(std::numeric_limits<std::time_t>::max()), "");
}

TEST_F(SessionLog, LineFormat) {
  struct Case {
    std::time_t time;
    const char* tag;
    const char* text;
    const char* line;
  } cases[] = {
      {1700000000, "SEND", "QUIT\r\n", "[23-11-14 22:13:20] SEND: QUIT"},
      {1700000000, "RECV", "250 OK\r\n\r\n\n", "[23-11-14 22:13:20] RECV: 250 OK"},
      {1700000000, "SMTP", "a\r\nb", "[23-11-14 22:13:20] SMTP: a\r\nb"},  // only the end is trimmed
      {1700000000, "BGIN", "", "[23-11-14 22:13:20] BGIN: "},
      {1700000000, "", "ignored", "[23-11-14 22:13:20]"},
      {std::numeric_limits<std::time_t>::max(), "RSLT", "x", "[] RSLT: x"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSessionLogLine(c.time, c.tag, c.text), c.line) << c.text;
}

TEST_F(SessionLog, AppendsLinesWithCrLfToTheLogString) {
  std::string log;
  WriteSessionLog("SEND", "QUIT\r\n", 0, &log);
  WriteSessionLog("", "", 0, &log);
  // Two stamps, 13 characters for " SEND: QUIT\r\n" and 2 for the line end of the second entry,
  // which has no tag and so is a bare stamp.
  ASSERT_EQ(log.size(), 2 * kStampSize + 15) << log;
  EXPECT_TRUE(StartsWithStamp(log));
  EXPECT_EQ(log.substr(kStampSize, 13), " SEND: QUIT\r\n");
  EXPECT_TRUE(StartsWithStamp(log.substr(kStampSize + 13)));
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
}

TEST_F(SessionLog, EchoesIntoTheEditControl) {
  // Seven characters, so two before the old end is position 5.
  platform::WindowHandle edit = mw::Create("first\r\n");
  std::string log;
  WriteSessionLog("RECV", "220 ready", edit, &log);
  EXPECT_EQ(platform::EditText(edit), "first\r\n" + log);
  // The caret is put two characters before the old end, and scrolled into view before and after.
  EXPECT_EQ(mw::Selection(edit), std::make_pair(5, 5));
  EXPECT_EQ(mw::ScrollCount(edit), 2);
  mw::Destroy(edit);
}

TEST_F(SessionLog, LongControlIsCutToWholeLinesOfItsLastPart) {
  // 20000 characters in lines of 100 (98 + CR LF), the last one without its line end.
  std::string text;
  // Each pass adds 100 characters, so 200 passes reach exactly 20000, the last line end included.
  // The letter changes from line to line, so a cut at a neighbouring line would show.
  for (int i = 0; text.size() < 20000; ++i) text += std::string(98, static_cast<char>('a' + i % 26)) + "\r\n";
  text.resize(20000);
  platform::WindowHandle edit = mw::Create(text);
  WriteSessionLog("SEND", "NOOP", edit, nullptr);

  // The last 8192 characters start at offset 11808, eight characters into a line. The rest of that
  // line is dropped too, so the kept text starts at 11900 and is 8100 long.
  std::string tail = text.substr(20000 - 8192);
  std::string kept = tail.substr(tail.find("\r\n") + 2);
  std::string now = platform::EditText(edit);
  ASSERT_GT(now.size(), kept.size());
  EXPECT_EQ(now.substr(0, kept.size()), kept);
  EXPECT_TRUE(StartsWithStamp(now.substr(kept.size())));
  EXPECT_EQ(now.substr(kept.size() + kStampSize), " SEND: NOOP\r\n");
  EXPECT_LE(kept.size(), 8192u);
  mw::Destroy(edit);
}

TEST_F(SessionLog, ShortControlIsNotCut) {
  // Together with the 20000 above, this places the limit at 16384 or more and below 20000.
  std::string text(16384, 'x');
  platform::WindowHandle edit = mw::Create(text);
  WriteSessionLog("SEND", "NOOP", edit, nullptr);
  EXPECT_EQ(platform::EditText(edit).substr(0, text.size()), text);
  mw::Destroy(edit);
}

TEST_F(SessionLog, CutNeverSplitsACharacter) {
  // Two-byte characters and no line break: the kept part starts at a character.
  std::string text;
  while (text.size() < 20000) text += "\xC3\xA9";
  platform::WindowHandle edit = mw::Create(text);
  WriteSessionLog("SEND", "x", edit, nullptr);
  std::string now = platform::EditText(edit);
  EXPECT_EQ(now.substr(0, 2), "\xC3\xA9");
  // The 20000 bytes are 10000 characters. The cut keeps 8192 characters, not bytes, so the new
  // line's bracket comes after 16384 bytes.
  EXPECT_EQ(now.find('['), 8192u * 2);
  mw::Destroy(edit);
}
