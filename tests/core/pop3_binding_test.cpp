/*
 * Exercises the C++ wrappers for POP3 sessions, SMTP tests and header decoding with the library
 * present, talking to local peer servers, and once more without it. A POP3 session or decoder
 * holder carries an integer handle from call to call: a start or decode call fills it, later calls
 * use it, and a clear call releases the library's entry. The POP3 tests share one Dovecot server,
 * while the SMTP test starts its own Python peer. Without the library, the same wrappers must
 * return 0 or an empty string and leave the caller's text alone.
 */
#include "tests/core/without_library.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/velnor/pop3/dovecot_peer.h"
#include "torvane/core/binding/header_decoding.h"
#include "torvane/core/binding/pop3_session.h"
#include "torvane/core/binding/smtp_test.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace torvane;

namespace {

// Each extra header has to end in its own CRLF, because the CRLF that follows closes the header
// block. With no extra header, that CRLF directly after the subject line forms the blank line
// before the body.
std::string Message(const std::string& subject, const std::string& extra_header = "") {
  return "From: Someone <someone@example.test>\r\nSubject: " + subject + "\r\n" + extra_header +
         "\r\nbody line\r\nsecond line\r\n";
}

// One server for the suite: each test uses mailboxes of its own.
class Pop3BindingTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new test::DovecotPeer; }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // A failed assertion here keeps the test body from running, so no test talks to a server that
  // did not start.
  void SetUp() override {
    ASSERT_TRUE(LibraryBesideProgram());
    ASSERT_EQ(peer_.error(), "");
  }
  static inline test::DovecotPeer* server_ = nullptr;
  // Bound when gtest constructs the fixture object, which happens after SetUpTestSuite has set the
  // pointer it dereferences.
  test::DovecotPeer& peer_ = *server_;
};

}  // namespace

TEST_F(Pop3BindingTest, SessionReadsDeletesAndIsFreed) {
  auto ids = peer_.AddMailbox("box@example.test", "secret", {Message("first"), Message("second")});
  Pop3SessionWrapper pop3;
  ASSERT_EQ(VelnorPop3Start("box@example.test", pop3, 0), 1);
  EXPECT_GT(pop3.handle, 0);
  EXPECT_EQ(pop3.mailbox, "box@example.test");
  ASSERT_EQ(VelnorPop3CONNECT(pop3, "127.0.0.1", peer_.port(), 0, "box@example.test", "secret"), 1) << peer_.Log();
  EXPECT_EQ(VelnorPop3STAT(pop3), 2);
  // POP3 numbers messages from 1 but the vector counts from 0, so message 2 has ids[1].
  EXPECT_EQ(VelnorPop3UIDL(pop3, 2), ids[1]);
  EXPECT_EQ(VelnorPop3UIDL(pop3, 3), "") << "no such message";
  std::string header = VelnorPop3TOP(pop3, 1);
  EXPECT_NE(header.find("Subject: first\r\n"), std::string::npos) << header;
  EXPECT_EQ(VelnorPop3DELE(pop3, 1), 1);
  EXPECT_EQ(VelnorPop3QUIT(pop3), 1);
  // DELE only marks a message; the server removes it at QUIT. The mailbox is therefore checked
  // after QUIT, and only the second message's id remains.
  EXPECT_EQ(peer_.MailboxIds("box@example.test"), std::vector<std::string>{ids[1]});

  VelnorPop3Clear(pop3);
  EXPECT_EQ(pop3.handle, 0);
  EXPECT_EQ(pop3.mailbox, "");
  VelnorPop3Clear(pop3);  // a second clear passes 0 and changes nothing
  EXPECT_EQ(pop3.handle, 0);
  EXPECT_EQ(VelnorPop3STAT(pop3), 0);

  // The name is free again: a new session for it starts.
  Pop3SessionWrapper again;
  EXPECT_EQ(VelnorPop3Start("box@example.test", again, 0), 1);
}

