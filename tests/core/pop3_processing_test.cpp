/*
 * Runs the POP3 pass against local servers and checks what it leaves behind in the address
 * sections, on the server, in the mailbox log and in the edit window. Each test puts mail on a
 * peer, stores a mailbox pointing at its port and then starts a pass, either directly or through
 * the thread. The pass files senders by subject, deletes or remembers the messages, and notes the
 * time when a mailbox was read through. All tests share a run flag that must be 1 for a pass to
 * work and that stops it when cleared.
 */
#include "platform/library.h"
#include "platform/memory_window.h"
#include "platform/program.h"
#include "tests/core/data_folder_fixture.h"
#include "tests/core/pop3_mailbox_util.h"
#include "tests/core/small_disk.h"
#include "tests/support/process.h"
#include "tests/velnor/pop3/dovecot_peer.h"
#include "tests/velnor/pop3/script_peer.h"
#include "torvane/core/engine/pop3_processing.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/pop3_mailbox_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>

using namespace torvane;

namespace {

using test::RequestMail;

// One message of each kind the pass tells apart; the subjects come in several encodings.
struct Sample {
  // The From text as sent; it may hold an encoded name or no address at all.
  std::string from;
  std::string subject;          // as sent
  // Empty when the From text has no address, and then nothing is filed.
  std::string sender;           // the address it is filed under
  int kind;                     // ClassifyResult
  std::string decoded_subject;  // as logged
  std::string name;             // the sender's name as filed
};
// Two subscribe requests, one unsubscribe request, two possible bounces and one message without a
// sender address. The totals expected in the log come from this mix, so a new row changes them and
// the count of filed messages too.
const Sample kSamples[] = {
    {"Ann <ann@example.test>", "subscribe me", "ann@example.test", kFiledSubscribe, "subscribe me", "Ann"},
    {"\"Bob B.\" <bob@example.test>", "=?UTF-8?B?VW5zdWJzY3JpYmUgbcOo?=", "bob@example.test", kFiledUnsubscribe,
     "Unsubscribe m\xC3\xA8", "Bob B."},
    {"MAILER-DAEMON@example.test", "Undelivered Mail Returned to Sender", "MAILER-DAEMON@example.test",
     kFiledPossibleBounce, "Undelivered Mail Returned to Sender", "MAILER-DAEMON"},
    {"=?ISO-8859-1?Q?Carl_M=FCller?= <carl@example.test>", "=?ISO-8859-1?Q?Gr=FC=DFe?=", "carl@example.test",
     kFiledPossibleBounce, "Gr\xC3\xBC\xC3\x9F" "e", "Carl M\xC3\xBCller"},
    {"dora@example.test", "=?iso-8859-1?q?SUBSCRIBE?= newsletter", "dora@example.test", kFiledSubscribe,
     "SUBSCRIBE newsletter", "dora"},
    {"nobody", "subscribe", "", kNotFiled, "subscribe", ""},
};

// Keeps the order of the table, so the id the server gives to message i belongs to sample i.
std::vector<std::string> SampleMails() {
  std::vector<std::string> mails;
  for (const Sample& s : kSamples) mails.push_back(RequestMail(s.from, s.subject));
  return mails;
}

// The expected rule, worked out apart from the pass. remove_all deletes everything, even a message
// filed nowhere. remove_part deletes only requests, whose kinds are 0 or more; possible bounces
// and unfiled messages have negative kinds and stay. With the samples, 0/0 keeps six messages, 1/0
// keeps three and 1/1 keeps none.
bool KeptOnServer(int kind, int remove_part, int remove_all) {
  return !(remove_all || (kind >= 0 && remove_part));
}

class Pop3ProcessingTest : public test::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    // Stops the set-up early when the Velnor library is not in the program's folder, before a
    // mailbox is touched.
    ASSERT_TRUE(std::filesystem::exists(platform::ProgramFolder() + "/" + platform::LibraryFileName("Velnor")));
    ASSERT_EQ(server_.error(), "");
    edit_ = platform::memory_window::Create();
  }
  void TearDown() override {
    platform::memory_window::Destroy(edit_);
    DataFolderTest::TearDown();
  }

  std::string MailboxLog(int number, const std::string& address) {
    return test::ReadFile(DataFilePath(address, ".log", number, kLogsFolder));
  }

  test::DovecotPeer server_;
  // Starts as 0 because TearDown runs even when an assertion ends SetUp before the window is
  // created.
  platform::WindowHandle edit_ = 0;
  // Atomic because a pass on another thread reads it while the test clears it.
  std::atomic<int> run_flag_{1};
};

}  // namespace

