/*
 * These tests drive the POP3 mailbox store through its .pop files, which hold the settings, three
 * address sections and the ids of messages already seen. Most of them save a mailbox through the
 * fixture, file senders or ids under its number, and then check either the section contents or the
 * raw bytes on disk. The number links the calls: saving fills it in, and later calls find the file
 * by it, padded to ten digits. A mailbox must therefore be saved before anything can be filed
 * under it.
 */
#include "torvane/core/store/pop3_mailbox_file.h"

#include "tests/core/data_folder_fixture.h"
#include "tests/support/pop3_mailbox_builder.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/store/ini_access.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

class Pop3MailboxFile : public test::DataFolderTest {
 protected:
  // A stored mailbox with the keywords the mailbox window fills in.
  int NewMailbox(std::string subscribe = "SUBSCRIBE", std::string unsubscribe = "UNSUBSCRIBE") {
    Pop3MailboxRecord mailbox;
    mailbox.Pop3Mailbox = "list@example.org";
    mailbox.Subscribe = std::move(subscribe);
    mailbox.Unsubscribe = std::move(unsubscribe);
    // Saving a record without a number gives it one and writes it back into the record, so Pop3No
    // can be returned only after this call. The first mailbox in a fresh folder gets 1, which is
    // why tests can open 0000000001.pop by name.
    SavePop3Mailbox(mailbox);
    return mailbox.Pop3No;
  }
  std::vector<std::string> Addresses(int pop3_no, int kind) {
    std::vector<std::string> addresses;
    // The values are not wanted, so null is passed for them. The returned count is dropped too: a
    // kind that names no section looks the same here as an empty section.
    ReadScribeSection(&addresses, nullptr, pop3_no, kind);
    return addresses;
  }
};

// Compares the whole file, so key order, CRLF line ends and the spelling "Removeall" are all
// fixed. Settings the test leaves alone show their defaults, such as port 110 and RemovePart 1.
// The password goes in as abc and is stored in Base64 as YWJj.
TEST_F(Pop3MailboxFile, SaveWritesSettingsAndThreeEmptyAddressSections) {
  Pop3MailboxRecord mailbox;
  mailbox.Pop3Mailbox = "anmeldung@bücher.example";
  mailbox.Pop3Server = "pop.example.org";
  mailbox.LoginAcc = "Jürgen";
  mailbox.LoginPwd = "abc";
  ASSERT_EQ(SavePop3Mailbox(mailbox), 1);
  EXPECT_EQ(test::ReadFile(JobsFile("0000000001.pop")),
            "[Pop3MailBox]\r\nPop3No=1\r\nPop3Mailbox=anmeldung@bücher.example\r\nPop3Server=pop.example.org\r\n"
            "AutoRetrieve=1\r\nPop3Port=110\r\nSSL=0\r\nLoginAcc=Jürgen\r\nLoginPwd=YWJj\r\nSubscribe=\r\n"
            "Unsubscribe=\r\nRemovePart=1\r\nRemoveall=0\r\nLastRetrieved=\r\n"
            "[Subscribe]\r\n[Unsubscribe]\r\n[PossibleBounced]\r\n");
}

TEST_F(Pop3MailboxFile, SaveLoadRoundTripKeepsTheOtherSections) {
  Pop3MailboxRecord mailbox = test::Pop3MailboxBuilder("Größe@example.org")
                                  .Server("pop.example.org", 995)
                                  .NotPolled()
                                  .Ssl()
                                  .Login("user", "s3cr€t")
                                  .Keywords("ANMELDEN", "ABMELDEN")
                                  .Removes(false, true)
                                  .LastRetrieved("2009-02-03 09:05:00");
  // The first save gives the mailbox its number. The id and the sender filed next go into sections
  // that the record itself does not carry.
  SavePop3Mailbox(mailbox);
  ASSERT_EQ(RememberUidl(mailbox.Pop3No, "uid-1", ""), 1);
  ASSERT_EQ(ClassifyRetrievedMessage(mailbox.Pop3No, "anmelden bitte", "a@example.org", std::nullopt),
            kFiledSubscribe);

  mailbox.LastRetrieved = "2009-02-04 10:00:00";
  SavePop3Mailbox(mailbox);
  Pop3MailboxRecord loaded;
  ASSERT_EQ(LoadPop3Mailbox(mailbox.Pop3No, &loaded), 1);
  EXPECT_EQ(loaded, mailbox);
  EXPECT_EQ(IsUidlSeen(mailbox.Pop3No, "uid-1"), 1);
  EXPECT_EQ(Addresses(mailbox.Pop3No, kScribeSubscribe), std::vector<std::string>{"a@example.org"});
}