TEST_F(Pop3BindingTest, LongHeaderIsCutToTheBuffer) {
  std::string padding;
  // Each line takes 75 to 77 bytes depending on the digits in its number, so 400 of them make
  // 30690 bytes, well past the 16383 that TOP may return.
  for (int i = 0; i < 400; ++i) padding += "X-Padding-" + std::to_string(i) + ": " + std::string(60, 'p') + "\r\n";
  peer_.AddMailbox("long@example.test", "secret", {Message("long", padding)});
  Pop3SessionWrapper pop3;
  ASSERT_EQ(VelnorPop3Start("long@example.test", pop3, 0), 1);
  ASSERT_EQ(VelnorPop3CONNECT(pop3, "127.0.0.1", peer_.port(), 0, "long@example.test", "secret"), 1);
  std::string header = VelnorPop3TOP(pop3, 1);
  EXPECT_LE(header.size(), 16383u);
  // The lower bound shows that the header was cut near the limit; an empty or much shorter result
  // would satisfy the upper bound alone.
  EXPECT_GT(header.size(), 16000u);
  EXPECT_TRUE(header.starts_with("From: Someone")) << header.substr(0, 100);
}

TEST_F(Pop3BindingTest, DetectCopiesTheTextOnlyOnFailure) {
  peer_.AddMailbox("detect@example.test", "secret", {});
  std::string text = "untouched";
  EXPECT_EQ(VelnorPop3Detect("127.0.0.1", peer_.tls_port(), 1, "detect@example.test", "secret", text), 1);
  EXPECT_EQ(text, "untouched");
  // Last: a failed login makes the server slow down later logins from this address.
  EXPECT_EQ(VelnorPop3Detect("127.0.0.1", peer_.port(), 0, "detect@example.test", "wrong", text), 0);
  // The text names the command that failed, followed by the server's own reply.
  EXPECT_TRUE(text.starts_with("PASS: -ERR")) << text;
}

TEST(SmtpTestBinding, PassesAndFailsWithTheStepsText) {
  ASSERT_TRUE(LibraryBesideProgram());
  test::TempDir dir;
  test::Process smtp({"/usr/bin/python3", test::SourceDir() + "/tests/peers/smtp_peer.py", "--out", test::PeerPath(dir / "out"),
                      "--auth", "user@example.test:s3cret"});
  // The peer announces itself with one line holding a word, its host and its port. If that line is
  // missing, the word stays empty and the assertion below ends the test before any connection is
  // tried.
  std::istringstream ready(smtp.ReadLine());
  std::string word, host;
  int port = 0;
  ready >> word >> host >> port;
  ASSERT_EQ(word, "READY");

  std::string text = "untouched";
  EXPECT_EQ(VelnorSMTPTest("from@example.test", host, port, 0, 1, "user@example.test", "s3cret", &text), 1) << text;
  // The text pointer is optional: null is accepted.
  EXPECT_EQ(VelnorSMTPTest("from@example.test", host, port, 0, 1, "user@example.test", "s3cret", nullptr), 1);
  int failed = VelnorSMTPTest("from@example.test", host, port, 0, 1, "user@example.test", "wrong", &text);
  // A refused login gives a negative result, distinct from the 0 returned when the library is
  // absent. 535 is the SMTP reply code for rejected credentials.
  EXPECT_LT(failed, 0);
  EXPECT_NE(text.find("535"), std::string::npos) << text;
}

