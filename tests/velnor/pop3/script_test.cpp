// The POP3 client against a scripted peer, for answers that no real server gives: each case is the peer's script,
// the calls the client makes, what they return, the exact bytes the client sent and the session's texts after.
// (The calls of a case are written one statement each: the operands of + run in no fixed order.)
#include "tests/support/temp_dir.h"
#include "tests/velnor/pop3/pop3_test_util.h"
#include "tests/velnor/pop3/script_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

using test::QueryLog;
using test::Reply;
using Then = test::Reply::Then;

namespace {

// The two lines of a login as Connect and Detect send them. client_bytes is compared exactly, so
// each case that gets past the password starts with these.
const std::string kLoginBytes = "USER u\r\nPASS p\r\n";
// The port is known only once a case's peer is up, long after the table is built, so Expand puts
// in the real text later.
const std::string kConnected = "%CONNECT%";  // stands for the CONNECT line with the peer's port

// Puts the two accepting replies, to USER and to PASS, in front of a case's own, so more[0]
// answers the first command after the login.
std::vector<Reply> LoggedIn(std::vector<Reply> more = {}) {
  std::vector<Reply> replies{{"+OK\r\n"}, {"+OK Logged in.\r\n"}};
  replies.insert(replies.end(), more.begin(), more.end());
  return replies;
}

// Plain TCP with the user and password that kLoginBytes spells out; the three must change
// together.
int Connect(int handle, int port) { return Pop3CONNECT(handle, "127.0.0.1", port, 0, "u", "p"); }

// The zeros make the text empty when the call writes nothing, so a refused TOP gives "0 " and a
// good one its byte count, a space and the text.
std::string Top(int handle, int number, int size) {
  std::string buffer(static_cast<size_t>(size), '\0');
  int n = Pop3TOP(handle, number, buffer.data(), size);
  return std::to_string(n) + " " + buffer.c_str();
}

// The buffer starts empty, so a failed call that writes no id gives "0 ", with nothing after the
// space.
std::string Uidl(int handle, int number) {
  char buffer[256] = "";
  int n = Pop3UIDL(handle, number, buffer, sizeof buffer);
  return std::to_string(n) + " " + buffer;
}

// Each call gets a folder of its own, so no file of an earlier case can be read by mistake. The
// folder has to outlive ReadFile, which runs before the return.
std::string Retr(int handle, int number) {
  test::TempDir dir;
  int n = Pop3RETR(handle, number, (dir / "m.eml").c_str());
  return std::to_string(n) + " " + test::ReadFile(dir / "m.eml");
}

// The buffer starts with a word that no reason contains: "1 untouched" proves that a successful
// test writes no reason at all.
std::string Detect(int port) {
  char buffer[256] = "untouched";
  int n = Pop3Detect("127.0.0.1", port, 0, "u", "p", buffer, sizeof buffer);
  return std::to_string(n) + " " + buffer;
}

using Calls = std::function<std::string(int handle, int port)>;

// The table fills the fields by position, so their order here is the order in each row. The calls
// take both handle and port, because Detect needs no session while the other exports do.
struct Case {
  const char* name;
  Reply greeting;
  std::vector<Reply> replies;
  Calls calls;
  std::string results;       // what the calls return, joined by "|"
  std::string client_bytes;  // everything the client sent
  std::string state;         // Pop3QueryLog which 0 afterwards; %CONNECT% stands for the CONNECT line
};

// Far longer than an ordinary greeting. Were a part of it left unread, the client would take that
// for the reply to USER and fall out of step.
const std::string kLong(5000, 'x');
// One line of 3000 characters whose halves differ, so a piece lost, doubled or swapped where the
// client joins its reads changes the text, not just the length.
const std::string kLongLine = std::string(1500, 'a') + std::string(1500, 'b');

// Defined after the constants and helpers it uses, since objects in one source file are
// initialized from top to bottom. The expected counts are bytes after un-stuffing. In the TOP case
// the short lines give 12 + 2 + 6 + 4 + 3 + 5 = 32 and the long line's CRLF makes 34, plus 3000
// for the line itself. In the RETR case it is 6 + 2 + 3 + 4 + 2 = 17 plus 3000. A line ". x" keeps
// its dot: only a doubled dot loses one.
const Case kCases[] = {
    // Greetings
    {"no greeting", {"", Then::kClose}, {}, [](int h, int p) { return std::to_string(Connect(h, p)); }, "0", "", ""},
    {"negative greeting is not examined", {"-ERR not today\r\n"}, LoggedIn(),
     [](int h, int p) { return std::to_string(Connect(h, p)); }, "1", kLoginBytes, kConnected},
    {"over-long greeting is read whole", {"+OK " + kLong + "\r\n"}, LoggedIn(),
     [](int h, int p) { return std::to_string(Connect(h, p)); }, "1", kLoginBytes, kConnected},
    {"bare LF and bare CR line ends", {"+OK hello\n"}, {{"+OK\r"}, {"+OK Logged in.\n"}, {"+OK 2 20\r"}},
     [](int h, int p) {
       std::string r = std::to_string(Connect(h, p));
       // The reply "+OK 2 20" ends in a lone CR and the peer sends nothing after it, so a reader
       // that waited for an LF would stall here instead of returning 2.
       return r + "|" + std::to_string(Pop3STAT(h));
     },
     "1|2",
     kLoginBytes + "STAT\r\n", kConnected},
    // Login
    {"USER refused", {"+OK\r\n"}, {{"-ERR no such user\r\n"}},
     [](int h, int p) { return std::to_string(Connect(h, p)); }, "0", "USER u\r\n", "-ERR no such user"},
    {"PASS refused", {"+OK\r\n"}, {{"+OK\r\n"}, {"-ERR [AUTH] Authentication failed.\r\n"}},
     [](int h, int p) { return std::to_string(Connect(h, p)); }, "0", kLoginBytes,
     "-ERR [AUTH] Authentication failed."},
    {"server gone after USER", {"+OK\r\n"}, {{"+OK\r\n", Then::kClose}},
     [](int h, int p) { return std::to_string(Connect(h, p)); }, "0", "USER u\r\n", ""},
    // A line end in a user name or password would send the rest as a command of its own.
    {"user name with a line end is refused before anything is sent", {"+OK\r\n"}, LoggedIn(),
     [](int h, int p) { return std::to_string(Pop3CONNECT(h, "127.0.0.1", p, 0, "u\r\nDELE 1", "p")); }, "0", "",
     "USER argument holds CR, LF or NUL: refused\r\n"},
    {"password with a bare CR is refused before anything is sent", {"+OK\r\n"}, LoggedIn(),
     [](int h, int p) { return std::to_string(Pop3CONNECT(h, "127.0.0.1", p, 0, "u", "p\rRSET")); }, "0", "",
     "PASS argument holds CR, LF or NUL: refused\r\n"},
    {"Detect: password with a line end", {"+OK\r\n"}, LoggedIn(),
     [](int, int p) {
       char buffer[128] = "";
       // Called directly because the helper's password is fixed. The reason lands in the buffer
       // and not in a session, which is why the state this case expects is empty.
       int n = Pop3Detect("127.0.0.1", p, 0, "u", "p\nQUIT", buffer, sizeof buffer);
       return std::to_string(n) + " " + buffer;
     },
     "0 PASS argument holds CR, LF or NUL: refused\r\n", "", ""},
    // STAT
    {"STAT", {"+OK\r\n"}, LoggedIn({{"+OK 7 1234\r\n"}}), [](int h, int p) { return Connect(h, p) ? std::to_string(Pop3STAT(h)) : "x"; },
     "7", kLoginBytes + "STAT\r\n", kConnected},
    {"STAT refused", {"+OK\r\n"}, LoggedIn({{"-ERR busy\r\n"}}),
     [](int h, int p) { return Connect(h, p) ? std::to_string(Pop3STAT(h)) : "x"; }, "0", kLoginBytes + "STAT\r\n",
     kConnected + "-ERR busy"},
    {"STAT without numbers", {"+OK\r\n"}, LoggedIn({{"+OK\r\n"}}),
     [](int h, int p) { return Connect(h, p) ? std::to_string(Pop3STAT(h)) : "x"; }, "0", kLoginBytes + "STAT\r\n",
     kConnected},
    {"STAT with a huge count", {"+OK\r\n"}, LoggedIn({{"+OK 99999999999999999999 5\r\n"}}),
     [](int h, int p) { return Connect(h, p) ? std::to_string(Pop3STAT(h)) : "x"; }, "2147483647",
     kLoginBytes + "STAT\r\n", kConnected},
    // UIDL
    {"UIDL", {"+OK\r\n"}, LoggedIn({{"+OK 3 abc-DEF.123\r\n"}}), [](int h, int p) { return Connect(h, p) ? Uidl(h, 3) : "x"; },
     "1 abc-DEF.123", kLoginBytes + "UIDL 3\r\n", kConnected},
    {"UIDL without an id", {"+OK\r\n"}, LoggedIn({{"+OK 3\r\n"}}), [](int h, int p) { return Connect(h, p) ? Uidl(h, 3) : "x"; },
     "0 ", kLoginBytes + "UIDL 3\r\n", kConnected + "+OK 3"},
    {"UIDL refused", {"+OK\r\n"}, LoggedIn({{"-ERR no such message\r\n"}}),
     [](int h, int p) { return Connect(h, p) ? Uidl(h, 9) : "x"; }, "0 ", kLoginBytes + "UIDL 9\r\n",
     kConnected + "-ERR no such message"},
    // TOP
    {"TOP un-stuffs dots and joins over-long lines", {"+OK\r\n"},
     LoggedIn({{"+OK top follows\r\nSubject: x\r\n\r\n..dot\r\n...\r\n..\r\n. x\r\n" + kLongLine + "\r\n.\r\n"}}),
     [](int h, int p) { return Connect(h, p) ? Top(h, 1, 8192) : "x"; },
     std::to_string(34 + kLongLine.size()) + " Subject: x\r\n\r\n.dot\r\n..\r\n.\r\n. x\r\n" + kLongLine + "\r\n",
     kLoginBytes + "TOP 1 64\r\n", kConnected},
    {"TOP refused", {"+OK\r\n"}, LoggedIn({{"-ERR no such message\r\n"}}),
     [](int h, int p) { return Connect(h, p) ? Top(h, 5, 100) : "x"; }, "0 ", kLoginBytes + "TOP 5 64\r\n",
     kConnected + "-ERR no such message"},
    {"TOP without a buffer sends nothing", {"+OK\r\n"}, LoggedIn(),
     [](int h, int p) { return Connect(h, p) ? std::to_string(Pop3TOP(h, 1, nullptr, 100)) : "x"; }, "0",
     kLoginBytes, kConnected},
    {"TOP of an empty message", {"+OK\r\n"}, LoggedIn({{"+OK\r\n.\r\n"}}),
     [](int h, int p) { return Connect(h, p) ? Top(h, 1, 100) : "x"; }, "0 ", kLoginBytes + "TOP 1 64\r\n",
     kConnected},
    {"server gone in the middle of TOP", {"+OK\r\n"}, LoggedIn({{"+OK\r\nSubject: x\r\n", Then::kClose}}),
     [](int h, int p) { return Connect(h, p) ? Top(h, 1, 100) : "x"; }, "0 Subject: x\r\n",
     kLoginBytes + "TOP 1 64\r\n", kConnected + "POP3 remote network readline timeout\r\n"},
    {"TOP larger than the buffer keeps the conversation in step", {"+OK\r\n"},
     LoggedIn({{"+OK\r\n" + std::string(40, 'h') + "\r\n" + std::string(40, 'i') + "\r\n" + std::string(40, 'j') +
                "\r\n.\r\n"},
               {"+OK 1 uid-one\r\n"}}),
     [](int h, int p) {
       // "x" matches no expected result, so a failed login shows up as a plain mismatch. It is
       // wrapped in std::string because every return of a lambda without a declared type must have
       // the same one.
       if (!Connect(h, p)) return std::string("x");
       // The three lines are 42 bytes each with their CRLF, 126 in all, so the second already
       // overruns 64. Just the leading "0" is kept: how much of the text stays in the buffer is
       // not laid down here.
       std::string r = Top(h, 1, 64).substr(0, 1);
       // The id can come back only if TOP read its answer through to the dot line; otherwise UIDL
       // would take a leftover header line for its reply.
       return r + "|" + Uidl(h, 1);
     },
     "0|1 uid-one", kLoginBytes + "TOP 1 64\r\nUIDL 1\r\n", kConnected + "header is larger than buffer\r\n"},
    // RETR
    {"RETR writes the message un-stuffed", {"+OK\r\n"},
     LoggedIn({{"+OK 30 octets\r\nA: b\r\n\r\n..\r\n..x\r\n" + kLongLine + "\r\n.\r\n"}}),
     [](int h, int p) { return Connect(h, p) ? Retr(h, 2) : "x"; },
     std::to_string(17 + kLongLine.size()) + " A: b\r\n\r\n.\r\n.x\r\n" + kLongLine + "\r\n", kLoginBytes + "RETR 2\r\n",
     kConnected},
    {"RETR refused", {"+OK\r\n"}, LoggedIn({{"-ERR no such message\r\n"}}),
     [](int h, int p) { return Connect(h, p) ? Retr(h, 4) : "x"; }, "0 ", kLoginBytes + "RETR 4\r\n",
     kConnected + "-ERR no such message"},
    {"RETR to a file that cannot be made keeps the conversation in step", {"+OK\r\n"},
     LoggedIn({{"+OK\r\nA: b\r\n\r\nbody\r\n.\r\n"}, {"+OK 1 uid-one\r\n"}}),
     [](int h, int p) {
       if (!Connect(h, p)) return std::string("x");
       // The folder does not exist, so the open fails. RETR is still among the bytes sent, so the
       // answer has to be read away before the next command can work.
       std::string r = std::to_string(Pop3RETR(h, 1, "/nonexistent/folder/m.eml"));
       return r + "|" + Uidl(h, 1);
     },
     "0|1 uid-one", kLoginBytes + "RETR 1\r\nUIDL 1\r\n", kConnected + "open (/nonexistent/folder/m.eml) failed\r\n"},
    {"RETR to a full disk fails and keeps the conversation in step", {"+OK\r\n"},
     LoggedIn({{"+OK\r\nA: b\r\n\r\nbody\r\n.\r\n"}, {"+OK 1 uid-one\r\n"}}),
     [](int h, int p) {
       if (!Connect(h, p)) return std::string("x");
       // On Linux /dev/full opens normally, but each write to it fails for lack of space. With a
       // message this short, buffered output may not report that before it is flushed, so success
       // cannot be decided earlier.
       std::string r = std::to_string(Pop3RETR(h, 1, "/dev/full"));
       return r + "|" + Uidl(h, 1);
     },
     "0|1 uid-one", kLoginBytes + "RETR 1\r\nUIDL 1\r\n", kConnected + "write (/dev/full) failed\r\n"},
    // The part that came is no message: the file goes.
    {"server gone in the middle of RETR", {"+OK\r\n"}, LoggedIn({{"+OK\r\nA: b\r\n\r\nbody", Then::kClose}}),
     [](int h, int p) { return Connect(h, p) ? Retr(h, 1) : "x"; }, "0 ", kLoginBytes + "RETR 1\r\n",
     kConnected + "POP3 remote network readline timeout\r\n"},
    // DELE and QUIT
    {"DELE twice counts once; QUIT reports the totals", {"+OK\r\n"},
     LoggedIn({{"+OK 2 30\r\n"}, {"+OK deleted\r\n"}, {"+OK deleted\r\n"}, {"-ERR no such message\r\n"}, {"+OK bye\r\n"}}),
     [](int h, int p) {
       if (!Connect(h, p)) return std::string("x");
       std::string r = std::to_string(Pop3STAT(h));
       // The replies are two acceptances and a refusal, giving 1, 1 and 0. Message 2 is counted
       // once although it was accepted twice, and the refused 3 not at all, hence deleted=1.
       for (int n : {2, 2, 3}) r += "|" + std::to_string(Pop3DELE(h, n));
       return r + "|" + std::to_string(Pop3QUIT(h));
     },
     "2|1|1|0|1", kLoginBytes + "STAT\r\nDELE 2\r\nDELE 2\r\nDELE 3\r\nQUIT\r\n",
     kConnected + "total=2, retrieved=0, deleted=1"},
    {"QUIT ends the session whatever the reply", {"+OK\r\n"},
     LoggedIn({{"+OK\r\nSubject: y\r\n.\r\n"}, {"-ERR odd\r\n"}}),
     [](int h, int p) {
       if (!Connect(h, p)) return std::string("x");
       // Besides its text, TOP leaves a trace in the totals: retrieved=1. The total stays 0
       // because no STAT ran before QUIT.
       std::string r = Top(h, 1, 100);
       r += "|" + std::to_string(Pop3QUIT(h));
       // After QUIT the session has no conversation, so STAT gives 0 and sends nothing: the
       // expected bytes end with QUIT, although that reply was -ERR.
       return r + "|" + std::to_string(Pop3STAT(h));
     },
     "12 Subject: y\r\n|1|0", kLoginBytes + "TOP 1 64\r\nQUIT\r\n", kConnected + "total=0, retrieved=1, deleted=0"},
    // The mailbox test
    {"Detect", {"+OK\r\n"}, LoggedIn(), [](int, int p) { return Detect(p); }, "1 untouched", kLoginBytes + "QUIT\r\n",
     ""},
    {"Detect: no greeting", {"", Then::kClose}, {}, [](int, int p) { return Detect(p); }, "0 connect timeout\r\n", "",
     ""},
    {"Detect: USER refused", {"+OK\r\n"}, {{"-ERR who?\r\n"}}, [](int, int p) { return Detect(p); },
     "0 USER: -ERR who?", "USER u\r\n", ""},
    {"Detect: PASS refused", {"+OK\r\n"}, {{"+OK\r\n"}, {"-ERR [AUTH] Authentication failed.\r\n"}},
     [](int, int p) { return Detect(p); }, "0 PASS: -ERR [AUTH] Authentication failed.", kLoginBytes, ""},
    {"Detect: gone after USER", {"+OK\r\n"}, {{"+OK\r\n", Then::kClose}}, [](int, int p) { return Detect(p); },
     "0 PASS: ", "USER u\r\n", ""},
};

// Replaces the marker only at the very start and leaves any other text as it is. For example,
// kConnected + "-ERR busy" becomes the CONNECT line for this port followed by "-ERR busy".
std::string Expand(std::string text, int port) {
  if (text.starts_with(kConnected)) text.replace(0, kConnected.size(), test::ConnectText(port));
  return text;
}

}  // namespace