// Section and key names match whatever their case, and bare LF line ends are accepted. Values
// outside their range fall back to the defaults: port 0 becomes 110, AutoRetrieve x becomes 1,
// RemovePart 7 becomes 1 and SSL 2 becomes 0. Only the number, the server and RemoveAll therefore
// differ from a fresh record.
TEST_F(Pop3MailboxFile, LoaderReadsDefaultsAndTheOtherSpellings) {
  test::WriteFile(JobsFile("0000000002.pop"),
                  "[pop3mailbox]\nPop3No=2\nPOP3SERVER=pop.example.org\nREMOVEALL=1\nPop3Port=0\nAutoRetrieve=x\n"
                  "RemovePart=7\nSSL=2\n");
  Pop3MailboxRecord loaded;
  ASSERT_EQ(LoadPop3Mailbox(2, &loaded), 1);
  Pop3MailboxRecord expected;
  expected.Pop3No = 2;
  expected.Pop3Server = "pop.example.org";
  expected.RemoveAll = 1;
  EXPECT_EQ(loaded, expected);

  // The record still holds the server of mailbox 2 after this, so a caller has to look at the
  // result before using the fields.
  EXPECT_EQ(LoadPop3Mailbox(3, &loaded), 0);
  EXPECT_EQ(loaded.Pop3No, 3);
  EXPECT_EQ(loaded.Pop3Server, "pop.example.org") << "a failed load changes only the number";
}

// A keyword has to be the start of the subject, with case ignored and no word end needed, so
// SUBSCRIBEME counts as a request. Nothing is trimmed or skipped first: a leading space or "Re: "
// makes the message a possible bounce, as does a subject one letter short of the keyword.
TEST_F(Pop3MailboxFile, ClassifiesBySubjectKeyword) {
  struct Case {
    const char* subject;
    int expected;
  };
  const Case cases[] = {
      {"unsubscribe me please", kFiledUnsubscribe},
      {"Subscribe", kFiledSubscribe},
      {"SUBSCRIBEME", kFiledSubscribe},
      {"Re: subscribe", kFiledPossibleBounce},
      {" subscribe", kFiledPossibleBounce},
      {"Subscrib", kFiledPossibleBounce},
      {"", kFiledPossibleBounce},
      {"Delivery Status Notification (Failure)", kFiledPossibleBounce},
  };
  const int no = NewMailbox();
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyRetrievedMessage(no, c.subject, "\"Ann\" <ann@example.org>", std::nullopt), c.expected)
        << c.subject;
  }
}

// An address stands in just one of the two request sections, the one for its latest request.
// Entries are keyed by the bare address, so the request sent with the name Ann is found again when
// the next one comes without it.
TEST_F(Pop3MailboxFile, LaterRequestMovesTheAddress) {
  const int no = NewMailbox();
  ASSERT_EQ(ClassifyRetrievedMessage(no, "Subscribe", "Ann <ann@example.org>", std::nullopt), kFiledSubscribe);
  EXPECT_EQ(Addresses(no, kScribeSubscribe), std::vector<std::string>{"ann@example.org"});
  ASSERT_EQ(ClassifyRetrievedMessage(no, "unsubscribe", "ann@example.org", std::nullopt), kFiledUnsubscribe);
  EXPECT_TRUE(Addresses(no, kScribeSubscribe).empty());
  EXPECT_EQ(Addresses(no, kScribeUnsubscribe), std::vector<std::string>{"ann@example.org"});
  ASSERT_EQ(ClassifyRetrievedMessage(no, "SUBSCRIBE again", "ann@example.org", std::nullopt), kFiledSubscribe);
  EXPECT_TRUE(Addresses(no, kScribeUnsubscribe).empty());
  EXPECT_EQ(Addresses(no, kScribeSubscribe), std::vector<std::string>{"ann@example.org"});
}