TEST(HeaderDecoderBinding, DecodesReusesAndClears) {
  ASSERT_TRUE(LibraryBesideProgram());
  HeaderDecoderWrapper decoder;
  ASSERT_EQ(VelnorDecodeHeader(decoder, "Subject: =?ISO-8859-1?Q?Abmeldung_f=FCr?= =?ISO-8859-1?B?5A==?=\r\n"
                                        "From: =?UTF-8?Q?J=C3=B6rg?= <jorg@example.test>\r\n\r\n"),
            1);
  const int handle = decoder.handle;
  EXPECT_GT(handle, 0);
  // Field names match whatever their case. White space between adjacent encoded words is dropped
  // and the charset becomes UTF-8: the underscore turns into a space, FC into C3 BC, and the
  // base64 5A== is byte E4, which becomes C3 A4 right after the r.
  EXPECT_EQ(VelnorDecodeGetField(decoder, "subject"), "Abmeldung f\xC3\xBCr\xC3\xA4");
  EXPECT_EQ(VelnorDecodeGetField(decoder, "From"), "J\xC3\xB6rg <jorg@example.test>");
  EXPECT_EQ(VelnorDecodeGetField(decoder, "Date"), "");

  // A second header on the same holder reuses the library's entry; a field longer than the buffer is cut.
  ASSERT_EQ(VelnorDecodeHeader(decoder, "Subject: " + std::string(5000, 's') + "\r\n\r\n"), 1);
  EXPECT_EQ(decoder.handle, handle);
  EXPECT_EQ(VelnorDecodeGetField(decoder, "Subject"), std::string(4095, 's'));
  // A new header replaces the old one entirely, so the sender of the first header is gone.
  EXPECT_EQ(VelnorDecodeGetField(decoder, "From"), "");

  // Returns the handle it released. Unlike VelnorPop3Clear, it does not reset the holder, so later
  // calls still pass the old number.
  EXPECT_EQ(VelnorDecodeClear(decoder), handle);
  EXPECT_EQ(decoder.handle, handle) << "the holder keeps its handle";
  EXPECT_EQ(VelnorDecodeGetField(decoder, "Subject"), "") << "the entry is gone";
  // The stale handle is not in the library any more: the next header gets a new entry.
  ASSERT_EQ(VelnorDecodeHeader(decoder, "Subject: again\r\n\r\n"), 1);
  EXPECT_NE(decoder.handle, handle);
  EXPECT_EQ(VelnorDecodeGetField(decoder, "Subject"), "again");
}

// Runs only from a copy of this program in a folder without the library (see the next test).
TEST(Pop3BindingWithoutLibrary, EveryWrapperFallsBackSilently) {
  if (LibraryBesideProgram()) GTEST_SKIP() << "the library is beside this program";
  std::string text = "untouched";
  EXPECT_EQ(VelnorSMTPTest("a@b.test", "127.0.0.1", 25, 0, 0, "", "", &text), 0);
  EXPECT_EQ(text, "untouched");
  EXPECT_EQ(VelnorPop3Detect("127.0.0.1", 110, 0, "u", "p", text), 0);
  EXPECT_EQ(text, "untouched");
  Pop3SessionWrapper pop3;
  EXPECT_EQ(VelnorPop3Start("box@example.test", pop3, 0), 0);
  EXPECT_EQ(pop3.handle, 0);
  // The session never started, so this and the calls below run with handle 0 and must still return
  // their fallback values.
  EXPECT_EQ(VelnorPop3CONNECT(pop3, "127.0.0.1", 110, 0, "u", "p"), 0);
  EXPECT_EQ(VelnorPop3STAT(pop3), 0);
  EXPECT_EQ(VelnorPop3UIDL(pop3, 1), "");
  EXPECT_EQ(VelnorPop3TOP(pop3, 1), "");
  EXPECT_EQ(VelnorPop3DELE(pop3, 1), 0);
  EXPECT_EQ(VelnorPop3QUIT(pop3), 0);
  VelnorPop3Clear(pop3);

  HeaderDecoderWrapper decoder;
  EXPECT_EQ(VelnorDecodeHeader(decoder, "Subject: x\r\n\r\n"), 0);
  EXPECT_EQ(decoder.handle, 0);
  EXPECT_EQ(VelnorDecodeGetField(decoder, "Subject"), "");
  EXPECT_EQ(VelnorDecodeClear(decoder), 0);
}

// The filter has to keep matching the suite name above, or the fallback checks would not be
// selected.
TEST(Pop3Binding, MissingLibraryFallsBackSilently) { ExpectPassesWithoutLibrary("Pop3BindingWithoutLibrary.*"); }
