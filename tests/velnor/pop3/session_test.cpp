// The POP3 session table and the exports' answers when there is no conversation to have.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/velnor/pop3/pop3_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using test::QueryLog;

// An idle session is found again by its name in whatever case, while an empty or null name gives
// 0, which is never a valid handle.
TEST(Pop3Sessions, OneSessionPerNameIgnoringCase) {
  int first = Pop3Start("Box@Example.test", 0);
  ASSERT_GT(first, 0);
  EXPECT_EQ(Pop3Start("box@example.TEST", 0), first);
  int second = Pop3Start("other@example.test", 0);
  EXPECT_GT(second, first);
  EXPECT_EQ(Pop3Start("", 0), 0);
  EXPECT_EQ(Pop3Start(nullptr, 0), 0);
  EXPECT_EQ(Pop3Clear(first), 1);
  EXPECT_EQ(Pop3Clear(second), 1);
}

// Handles go on rising after a Clear, so an old handle kept by a caller cannot reach the new
// session of the same name. Clear answers 1 even for handles that are already cleared, zero or
// negative.
TEST(Pop3Sessions, ClearFreesTheNameAndHandlesAreNotReused) {
  int handle = Pop3Start("reuse@example.test", 0);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(Pop3Clear(handle), 1);
  EXPECT_EQ(Pop3Clear(handle), 1);
  EXPECT_EQ(Pop3Clear(0), 1);
  EXPECT_EQ(Pop3Clear(-7), 1);
  int again = Pop3Start("reuse@example.test", 0);
  EXPECT_GT(again, handle);
  EXPECT_EQ(Pop3Clear(again), 1);
}

TEST(Pop3Sessions, CommandsWithoutAConversationFailAtOnce) {
  test::TempDir dir;
  std::string path = dir / "message.eml";
  int idle = Pop3Start("idle@example.test", 0);
  ASSERT_GT(idle, 0);
  // A session that never connected, the value Pop3Start gives on failure, and a number no session
  // here has: the commands must treat all three alike.
  for (int handle : {idle, 0, 987654}) {
    char buffer[64] = "untouched";
    EXPECT_EQ(Pop3STAT(handle), 0);
    EXPECT_EQ(Pop3UIDL(handle, 1, buffer, sizeof buffer), 0);
    EXPECT_EQ(Pop3TOP(handle, 1, buffer, sizeof buffer), 0);
    // Checked after both UIDL and TOP, so neither has written even a terminating NUL.
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(Pop3RETR(handle, 1, path.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Pop3DELE(handle, 1), 0);
    EXPECT_EQ(Pop3QUIT(handle), 0);
  }
  // The refused commands also leave no trace in the session's own state and log.
  EXPECT_EQ(QueryLog(idle, 0), "");
  EXPECT_EQ(QueryLog(idle, 1), "");
  Pop3Clear(idle);
}

TEST(Pop3Sessions, QueryLogCopiesOnlyIntoARealBuffer) {
  int handle = Pop3Start("query@example.test", 0);
  char buffer[8] = "keep";
  // The result is 1 in each of these calls, so a caller cannot tell from it whether anything was
  // copied.
  EXPECT_EQ(Pop3QueryLog(987654, 1, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(Pop3QueryLog(handle, 1, buffer, 0), 1);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(Pop3QueryLog(handle, 1, nullptr, 8), 1);
  // A live handle with a real buffer is written to even for a selector like 5: "keep" gives way to
  // an empty string.
  EXPECT_EQ(Pop3QueryLog(handle, 5, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "");
  Pop3Clear(handle);
}

TEST(Pop3Sessions, InitRegistersOnlyARealFlag) {
  // A null pointer is answered with null and must not displace the flag registered before.
  EXPECT_EQ(Pop3INIT(nullptr), nullptr);
  EXPECT_EQ(test::g_pop3_run_flag_registered, &test::g_pop3_run_flag);
  EXPECT_EQ(Pop3INIT(&test::g_pop3_run_flag), &test::g_pop3_run_flag);
}

TEST(Pop3Sessions, ConnectFailuresAreLoggedAndKept) {
  int port = test::FreePort();  // nothing listens there
  int handle = Pop3Start("refused@example.test", 0);
  EXPECT_EQ(Pop3CONNECT(handle, "127.0.0.1", port, 0, "user", "secret"), 0);
  EXPECT_EQ(QueryLog(handle, 0), "connect failed\r\n");
  std::string log = QueryLog(handle, 1);
  EXPECT_NE(log.find("] POP3: CONNECT POP3 [127.0.0.1:" + std::to_string(port) + "]\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("] RECV: connect failed\r\n"), std::string::npos) << log;

  // The same handle can try again after a failure. The state then holds the newest reason alone,
  // while the log keeps its CONNECT lines.
  EXPECT_EQ(Pop3CONNECT(handle, "", port, 1, "user", "secret"), 0);
  EXPECT_EQ(QueryLog(handle, 0), "pop3 server is wrong []\r\n");
  EXPECT_NE(QueryLog(handle, 1).find("] POP3: CONNECT POP3 SSL [:"), std::string::npos);
  // The .invalid domain is reserved and never resolves, so this fails at the name lookup.
  EXPECT_EQ(Pop3CONNECT(handle, "nosuch.invalid", 110, 0, "user", "secret"), 0);
  EXPECT_EQ(QueryLog(handle, 0), "pop3 server is wrong [nosuch.invalid]\r\n");
  Pop3Clear(handle);
}

// Detect has no session to ask, so its reason comes back in the caller's buffer. It begins "POP3
// server" where a session's state has "pop3 server".
TEST(Pop3Sessions, DetectReportsWhyItFailed) {
  int port = test::FreePort();
  struct Case {
    const char* server;
    int ssl;
    const char* reason;
  } cases[] = {
      {"127.0.0.1", 0, "connect failed\r\n"},
      {"127.0.0.1", 1, "connect failed\r\n"},
      {"", 0, "POP3 server is wrong []\r\n"},
      {"nosuch.invalid", 1, "POP3 server is wrong [nosuch.invalid]\r\n"},
  };
  for (const Case& c : cases) {
    char buffer[128] = "";
    EXPECT_EQ(Pop3Detect(c.server, port, c.ssl, "user", "secret", buffer, sizeof buffer), 0) << c.server;
    EXPECT_STREQ(buffer, c.reason) << c.server << " ssl " << c.ssl;
  }
  char small[8] = "";
  EXPECT_EQ(Pop3Detect("127.0.0.1", port, 0, "user", "secret", small, sizeof small), 0);
  // Eight bytes hold seven characters and the NUL, so "connect failed" is cut to "connect".
  EXPECT_STREQ(small, "connect");
  EXPECT_EQ(Pop3Detect("127.0.0.1", port, 0, "user", "secret", nullptr, 100), 0);
}