TEST_F(Pop3MailboxFile, EmptySubscribeKeywordMatchesEverySubjectAndUnsubscribeStillWins) {
  const int no = NewMailbox("", "UNSUBSCRIBE");
  EXPECT_EQ(ClassifyRetrievedMessage(no, "anything", "a@example.org", std::nullopt), kFiledSubscribe);
  // An empty subject is the exception: it goes to the possible bounces although the empty keyword
  // would match it too.
  EXPECT_EQ(ClassifyRetrievedMessage(no, "", "b@example.org", std::nullopt), kFiledPossibleBounce);
  EXPECT_EQ(ClassifyRetrievedMessage(no, "Unsubscribe", "a@example.org", std::nullopt), kFiledUnsubscribe);
  EXPECT_TRUE(Addresses(no, kScribeSubscribe).empty());
}

// The keyword has 11 characters but 12 bytes in UTF-8, and its last letter must match in either
// case. The second subject stops after 10 characters, so it is too short to match.
TEST_F(Pop3MailboxFile, NonAsciiKeywordComparesByCharacters) {
  const int no = NewMailbox("ANMELDUNG-Ä", "ABMELDUNG");
  EXPECT_EQ(ClassifyRetrievedMessage(no, "anmeldung-ä bitte", "a@example.org", std::nullopt), kFiledSubscribe);
  EXPECT_EQ(ClassifyRetrievedMessage(no, "anmeldung-", "b@example.org", std::nullopt), kFiledPossibleBounce);
}

TEST_F(Pop3MailboxFile, EntryValueHasDateAndNameWhenADateIsGiven) {
  const int no = NewMailbox();
  ClassifyRetrievedMessage(no, "subscribe", "\"Zoë Ärger\" <zoe@example.org>", "Tue, 3 Feb 2009 09:05:00 +0100");
  // An empty date is still a date: the entry gets empty brackets and the name, here the part
  // before the @ because the sender gives none. With no date at all, as in the next call, the
  // value is the bare subject.
  ClassifyRetrievedMessage(no, "failure", "bob@example.org", "");
  ClassifyRetrievedMessage(no, "failure two", "carol@example.org", std::nullopt);
  std::vector<std::string> addresses, values;
  ASSERT_EQ(ReadScribeSection(&addresses, &values, no, kScribeSubscribe), 1);
  EXPECT_EQ(addresses[0], "zoe@example.org");
  EXPECT_EQ(values[0], "[Tue, 3 Feb 2009 09:05:00 +0100] [Zoë Ärger] subscribe");
  ASSERT_EQ(ReadScribeSection(&addresses, &values, no, kScribePossibleBounced), 2);
  EXPECT_EQ(addresses, (std::vector<std::string>{"bob@example.org", "carol@example.org"}));
  EXPECT_EQ(values, (std::vector<std::string>{"[] [bob] failure", "failure two"}));
}

// A sender text without an address must leave the file unchanged to the byte, and an unknown
// number must not create a file.
TEST_F(Pop3MailboxFile, NothingIsFiledWithoutMailboxOrSender) {
  const int no = NewMailbox();
  const std::string before = test::ReadFile(JobsFile("0000000001.pop"));
  EXPECT_EQ(ClassifyRetrievedMessage(no, "subscribe", "no address here", std::nullopt), kNotFiled);
  EXPECT_EQ(ClassifyRetrievedMessage(no, "subscribe", "", std::nullopt), kNotFiled);
  EXPECT_EQ(test::ReadFile(JobsFile("0000000001.pop")), before);
  EXPECT_EQ(ClassifyRetrievedMessage(55, "subscribe", "a@example.org", std::nullopt), kNotFiled);
  EXPECT_EQ(ClassifyRetrievedMessage(0, "subscribe", "a@example.org", std::nullopt), kNotFiled);
  EXPECT_FALSE(Exists(JobsFile("0000000055.pop")));
}

