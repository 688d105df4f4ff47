// The POP3 client against a real server (dovecot on 127.0.0.1), over plain TCP and implicit TLS: what it retrieves
// is checked against what was stored in the mailbox. Every test logs in with its own user and mailbox, and only with
// right passwords: a failed login slows the server's next logins down (those cases are in login_test.cpp).
#include "platform/memory_window.h"
#include "tests/velnor/pop3/dovecot_peer.h"
#include "tests/velnor/pop3/message_tap.h"
#include "tests/velnor/pop3/pop3_test_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using test::QueryLog;

namespace {

// The header, the blank line and the first `lines` body lines of a message with CR LF line ends.
std::string ExpectedTop(const std::string& message, int lines) {
  size_t end = message.find("\r\n\r\n");
  end = end == std::string::npos ? message.size() : end + 4;
  for (int i = 0; i < lines && end < message.size(); ++i) end = message.find("\r\n", end) + 2;
  return message.substr(0, end);
}

class Pop3Dovecot : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() { server_ = new test::DovecotPeer; }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(server_->error(), ""); }

  bool Tls() const { return GetParam(); }
  int Port() const { return Tls() ? server_->tls_port() : server_->port(); }
  // A user of its own for every test, so that no test sees another one's deletions.
  std::string NewUser() { return "user" + std::to_string(++users_) + (Tls() ? "-tls" : "") + "@example.test"; }
  int Connect(int handle, const std::string& user) {
    return Pop3CONNECT(handle, "127.0.0.1", Port(), Tls(), user.c_str(), "secret");
  }

  static test::DovecotPeer* server_;
  static int users_;
};

test::DovecotPeer* Pop3Dovecot::server_ = nullptr;
int Pop3Dovecot::users_ = 0;

TEST_P(Pop3Dovecot, RetrievesWhatWasStored) {
  std::vector<std::string> messages = test::SampleMessages();
  ASSERT_GE(messages.size(), 4u);
  std::string user = NewUser();
  std::vector<std::string> ids = server_->AddMailbox(user, "secret", messages);
  int handle = Pop3Start(user.c_str(), 0);
  ASSERT_EQ(Connect(handle, user), 1) << QueryLog(handle, 1) << server_->Log();

  size_t total = 0;
  for (const auto& m : messages) total += test::WithCrlf(m).size();
  EXPECT_EQ(Pop3STAT(handle), static_cast<int>(messages.size()));
  EXPECT_NE(QueryLog(handle, 1).find("RECV: +OK " + std::to_string(messages.size()) + " " + std::to_string(total)),
            std::string::npos);

  test::TempDir dir;
  for (int n = 1; n <= static_cast<int>(messages.size()); ++n) {
    SCOPED_TRACE("message " + std::to_string(n));
    std::string stored = test::WithCrlf(messages[n - 1]);
    char uid[256] = "";
    EXPECT_EQ(Pop3UIDL(handle, n, uid, sizeof uid), 1);
    EXPECT_EQ(uid, ids[n - 1]);

    std::string top(16384, '\0');
    std::string expected_top = ExpectedTop(stored, 64);
    EXPECT_EQ(Pop3TOP(handle, n, top.data(), static_cast<int>(top.size())), static_cast<int>(expected_top.size()));
    EXPECT_EQ(top.c_str(), expected_top);

    std::string path = dir / ("m" + std::to_string(n) + ".eml");
    EXPECT_EQ(Pop3RETR(handle, n, path.c_str()), static_cast<int>(stored.size()));
    EXPECT_EQ(test::ReadFile(path), stored);
  }
  EXPECT_EQ(Pop3QUIT(handle), 1);
  EXPECT_EQ(QueryLog(handle, 0), test::ConnectText(Port(), Tls()) + "total=4, retrieved=4, deleted=0");
  EXPECT_EQ(server_->MailboxIds(user), ids);
  Pop3Clear(handle);
}