// Plays each row against a new peer, as a peer serves a single connection, and under a session
// named after the case. An ASSERT that fails ends the whole test, so the rows after it do not run;
// a failed EXPECT lets them go on.
TEST(Pop3ScriptedPeer, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ScriptPeer peer(c.greeting, c.replies);
    int handle = Pop3Start(c.name, 0);
    ASSERT_GT(handle, 0);
    // The calls have to finish before the log is queried, since the state is what the last of them
    // left behind.
    EXPECT_EQ(c.calls(handle, peer.port()), c.results);
    EXPECT_EQ(QueryLog(handle, 0), Expand(c.state, peer.port()));
    // Goes after the state is read, as the session must still exist for that, and before Received,
    // which waits for the client to close the connection.
    Pop3Clear(handle);
    // A client that never connects leaves the peer waiting: half a second shows that nothing came.
    EXPECT_EQ(peer.Received(c.client_bytes.empty() ? 500 : 10000), c.client_bytes);
  }
}

// Compares two views of one conversation: the log must mask the password while the bytes at the
// peer still carry it.
TEST(Pop3ScriptedPeer, LogShowsTheConversationButNotThePassword) {
  test::ScriptPeer peer({"+OK ready\r\n"}, LoggedIn({{"+OK 1 10\r\n"}}));
  int handle = Pop3Start("log@example.test", 0);
  ASSERT_EQ(Pop3CONNECT(handle, "127.0.0.1", peer.port(), 0, "someone", "Pa55word"), 1);
  ASSERT_EQ(Pop3STAT(handle), 1);
  // With 1 the query gives the running log of the conversation, where 0 gives just the latest
  // state.
  std::string log = QueryLog(handle, 1);
  // The CONNECT entry is cut off before the port, which differs from run to run. The greeting "+OK
  // ready" is not listed; the first RECV here is the reply to USER.
  const char* lines[] = {"POP3: CONNECT POP3 [127.0.0.1:", "SEND: USER someone\r\n", "RECV: +OK\r\n",
                         "SEND: PASS ********\r\n", "RECV: +OK Logged in.\r\n", "SEND: STAT\r\n", "RECV: +OK 1 10\r\n"};
  size_t at = 0;
  for (const char* line : lines) {
    // Each search starts where the line before was found, so the lines must appear in this order,
    // while others may stand between them.
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in\n" << log;
    // A log line has a bracketed prefix and a space before its text: at - 1 is the space and at -
    // 2 the closing bracket.
    EXPECT_EQ(log[at - 2], ']');
  }
  EXPECT_EQ(log.find("Pa55word"), std::string::npos);
  Pop3Clear(handle);
  // The real password did go over the wire, so the asterisks belong to the log alone.
  EXPECT_EQ(peer.Received(), "USER someone\r\nPASS Pa55word\r\nSTAT\r\n");
}

