#include "platform/base64.h"
#include "velnor/smtp_client.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velnor;
using platform::Base64Encode;

// Whatever line ends the data holds, the wire gets CR LF and a doubled dot at every line start: no data can end
// DATA early.
TEST(DotStuffer, EveryLineEndsWithCrLfAndADotThatStartsALineIsDoubled) {
  struct Case {
    std::vector<std::string> chunks;
    std::string wire;
    std::string terminator;
  } cases[] = {
      {{"a\r\n.\r\nb\r\n"}, "a\r\n..\r\nb\r\n", ".\r\n"},
      {{".x\r\n..y\r\n"}, "..x\r\n...y\r\n", ".\r\n"},  // the very first line too
      {{"a.b\r\nc. \r\n"}, "a.b\r\nc. \r\n", ".\r\n"},  // dots inside lines stay
      {{"a\r\n", ".b\r\n"}, "a\r\n..b\r\n", ".\r\n"},     // line start at a chunk boundary
      {{"a\r", "\n.b"}, "a\r\n..b", "\r\n.\r\n"},         // CR LF split between chunks
      {{"a\n.b\r.c\r\n"}, "a\r\n..b\r\n..c\r\n", ".\r\n"},  // bare LF and bare CR end lines too
      {{"a\n.\nMAIL FROM:<x@y>\n"}, "a\r\n..\r\nMAIL FROM:<x@y>\r\n", ".\r\n"},
      {{"a\r\r\n.\n\n"}, "a\r\n\r\n..\r\n\r\n", ".\r\n"},
      {{"a\r", ".b"}, "a\r\n..b", "\r\n.\r\n"},          // a bare CR at a chunk's end
      {{"last\r"}, "last", "\r\n.\r\n"},                     // ... and at the data's end
      {{"no line end"}, "no line end", "\r\n.\r\n"},
      {{"..a line", " goes on.\n."}, "...a line goes on.\r\n..", "\r\n.\r\n"},  // a chunk that starts mid-line
      {{std::string("a\0.b\r\n.\0", 8)}, std::string("a\0.b\r\n..\0", 9), "\r\n.\r\n"},  // NUL bytes go as they are
      {{}, "", ".\r\n"},
  };
  for (const Case& c : cases) {
    DotStuffer stuffer;
    std::string wire;
    for (const std::string& chunk : c.chunks) wire += stuffer.Stuff(chunk);
    EXPECT_EQ(wire, c.wire);
    EXPECT_EQ(stuffer.Terminator(), c.terminator) << c.wire;
  }
}

TEST(LoginCredentials, UserFirstUnlessThePromptAsksForThePassword) {
  const std::string user = Base64Encode("me@example.test"), pass = Base64Encode("s3cret");
  struct Case {
    std::string prompt;  // decoded first prompt
    bool password_first;
  } cases[] = {
      {"Username:", false}, {"USERNAME", false}, {"User Name", false}, {std::string("User Name\0", 10), false},
      {"Login:", false},    {"", false},         {"Password:", true},  {"password", true},
      {"PASSWORD please", true},
  };
  for (const Case& c : cases) {
    auto [first, second] = LoginCredentials("334 " + Base64Encode(c.prompt), "me@example.test", "s3cret");
    if (c.password_first) {
      EXPECT_EQ(first.line, pass + "\r\n") << c.prompt;
      EXPECT_EQ(second.line, user + "\r\n") << c.prompt;
      EXPECT_EQ(first.log, "******** [me@example.test]");
      EXPECT_EQ(second.log, user + " [*******]");
    } else {
      EXPECT_EQ(first.line, user + "\r\n") << c.prompt;
      EXPECT_EQ(second.line, pass + "\r\n") << c.prompt;
      EXPECT_EQ(first.log, user + " [me@example.test]");
      EXPECT_EQ(second.log, "******** [*******]");
    }
    // The password never reaches the log, not even in base64.
    EXPECT_EQ((first.log + second.log).find(pass), std::string::npos);
  }
}