// RETR stops a message at a bound well above the size the server announced: a large real message, with long lines
// and lines of dots, stays far within it, and its RETR reply's size is what the bound is made from.
TEST_P(Pop3Dovecot, LargeMessageComesWhole) {
  std::string message = "Subject: large\n\n";
  for (int i = 0; message.size() < (3 << 20); ++i) {
    std::string line(static_cast<size_t>(40 + i % 900), static_cast<char>('a' + i % 26));
    message += (i % 7 == 0 ? "." : "") + line + "\n";
  }
  std::string user = NewUser();
  server_->AddMailbox(user, "secret", {message});
  int handle = Pop3Start(user.c_str(), 0);
  ASSERT_EQ(Connect(handle, user), 1);
  test::TempDir dir;
  std::string stored = test::WithCrlf(message);
  EXPECT_EQ(Pop3RETR(handle, 1, (dir / "m.eml").c_str()), static_cast<int>(stored.size()));
  EXPECT_TRUE(test::ReadFile(dir / "m.eml") == stored);
  EXPECT_NE(QueryLog(handle, 1).find("RECV: +OK " + std::to_string(stored.size()) + " octets"), std::string::npos);
  EXPECT_EQ(Pop3QUIT(handle), 1);
  Pop3Clear(handle);
}

TEST_P(Pop3Dovecot, DeletionTakesEffectAtQuit) {
  std::vector<std::string> messages = test::SampleMessages();
  messages.resize(3);
  std::string user = NewUser();
  std::vector<std::string> ids = server_->AddMailbox(user, "secret", messages);
  int handle = Pop3Start(user.c_str(), 0);
  ASSERT_EQ(Connect(handle, user), 1);
  EXPECT_EQ(Pop3STAT(handle), 3);
  EXPECT_EQ(Pop3DELE(handle, 2), 1);
  EXPECT_EQ(Pop3DELE(handle, 2), 0);  // the server refuses a message already marked
  EXPECT_EQ(Pop3DELE(handle, 9), 0);
  EXPECT_EQ(server_->MailboxIds(user), ids);
  EXPECT_EQ(Pop3QUIT(handle), 1);
  EXPECT_EQ(QueryLog(handle, 0), test::ConnectText(Port(), Tls()) + "total=3, retrieved=0, deleted=1");
  EXPECT_EQ(server_->MailboxIds(user), (std::vector<std::string>{ids[0], ids[2]}));

  // The session stays and can log in again.
  ASSERT_EQ(Connect(handle, user), 1);
  EXPECT_EQ(Pop3STAT(handle), 2);
  char uid[256] = "";
  EXPECT_EQ(Pop3UIDL(handle, 2, uid, sizeof uid), 1);
  EXPECT_EQ(uid, ids[2]);
  EXPECT_EQ(Pop3QUIT(handle), 1);
  EXPECT_EQ(QueryLog(handle, 0), test::ConnectText(Port(), Tls()) + "total=2, retrieved=0, deleted=1");
  Pop3Clear(handle);
}

TEST_P(Pop3Dovecot, HeaderLargerThanTheBufferFailsButKeepsTheConversationInStep) {
  std::vector<std::string> messages = test::SampleMessages();
  std::string user = NewUser();
  std::vector<std::string> ids = server_->AddMailbox(user, "secret", messages);
  int handle = Pop3Start(user.c_str(), 0);
  ASSERT_EQ(Connect(handle, user), 1);
  char small[200] = "";
  EXPECT_EQ(Pop3TOP(handle, 2, small, sizeof small), 0);
  EXPECT_EQ(QueryLog(handle, 0), test::ConnectText(Port(), Tls()) + "header is larger than buffer\r\n");
  char uid[256] = "";
  EXPECT_EQ(Pop3UIDL(handle, 3, uid, sizeof uid), 1);
  EXPECT_EQ(uid, ids[2]);
  EXPECT_EQ(Pop3QUIT(handle), 1);
  EXPECT_EQ(QueryLog(handle, 0), test::ConnectText(Port(), Tls()) + "total=0, retrieved=0, deleted=0");
  Pop3Clear(handle);
}