// While a session is connected, neither its name nor its handle can be taken for a second
// conversation, and the refused attempts must leave the running one intact.
TEST(Pop3ScriptedPeer, ConnectedSessionRefusesASecondUser) {
  test::ScriptPeer peer({"+OK\r\n"}, LoggedIn({{"+OK bye\r\n"}}));
  int handle = Pop3Start("Busy@example.test", 0);
  ASSERT_EQ(Connect(handle, peer.port()), 1);
  // The name differs only in case, so it means the same session. An idle session would give its
  // handle back here; a connected one gives 0.
  EXPECT_EQ(Pop3Start("busy@EXAMPLE.test", 0), 0);
  EXPECT_EQ(Connect(handle, peer.port()), 0);
  EXPECT_EQ(Pop3QUIT(handle), 1);
  // QUIT ended the conversation but kept the session, so the name is free to use again and leads
  // to the same handle.
  EXPECT_EQ(Pop3Start("busy@example.test", 0), handle);
  Pop3Clear(handle);
  // One login and QUIT are all that arrived: the two refused calls sent nothing.
  EXPECT_EQ(peer.Received(), kLoginBytes + "QUIT\r\n");
}

// Reads that go on for long, far within their bounds (a silent peer, answers that keep coming): the run flag stops
// them at once, and Pop3STOP clears it.
TEST(Pop3ScriptedPeer, StopEndsReadsThatWouldNeverEnd) {
  // The reply answers the first command after the login, and the call is the one that has to hang
  // on it.
  struct Endless {
    const char* name;
    Reply reply;
    std::function<int(int handle)> call;
  } cases[] = {
      {"never-ending RETR", {"+OK\r\n", Then::kEndless},
       [](int h) {
         // The folder is made inside the call, so it lasts exactly as long as the RETR that writes
         // into it on the other thread.
         test::TempDir dir;
         return Pop3RETR(h, 1, (dir / "m.eml").c_str());
       }},
      {"never-ending TOP", {"+OK\r\n", Then::kEndless},
       [](int h) {
         // The numbered lines soon outgrow 100 bytes. The client then goes on reading towards the
         // dot line to stay in step, so even a full buffer does not end the call.
         char buffer[100];
         buffer[0] = '\0';
         return Pop3TOP(h, 1, buffer, sizeof buffer);
       }},
      {"silent peer", {"", Then::kSilent}, [](int h) { return Pop3STAT(h); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A stopped session is gone afterwards, so each case needs its own peer and login.
    test::ScriptPeer peer({"+OK\r\n"}, LoggedIn({c.reply}));
    int handle = Pop3Start(c.name, 0);
    ASSERT_EQ(Connect(handle, peer.port()), 1);
    // launch::async makes the call really run on another thread. A deferred call would not start
    // before get(), and there would be no read to stop.
    auto call = std::async(std::launch::async, c.call, handle);
    // Let the read get going: the endless answers until some thousand lines arrived, the silent one a moment.
    for (int i = 0; i < 500 && peer.EndlessLines() < 2000 && c.reply.then == Then::kEndless; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (c.reply.then == Then::kSilent) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A wait of zero just asks for the status: the call must still be running, or the stop below
    // would prove nothing.
    EXPECT_EQ(call.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "ended on its own";
    EXPECT_EQ(Pop3STOP(), 1);
    // Far below every read time-out of the client: only the run flag can have ended the call.
    ASSERT_EQ(call.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(call.get(), 0);
    EXPECT_EQ(Pop3STAT(handle), 0);  // the stopped session was removed
    EXPECT_EQ(QueryLog(handle, 1), "");
    // The run flag is shared by all sessions. Left cleared, it would make the next case's Connect
    // fail.
    test::LetPop3Run();
  }
}

TEST(Pop3ScriptedPeer, StoppedClientDoesNotConnect) {
  // With ssl 1 the peer would see a TLS hello if the client got as far as connecting, even though
  // it speaks plain text itself.
  for (int ssl : {0, 1}) {
    test::ScriptPeer peer({"+OK\r\n"}, LoggedIn());
    int handle = Pop3Start("stopped@example.test", 0);
    EXPECT_EQ(Pop3STOP(), 1);
    EXPECT_EQ(Pop3CONNECT(handle, "127.0.0.1", peer.port(), ssl, "u", "p"), 0);
    EXPECT_EQ(QueryLog(handle, 0), "connect failed\r\n");
    char buffer[64] = "";
    EXPECT_EQ(Pop3Detect("127.0.0.1", peer.port(), ssl, "u", "p", buffer, sizeof buffer), 0);
    // Sets the flag again once both calls have been refused; the next round and later tests depend
    // on it.
    test::LetPop3Run();
    Pop3Clear(handle);
    EXPECT_EQ(peer.Received(500), "") << "ssl " << ssl;  // not a byte, not even a TLS hello
  }
}