TEST_F(Pop3MailboxFile, UniqueIds) {
  const int no = NewMailbox();
  // An answer of 1 means the message needs no more work. An empty id and mailbox number 0
  // therefore also give 1, although nothing was remembered for them.
  EXPECT_EQ(IsUidlSeen(no, "AAA1"), 0);
  EXPECT_EQ(RememberUidl(no, "AAA1", "x@example.org"), 1);
  EXPECT_EQ(RememberUidl(no, "AAA2", ""), 1);
  EXPECT_EQ(IsUidlSeen(no, "AAA1"), 1);
  EXPECT_EQ(IsUidlSeen(no, "AAA2"), 1);
  EXPECT_EQ(IsUidlSeen(no, "AAA3"), 0);
  EXPECT_EQ(IsUidlSeen(no, ""), 1) << "an empty id is skipped";
  EXPECT_EQ(IsUidlSeen(0, "AAA3"), 1);

  std::vector<std::string> ids, values;
  IniReader file(JobsFile("0000000001.pop"));
  ASSERT_EQ(file.Section(&ids, "Pop3UIDL", &values), 2);
  EXPECT_EQ(ids, (std::vector<std::string>{"AAA1", "AAA2"}));
  // "%Y-%m-%d %H:%M:%S", then the sender when there is one.
  EXPECT_EQ(values[0].size(), 19u + 1 + 13) << values[0];
  EXPECT_EQ(values[0].substr(19), " x@example.org");
  EXPECT_EQ(values[1].size(), 19u) << values[1];

  EXPECT_EQ(RememberUidl(no, "", "x@example.org"), 0);
  EXPECT_EQ(RememberUidl(0, "AAA9", ""), 0);
  EXPECT_EQ(RememberUidl(77, "AAA9", ""), 0);
  EXPECT_FALSE(Exists(JobsFile("0000000077.pop")));
}

TEST_F(Pop3MailboxFile, RemoveAndReadAddressSections) {
  const int no = NewMailbox();
  ClassifyRetrievedMessage(no, "subscribe", "a@example.org", std::nullopt);
  ClassifyRetrievedMessage(no, "subscribe", "b@example.org", std::nullopt);
  ClassifyRetrievedMessage(no, "unsubscribe", "c@example.org", std::nullopt);
  ClassifyRetrievedMessage(no, "bounce", "d@example.org", std::nullopt);

  // The sender may be given as a full From text; the address is taken out of it before the lookup.
  RemoveScribeAddress(no, "\"A\" <a@example.org>", kScribeSubscribe);
  RemoveScribeAddress(no, "c@example.org", kScribeSubscribe);  // not in that section
  RemoveScribeAddress(no, "d@example.org", 5);                 // any other kind: possible bounces
  EXPECT_EQ(Addresses(no, kScribeSubscribe), std::vector<std::string>{"b@example.org"});
  EXPECT_EQ(Addresses(no, kScribeUnsubscribe), std::vector<std::string>{"c@example.org"});
  EXPECT_TRUE(Addresses(no, kScribePossibleBounced).empty());

  // Both lists start with old content to show that they are emptied even when the kind names no
  // section. Reading is stricter than removing here: kind 5 removed a possible bounce above but
  // reads nothing.
  std::vector<std::string> addresses{"stale"}, values{"stale"};
  EXPECT_EQ(ReadScribeSection(&addresses, &values, no, 5), 0) << "only 1, 0 and -1 name a section";
  EXPECT_TRUE(addresses.empty());
  EXPECT_TRUE(values.empty());

  RemoveScribeAddress(9, "b@example.org", kScribeSubscribe);
  EXPECT_FALSE(Exists(JobsFile("0000000009.pop")));
}

TEST_F(Pop3MailboxFile, ListsMailboxes) {
  const int a = NewMailbox();
  const int b = NewMailbox("JOIN", "LEAVE");
  std::vector<Pop3MailboxRecord> mailboxes;
  // The result is the number of mailboxes, and the list follows their numbers, so the one stored
  // first comes first.
  ASSERT_EQ(ListPop3Mailboxes(&mailboxes), 2);
  EXPECT_EQ(mailboxes[0].Pop3No, a);
  EXPECT_EQ(mailboxes[1].Pop3No, b);
  EXPECT_EQ(mailboxes[1].Subscribe, "JOIN");
}

}  // namespace
}  // namespace torvane