TEST_P(Pop3Dovecot, LogGoesLiveToTheWindow) {
  std::string user = NewUser();
  server_->AddMailbox(user, "secret", {"Subject: one\n\nbody\n"});
  platform::WindowHandle window = platform::memory_window::Create();
  int handle = Pop3Start(user.c_str(), window);
  ASSERT_EQ(Connect(handle, user), 1);
  EXPECT_EQ(Pop3STAT(handle), 1);
  std::string shown = platform::EditText(window);
  EXPECT_EQ(shown, QueryLog(handle, 1));
  EXPECT_NE(shown.find("SEND: PASS ********\r\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("secret"), std::string::npos);
  Pop3Clear(handle);
  platform::memory_window::Destroy(window);
}

TEST_P(Pop3Dovecot, StopFromAnotherThreadEndsARunningRead) {
  std::string user = NewUser();
  server_->AddMailbox(user, "secret", {"Subject: one\n\nbody\n"});
  platform::WindowHandle window = platform::memory_window::Create();
  int handle = Pop3Start(user.c_str(), window);
  ASSERT_EQ(Connect(handle, user), 1);
  const int session = server_->SessionProcess(user);
  ASSERT_GT(session, 0);
  ASSERT_TRUE(test::DovecotPeer::Signal(session, "STOP"));  // the server now never answers

  auto stat = std::async(std::launch::async, [handle] { return Pop3STAT(handle); });
  // The command is logged live just before it is sent; from then on the call waits for the answer.
  for (int i = 0; i < 1000 && platform::EditText(window).find("SEND: STAT") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(stat.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  EXPECT_EQ(Pop3STOP(), 1);
  // Far below the client's 60-second reply time-out: only the run flag can have ended the read.
  ASSERT_EQ(stat.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(stat.get(), 0);
  EXPECT_EQ(Pop3STAT(handle), 0);  // stopped sessions are removed
  test::LetPop3Run();
  test::DovecotPeer::Signal(session, "CONT");
  platform::memory_window::Destroy(window);
}

TEST_P(Pop3Dovecot, ServerGoneInTheMiddleOfRetr) {
  // Larger than everything the kernel and the server buffer, so that killing the server cuts it short.
  std::string big = "Subject: big\n\n";
  for (int i = 0; big.size() < 12 * 1024 * 1024; ++i) big += "line " + std::to_string(i) + std::string(90, '.') + "\n";
  std::string user = NewUser();
  server_->AddMailbox(user, "secret", {big});
  int handle = Pop3Start(user.c_str(), 0);
  ASSERT_EQ(Connect(handle, user), 1);
  const int session = server_->SessionProcess(user);
  ASSERT_GT(session, 0);

  // The message goes into a FIFO that this test reads: once bytes come out, the transfer is under way.
  test::TempDir dir;
  const std::string path = dir / "fifo";
  test::MessageTap tap(path);
  ASSERT_TRUE(tap.ok());
  auto retr = std::async(std::launch::async, [&] { return Pop3RETR(handle, 1, path.c_str()); });
  std::string received;
  bool killed = false;
  for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
       std::chrono::steady_clock::now() < deadline;) {
    const long n = tap.Read(&received, 20000);
    if (n <= 0) break;  // nothing more came, or the client closed the file
    if (!killed && received.size() >= 65536) {
      test::DovecotPeer::Signal(session, "KILL");
      killed = true;
    }
  }
  ASSERT_TRUE(killed);
  EXPECT_EQ(retr.get(), 0);
  std::string stored = test::WithCrlf(big);
  EXPECT_LT(received.size(), stored.size());
  EXPECT_EQ(received, stored.substr(0, received.size()));
  EXPECT_EQ(QueryLog(handle, 0), test::ConnectText(Port(), Tls()) + "POP3 remote network readline timeout\r\n");
  EXPECT_EQ(Pop3QUIT(handle), 1);
  Pop3Clear(handle);
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, Pop3Dovecot, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Tls" : "Plain"; });

}  // namespace
