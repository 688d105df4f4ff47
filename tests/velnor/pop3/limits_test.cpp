// POP3 replies held to their deadlines and size bounds: scripted servers that drip their replies or never end them
// give up the connection within the limits, and a message larger than announced stops RETR with its file gone.
#include "velnor/pop3_login.h"

#include "tests/support/temp_dir.h"
#include "tests/velnor/pop3/pop3_test_util.h"
#include "tests/velnor/pop3/script_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

using test::QueryLog;
using test::Reply;
using Then = test::Reply::Then;

namespace {

// Replies held to `seconds` as a whole: one, so a dripping server is given up within about a second; more where
// a size bound is to end an answer (a busy machine may take a while to send a megabyte line by line).
velnor::Pop3Limits ShortLimits(int seconds) {
  velnor::Pop3Limits limits;
  limits.reply_idle_seconds = limits.answer_idle_seconds = 5;
  limits.reply_seconds = limits.answer_seconds = seconds;
  limits.answer_bytes_per_second = size_t{1} << 40;  // no time added for large answers
  limits.unannounced_message_bytes = 64 << 10;
  return limits;
}

std::vector<Reply> LoggedIn(std::vector<Reply> more = {}) {
  std::vector<Reply> replies{{"+OK\r\n"}, {"+OK Logged in.\r\n"}};
  replies.insert(replies.end(), more.begin(), more.end());
  return replies;
}

int Connect(int handle, int port, int seconds = 1) {
  return velnor::Pop3ConnectWith(handle, {"127.0.0.1", port, false, "u", "p"}, ShortLimits(seconds));
}

struct Case {
  const char* name;
  Reply greeting;
  std::vector<Reply> replies;
  std::function<std::string(int handle, int port, const test::TempDir& dir)> calls;
  std::string results;  // joined by "|"
  std::string state;    // Pop3QueryLog which 0 afterwards, after the CONNECT line when logged in
  bool logged_in = true;
};

std::string Retr(int handle, int number, const test::TempDir& dir) {
  int n = Pop3RETR(handle, number, (dir / "m.eml").c_str());
  return std::to_string(n) + (std::filesystem::exists(dir / "m.eml") ? " file" : " no file");
}

const std::string kMessageLimit = std::to_string(2 * 100 + (1 << 20));
const std::string kMailboxLimit = std::to_string(2 * 5000 + (1 << 20));

const Case kCases[] = {
    {"dripped greeting", {"+OK dripping in slowly\r\n", Then::kDripped}, LoggedIn(),
     [](int h, int p, const test::TempDir&) { return std::to_string(Connect(h, p)); }, "0", "", false},
    {"dripped status reply", {"+OK\r\n"}, LoggedIn({{"+OK 2 320 but slowly\r\n", Then::kDripped}}),
     [](int h, int p, const test::TempDir&) {
       if (!Connect(h, p)) return std::string("x");
       std::string r = std::to_string(Pop3STAT(h));
       return r + "|" + std::to_string(Pop3STAT(h));  // the connection was given up: nothing more is read
     },
     "0|0", ""},
    {"endless status reply", {"+OK\r\n"}, LoggedIn({{"+OK " + std::string(200000, 'x')}}),
     [](int h, int p, const test::TempDir&) {
       if (!Connect(h, p, 60)) return std::string("x");
       return std::to_string(Pop3STAT(h));
     },
     "0", ""},
    {"endless TOP", {"+OK\r\n"}, LoggedIn({{"+OK\r\n", Then::kEndless}}),
     [](int h, int p, const test::TempDir&) {
       if (!Connect(h, p, 60)) return std::string("x");
       char buffer[100] = "";
       return std::to_string(Pop3TOP(h, 1, buffer, sizeof buffer));
     },
     "0", "header is larger than buffer\r\n"},
    {"dripped TOP", {"+OK\r\n"}, LoggedIn({{"+OK\r\nSubject: slowly\r\n\r\n.\r\n", Then::kDripped}}),
     [](int h, int p, const test::TempDir&) {
       if (!Connect(h, p)) return std::string("x");
       char buffer[100] = "";
       return std::to_string(Pop3TOP(h, 1, buffer, sizeof buffer));
     },
     "0", "POP3 remote network readline timeout\r\n"},
    {"RETR past the size it announced", {"+OK\r\n"}, LoggedIn({{"+OK 100 octets\r\n", Then::kEndless}}),
     [](int h, int p, const test::TempDir& dir) { return Connect(h, p, 60) ? Retr(h, 1, dir) : "x"; }, "0 no file",
     "message is larger than " + kMessageLimit + " bytes\r\n"},
    {"RETR without a size, past the whole mailbox", {"+OK\r\n"},
     LoggedIn({{"+OK 1 5000\r\n"}, {"+OK\r\n", Then::kEndless}}),
     [](int h, int p, const test::TempDir& dir) {
       if (!Connect(h, p, 60)) return std::string("x");
       std::string r = std::to_string(Pop3STAT(h));
       return r + "|" + Retr(h, 1, dir);
     },
     "1|0 no file", "message is larger than " + kMailboxLimit + " bytes\r\n"},
    {"RETR of a size nobody announced", {"+OK\r\n"}, LoggedIn({{"+OK\r\n", Then::kEndless}}),
     [](int h, int p, const test::TempDir& dir) { return Connect(h, p, 60) ? Retr(h, 1, dir) : "x"; }, "0 no file",
     "message is larger than 65536 bytes\r\n"},
    {"dripped RETR", {"+OK\r\n"}, LoggedIn({{"+OK 40\r\nSubject: slowly\r\n\r\nbody\r\n.\r\n", Then::kDripped}}),
     [](int h, int p, const test::TempDir& dir) { return Connect(h, p) ? Retr(h, 1, dir) : "x"; }, "0 no file",
     "POP3 remote network readline timeout\r\n"},
    {"RETR within its bound", {"+OK\r\n"}, LoggedIn({{"+OK 20 octets\r\nSubject: x\r\n\r\nbody\r\n.\r\n"}}),
     [](int h, int p, const test::TempDir& dir) { return Connect(h, p) ? Retr(h, 1, dir) : "x"; }, "20 file", ""},
};

}  // namespace

TEST(Pop3Limits, MisbehavingServersAreGivenUp) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ScriptPeer peer(c.greeting, c.replies);
    test::TempDir dir;
    int handle = Pop3Start(c.name, 0);
    ASSERT_GT(handle, 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(c.calls(handle, peer.port(), dir), c.results);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 30.0);
    EXPECT_EQ(QueryLog(handle, 0), (c.logged_in ? test::ConnectText(peer.port()) : "") + c.state);
    Pop3Clear(handle);
  }
}