TEST_F(Pop3ProcessingTest, FilesDeletesOrKeepsByTheMailboxsSettingsAndSkipsBrokenMailboxes) {
  struct Setting {
    std::string address;
    int remove_part, remove_all;
  };
  // One mailbox for each way of deleting: none, requests only, and everything.
  const Setting settings[] = {{"keep@example.test", 0, 0}, {"requests@example.test", 1, 0}, {"all@example.test", 1, 1}};

  // Broken mailboxes between the good ones: a wrong password (on a server of its own, which then slows down later
  // logins from this address) and a server that is not there.
  test::DovecotPeer other_server;
  ASSERT_EQ(other_server.error(), "");
  other_server.AddMailbox("wrong@example.test", "secret", SampleMails());
  // A port on which nothing listens, so that the connection itself fails.
  const int dead_port = test::FreePort();

  std::map<std::string, int> numbers;
  std::map<std::string, std::vector<std::string>> ids;
  for (const Setting& s : settings) {
    ids[s.address] = server_.AddMailbox(s.address, "secret", SampleMails());
    numbers[s.address] = test::StoreMailbox(s.address, server_.port(), s.remove_part, s.remove_all);
    // The two broken mailboxes are stored right after the first good one, so their numbers lie
    // between those of the good ones. A pass that stopped at the first failure would miss the
    // later two.
    if (&s == &settings[0]) {
      numbers["wrong@example.test"] = test::StoreMailbox("wrong@example.test", other_server.port(), 1, 0, "not-it");
      numbers["dead@example.test"] = test::StoreMailbox("dead@example.test", dead_port, 1, 0);
    }
  }
  // Retrieval is off, but both delete settings are on: if the pass read this mailbox by mistake,
  // its messages would be gone.
  server_.AddMailbox("manual@example.test", "secret", SampleMails());
  const int manual = test::StoreMailbox("manual@example.test", server_.port(), 1, 1, "secret", 0);

  // Three mailboxes with six messages each give 18. The count therefore includes the message
  // without a sender address, which is handled but goes into no section.
  Pop3PassTotals first = RetrieveAllMailboxes(run_flag_, edit_);
  EXPECT_EQ(first.mailboxes_read, 3);
  EXPECT_EQ(first.messages_filed, 18);

  for (const Setting& s : settings) {
    SCOPED_TRACE(s.address);
    const int number = numbers[s.address];
    std::vector<std::string> kept;
    for (size_t i = 0; i < std::size(kSamples); ++i) {
      const Sample& sample = kSamples[i];
      SCOPED_TRACE(sample.from);
      if (sample.kind != kNotFiled) {
        auto section = test::ScribeEntries(number, sample.kind);
        ASSERT_TRUE(section.count(sample.sender)) << "filed in its section";
        // "[date] [name] subject": the name from the message's From, not the bare address it is filed under.
        EXPECT_NE(section[sample.sender].find("] [" + sample.name + "] " + sample.decoded_subject), std::string::npos)
            << section[sample.sender];
        // The kind doubles as the section to read, so the other two kinds name the sections that
        // must not hold this sender.
        for (int other : {kFiledSubscribe, kFiledUnsubscribe, kFiledPossibleBounce}) {
          if (other != sample.kind) {
            EXPECT_EQ(test::ScribeEntries(number, other).count(sample.sender), 0u);
          }
        }
      }
      // Only a kept message needs its id remembered, since it will be on the server again in the
      // next pass. A deleted one cannot come back, and its id is not stored.
      const bool keep = KeptOnServer(sample.kind, s.remove_part, s.remove_all);
      if (keep) kept.push_back(ids[s.address][i]);
      EXPECT_EQ(IsUidlSeen(number, ids[s.address][i]), keep ? 1 : 0) << "a kept message's id is remembered";
    }
    EXPECT_EQ(server_.MailboxIds(s.address), kept);

    std::string log = MailboxLog(number, s.address);
    EXPECT_TRUE(log.find("POP3: [" + s.address + "] 127.0.0.1:" + std::to_string(server_.port()) + "\r\n") !=
                std::string::npos) << log;
    EXPECT_NE(log.find("POP3: ann@example.test (subscribe me)\r\n"), std::string::npos) << log;
    // The literal is split before the e because e is a hex digit and would otherwise be read as
    // part of the \x9F escape.
    EXPECT_NE(log.find("POP3: carl@example.test (Gr\xC3\xBC\xC3\x9F" "e)\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("POP3:  (subscribe)\r\n"), std::string::npos) << "no sender: logged, filed nowhere";
    // The three kinds add up to five; the sixth message is the one without a sender address.
    EXPECT_NE(log.find("POP3: Total=6, Subscribe=2, Unsubscribe=1, PossibleBounced=2\r\n\r\n"), std::string::npos)
        << log;
    Pop3MailboxRecord stored;
    ASSERT_EQ(LoadPop3Mailbox(number, &stored), 1);
    EXPECT_FALSE(stored.LastRetrieved.empty());
  }

  // A refused login and a dead port are logged alike. Neither gets a totals line or a retrieval
  // time, because no message was looked at.
  for (const char* broken : {"wrong@example.test", "dead@example.test"}) {
    SCOPED_TRACE(broken);
    std::string log = MailboxLog(numbers[broken], broken);
    EXPECT_NE(log.find("] POP3: Connect failed\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Total="), std::string::npos) << log;
    Pop3MailboxRecord stored;
    ASSERT_EQ(LoadPop3Mailbox(numbers[broken], &stored), 1);
    EXPECT_EQ(stored.LastRetrieved, "");
  }
  EXPECT_EQ(other_server.MailboxIds("wrong@example.test").size(), std::size(kSamples));
  EXPECT_EQ(server_.MailboxIds("manual@example.test").size(), std::size(kSamples)) << "not marked for retrieval";
  EXPECT_FALSE(std::filesystem::exists(DataFilePath("manual@example.test", ".log", manual, kLogsFolder)));

  const std::string pane = platform::EditText(edit_);
  EXPECT_NE(pane.find("POP3: [keep@example.test]"), std::string::npos) << pane;
  EXPECT_NE(pane.find("POP3: [dead@example.test]"), std::string::npos) << pane;

  // The second pass files nothing: kept messages are known, the others are gone.
  Pop3PassTotals second = RetrieveAllMailboxes(run_flag_, edit_);
  // A mailbox counts as read even when it has nothing new.
  EXPECT_EQ(second.mailboxes_read, 3);
  EXPECT_EQ(second.messages_filed, 0);
  // Total is what the server still holds, known or not: six, three and none after the first pass.
  // The other counts cover newly filed messages only.
  const std::map<std::string, std::string> second_totals = {
      {"keep@example.test", "Total=6, Subscribe=0, Unsubscribe=0, PossibleBounced=0\r\n\r\n"},
      {"requests@example.test", "Total=3, Subscribe=0, Unsubscribe=0, PossibleBounced=0\r\n\r\n"},
      {"all@example.test", "Total=0, Subscribe=0, Unsubscribe=0, PossibleBounced=0\r\n\r\n"},
  };
  for (const auto& [address, totals] : second_totals) {
    std::string log = MailboxLog(numbers[address], address);
    // The log grows with each pass, so only its end belongs to the second one.
    EXPECT_TRUE(log.ends_with(totals)) << log;
  }
}

// A data folder whose disk is full: the requests are neither filed nor deleted, so none is lost; once there is room
// again, the next pass files and deletes them.
TEST_F(Pop3ProcessingTest, ARequestThatCannotBeFiledStaysOnTheServer) {
  SmallDisk disk;
  if (!disk.ready()) GTEST_SKIP() << SmallDisk::why();
  // The data folder moves to the small disk, and its subfolders must exist there before a mailbox
  // can be stored.
  SetDataFolder(disk.folder());
  ASSERT_EQ(PrepareDataSubFolders(), 1);

  const std::vector<std::string> mails = {RequestMail("ann@example.test", "subscribe"),
                                          RequestMail("bob@example.test", "unsubscribe")};
  const std::vector<std::string> ids = server_.AddMailbox("full@example.test", "secret", mails);
  // Stored while there is still room. Both delete settings are on, so only the failed filing can
  // keep the messages on the server.
  const int number = test::StoreMailbox("full@example.test", server_.port(), 1, 1);
  ASSERT_EQ(disk.Fill(), ENOSPC);

  EXPECT_EQ(RetrieveAllMailboxes(run_flag_, edit_).messages_filed, 0);
  EXPECT_EQ(server_.MailboxIds("full@example.test"), ids) << "nothing deleted that was not filed";

  const std::string pane = platform::EditText(edit_);
  EXPECT_EQ(pane.find("Last Retrieved could not be saved"), std::string::npos) << "not read through: no new time";

  // A mailbox read through whose time cannot be kept says so.
  ASSERT_EQ(disk.Free(), 0);
  // This mailbox is empty, so nothing has to be filed and it is read through; saving the time is
  // the only step that can fail.
  const int empty = test::StoreMailbox("empty@example.test", server_.port(), 1, 1);
  server_.AddMailbox("empty@example.test", "secret", {});
  ASSERT_EQ(disk.Fill(), ENOSPC);
  RetrieveAllMailboxes(run_flag_, edit_);
  EXPECT_NE(platform::EditText(edit_).find("] POP3: Last Retrieved could not be saved\r\n"), std::string::npos)
      << platform::EditText(edit_);
  Pop3MailboxRecord stored;
  ASSERT_EQ(LoadPop3Mailbox(empty, &stored), 1);
  EXPECT_EQ(stored.LastRetrieved, "");

  ASSERT_EQ(disk.Free(), 0);
  // Both requests are filed now, which shows that their ids were not remembered when filing
  // failed.
  EXPECT_EQ(RetrieveAllMailboxes(run_flag_, edit_).messages_filed, 2);
  EXPECT_EQ(test::ScribeEntries(number, kFiledSubscribe).count("ann@example.test"), 1u);
  EXPECT_EQ(test::ScribeEntries(number, kFiledUnsubscribe).count("bob@example.test"), 1u);
  EXPECT_TRUE(server_.MailboxIds("full@example.test").empty());
  // Goes back to the fixture's own folder before the small disk goes out of scope.
  SetDataFolder(dir_.path().string());
}

TEST_F(Pop3ProcessingTest, ThreadPassesAtOnceAndEndsWhenTheFlagIsCleared) {
  server_.AddMailbox("thread@example.test", "secret", {RequestMail("eve@example.test", "subscribe")});
  const int number = test::StoreMailbox("thread@example.test", server_.port(), 1, 0);

  std::promise<void> ended;
  Pop3ThreadStart start{&run_flag_, edit_, [&ended] { ended.set_value(); }};
  ASSERT_TRUE(StartPop3Thread(start));
  // The first pass runs at once; the next would come only after the default five minutes.
  const bool passed = test::WaitForPass(number);
  // The result of the wait is checked only later. An assertion here would leave the test while the
  // thread still uses the flag, the window and the promise.
  run_flag_ = 0;
  // Waits for the thread's last call, so the checks below run with no pass under way.
  ended.get_future().wait();
  EXPECT_TRUE(passed) << "no pass within seconds";
  EXPECT_EQ(test::ScribeEntries(number, kFiledSubscribe).count("eve@example.test"), 1u);
  EXPECT_TRUE(server_.MailboxIds("thread@example.test").empty());
  EXPECT_NE(platform::EditText(edit_).find("POP3: eve@example.test (subscribe)"), std::string::npos);
}

// Whatever a server answers, a pass ends: a mailbox that says it holds more messages than any does, or whose messages
// fail one after the other, is given up, and the pass goes on to the next mailbox.
TEST_F(Pop3ProcessingTest, APassGivesUpOnAMailboxThatCannotBeReadAndGoesOn) {
  struct Case {
    const char* name;
    const char* stat;                      // the reply to STAT
    std::vector<test::Reply> per_message;  // the replies to one message's commands
    // How many UIDL commands the peer must have received by the end, which shows how far the pass
    // went.
    size_t uidl_commands;
    std::string logged;
  };
  // The first count does not fit an int and is held at 2147483647, then refused before any message
  // is asked for. The other two promise 5000 messages, but the pass stops after 20 failures in a
  // row, whether the id or the header is what fails.
  const Case cases[] = {
      {"a count no mailbox has", "+OK 99999999999999 0\r\n", {{"-ERR no such message\r\n"}}, 0,
       "POP3: 2147483647 messages are more than a mailbox holds: none read\r\n"},
      {"no message can be named", "+OK 5000 500000\r\n", {{"-ERR no such message\r\n"}}, 20,
       "POP3: 20 messages in a row could not be read: the rest waits for the next pass\r\n"},
      {"no header can be read", "+OK 5000 500000\r\n", {{"+OK 1 same-id\r\n"}, {"-ERR try again\r\n"}}, 20,
       "POP3: 20 messages in a row could not be read: the rest waits for the next pass\r\n"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The replies are used in order: user name, password, then STAT.
    std::vector<test::Reply> replies{{"+OK\r\n"}, {"+OK Logged in.\r\n"}, {c.stat}};
    // A hundred rounds are well above the limit of 20, so the pass ends by its own rule and not
    // because the script ran out.
    for (int i = 0; i < 100; ++i) replies.insert(replies.end(), c.per_message.begin(), c.per_message.end());
    test::ScriptPeer odd({"+OK ready\r\n"}, replies);
    const std::string odd_address = "odd" + std::to_string(round) + "@example.test";
    const std::string next_address = "next" + std::to_string(++round) + "@example.test";
    const int odd_number = test::StoreMailbox(odd_address, odd.port(), 1, 0);
    server_.AddMailbox(next_address, "secret", {RequestMail("fay@example.test", "subscribe")});
    const int next_number = test::StoreMailbox(next_address, server_.port(), 1, 0);

    // Runs on another thread so that a pass without end shows up as a timeout and not as a hanging
    // test.
    auto pass = std::async(std::launch::async, [this] { return RetrieveAllMailboxes(run_flag_, edit_); });
    const bool ended = pass.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    run_flag_ = 0;  // a pass that did not end stops at its next message
    // Waits for the pass to finish, so the flag can be set again for the next case.
    const Pop3PassTotals totals = pass.get();
    run_flag_ = 1;
    ASSERT_TRUE(ended) << "the pass did not end";
    // The mailbox given up counts as read because its login worked; a failed connection would not
    // count.
    EXPECT_EQ(totals.mailboxes_read, 2);
    EXPECT_EQ(totals.messages_filed, 1) << "the next mailbox was read";
    EXPECT_EQ(test::ScribeEntries(next_number, kFiledSubscribe).count("fay@example.test"), 1u);

    const std::string sent = odd.Received();
    size_t uidl = 0;
    for (size_t at = sent.find("UIDL "); at != std::string::npos; at = sent.find("UIDL ", at + 1)) ++uidl;
    EXPECT_EQ(uidl, c.uidl_commands) << sent;
    // The session is closed properly even when the pass gives up.
    EXPECT_TRUE(sent.ends_with("QUIT\r\n")) << sent;
    const std::string log = MailboxLog(odd_number, odd_address);
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_NE(log.find("POP3: Total="), std::string::npos) << log;
    Pop3MailboxRecord stored;
    ASSERT_EQ(LoadPop3Mailbox(odd_number, &stored), 1);
    EXPECT_EQ(stored.LastRetrieved, "") << "a mailbox not read through keeps the time it last was";
    ASSERT_EQ(LoadPop3Mailbox(next_number, &stored), 1);
    EXPECT_FALSE(stored.LastRetrieved.empty());
    // Without this, the next case would read these two mailboxes again and its totals would be
    // wrong.
    for (int number : {odd_number, next_number}) std::filesystem::remove(DataFilePath("", ".pop", number, kJobsFolder));
  }
}

TEST_F(Pop3ProcessingTest, ClearedFlagReadsNoMailbox) {
  server_.AddMailbox("first@example.test", "secret", SampleMails());
  server_.AddMailbox("second@example.test", "secret", SampleMails());
  const int first = test::StoreMailbox("first@example.test", server_.port(), 0, 0);
  const int second = test::StoreMailbox("second@example.test", server_.port(), 0, 0);
  // Cleared before the pass starts, so not even the first mailbox is opened and neither log gets a
  // line.
  run_flag_ = 0;
  Pop3PassTotals totals = RetrieveAllMailboxes(run_flag_, edit_);
  EXPECT_EQ(totals.mailboxes_read, 0);
  EXPECT_EQ(MailboxLog(first, "first@example.test"), "");
  EXPECT_EQ(MailboxLog(second, "second@example.test"), "");
}
