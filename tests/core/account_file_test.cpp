/*
 * Checks how account records are stored, one file per account under its number in the data folder.
 * SaveAccount gives a new record its number and writes it; LoadAccount reads it back by number and
 * puts defaults in place of missing or unusable values. ListAccounts goes through the account
 * files and loads the account each one names. Several tests write files by hand to give the loader
 * contents that a save would not produce.
 */
#include "torvane/core/store/account_file.h"

#include "tests/core/data_folder_fixture.h"
#include "tests/support/account_builder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

// The empty subclass gives the tests their suite name and keeps the shared fixture's set-up.
class AccountFile : public test::DataFolderTest {};

// Every field away from its default.
AccountRecord SampleAccount() {
  // Umlauts, quotation marks and an equals sign inside a value must all survive the key=value
  // lines of the file.
  return test::AccountBuilder("Büro Zürich")
      .Sender("Jürgen Größ", "jürgen@bücher.example")
      .ReplyTo("\"Antwort\" <antwort@example.org>")
      .BouncedTo("bounce@example.org")
      .Hello("mail.example.org")
      .Retries(3, 15)
      .Threads(8)
      .Pause(100, 30)
      .Relay("smtp.example.org", 465, "relay@example.org")
      .Ssl()
      .Login("jürgen", "pässwörd=1");
}

// A key missing from a file does not fall back to the value of a new record: the retry interval is
// 5 when new but 0 when missing, the pause 60 but 0, ESMTP 0 but 1. Both sets must stay apart, or
// existing files would load differently.
TEST_F(AccountFile, NewRecordAndEmptyFileHaveTheirOwnDefaults) {
  AccountRecord fresh;
  EXPECT_EQ(fresh.RetryInterval, 5);
  EXPECT_EQ(fresh.PauseInterval, 60);
  EXPECT_EQ(fresh.ESMTP, 0);
  EXPECT_EQ(fresh.MaxConnection, 1);
  EXPECT_EQ(fresh.SmtpPort, 25);

  test::WriteFile(JobsFile("0000000004.acc"), "[Account]\r\nAccountName=Only a name\r\n");
  AccountRecord loaded;
  ASSERT_EQ(LoadAccount(4, &loaded), 1);
  AccountRecord expected;
  // The file has no AccountNo line, so the number comes from the one asked for.
  expected.AccountNo = 4;
  expected.AccountName = "Only a name";
  expected.RetryInterval = 0;
  expected.PauseInterval = 0;
  expected.ESMTP = 1;
  EXPECT_EQ(loaded, expected);
}

TEST_F(AccountFile, SaveWritesEveryKeyInOrderAndLoadsBackEqual) {
  AccountRecord account = SampleAccount();
  ASSERT_EQ(SaveAccount(account), 1);
  EXPECT_EQ(account.AccountNo, 1) << "the first number of a fresh data folder";
  // Compares the whole file byte by byte, so the key order, the CRLF line ends and the UTF-8 text
  // are all fixed here.
  EXPECT_EQ(test::ReadFile(JobsFile("0000000001.acc")),
            "[Account]\r\nAccountNo=1\r\nAccountName=Büro Zürich\r\nMethod=1\r\nSenderName=Jürgen Größ\r\n"
            "EmailAddress=jürgen@bücher.example\r\nReplyTo=\"Antwort\" <antwort@example.org>\r\n"
            "BouncedTo=bounce@example.org\r\nHelloString=mail.example.org\r\nRetryTimes=3\r\nRetryInterval=15\r\n"
            "MaxConnection=8\r\nPauseNumber=100\r\nPauseInterval=30\r\nSmtpServer=smtp.example.org\r\n"
            "SmtpMailbox=relay@example.org\r\nSmtpPort=465\r\nSSL=1\r\nESMTP=1\r\nLoginAcc=jürgen\r\n"
            "LoginPwd=cMOkc3N3w7ZyZD0x\r\n");

  AccountRecord loaded;
  ASSERT_EQ(LoadAccount(1, &loaded), 1);
  EXPECT_EQ(loaded, account);

  account.AccountName = "Zweites Konto";
  account.LoginPwd = "abc";
  ASSERT_EQ(SaveAccount(account), 1);
  EXPECT_EQ(account.AccountNo, 1) << "a stored record keeps its number";
  ASSERT_EQ(LoadAccount(1, &loaded), 1);
  EXPECT_EQ(loaded, account);
  // The password is stored as Base64, which is an encoding and not encryption: abc becomes YWJj.
  EXPECT_NE(test::ReadFile(JobsFile("0000000001.acc")).find("LoginPwd=YWJj\r\n"), std::string::npos);
}

TEST_F(AccountFile, SaveKeepsWhatItDoesNotWrite) {
  test::WriteFile(JobsFile("0000000007.acc"),
                  "; notes\r\n[Account]\r\nAccountNo=7\r\nExtra=kept\r\nSmtpPort=2525\r\n[Other]\r\nx=1\r\n");
  AccountRecord account;
  ASSERT_EQ(LoadAccount(7, &account), 1);
  EXPECT_EQ(account.SmtpPort, 2525);
  account.SmtpPort = 587;
  SaveAccount(account);
  const std::string file = test::ReadFile(JobsFile("0000000007.acc"));
  // Searching backwards from position 0 tests for a prefix. Keys already in the section keep their
  // place and get new values, foreign keys stay, and missing keys follow the section's last one.
  EXPECT_EQ(file.rfind("; notes\r\n[Account]\r\nAccountNo=7\r\nExtra=kept\r\nSmtpPort=587\r\nAccountName=\r\n", 0), 0u)
      << file;
  EXPECT_NE(file.find("[Other]\r\nx=1\r\n"), std::string::npos);
}

TEST_F(AccountFile, MissingAccountLeavesTheRecordAsBuilt) {
  AccountRecord account = SampleAccount();
  // A failed load still sets the number to the one asked for and leaves the other fields alone.
  EXPECT_EQ(LoadAccount(12, &account), 0);
  AccountRecord expected = SampleAccount();
  expected.AccountNo = 12;
  EXPECT_EQ(account, expected);
  EXPECT_EQ(LoadAccount(12), 0);
  EXPECT_EQ(LoadAccount(0, &account), 0);
  EXPECT_EQ(account.AccountNo, 0);
  EXPECT_EQ(JobsListing(), "") << "a load never creates a file";

  // The load above left the number at 0, which means not stored yet, so this save assigns a new
  // one.
  SaveAccount(account);
  EXPECT_EQ(LoadAccount(account.AccountNo), 1) << "no record: an existence test";
}

// A record saved under number 0 could never be loaded again.
TEST_F(AccountFile, NoSaveWithoutANumber) {
  // The counter for new numbers is unreadable, so the save gets no number. It must return 0 and
  // leave no account file behind.
  test::WriteFile(JobsFile("0000000000.dbi"), "[SYSTEM]\r\nSystemNo=garbage\r\n");
  AccountRecord account = SampleAccount();
  EXPECT_EQ(SaveAccount(account), 0);
  EXPECT_EQ(account.AccountNo, 0);
  EXPECT_EQ(JobsListing(), "0000000000.dbi ");
}

// A value counts only if it is a plain whole number in the field's range, apart from quotes or
// spaces around it. Otherwise the file's default applies, not the nearest limit: 1024 connections
// are kept, 1025 become 1.
TEST_F(AccountFile, UnusableValuesReadAsTheDefaults) {
  struct Case {
    const char* line;
    // A pointer to member lets one table cover different fields of the record.
    int AccountRecord::*field;
    int expected;
  };
  const Case cases[] = {
      {"SmtpPort=abc", &AccountRecord::SmtpPort, 25},
      {"SmtpPort=0", &AccountRecord::SmtpPort, 25},
      {"SmtpPort=70000", &AccountRecord::SmtpPort, 25},
      {"SmtpPort=25x", &AccountRecord::SmtpPort, 25},
      {"SmtpPort=99999999999999", &AccountRecord::SmtpPort, 25},
      {"SmtpPort=", &AccountRecord::SmtpPort, 25},
      {"SmtpPort=\"587\"", &AccountRecord::SmtpPort, 587},
      {"SmtpPort= 587 ", &AccountRecord::SmtpPort, 587},
      {"MaxConnection=0", &AccountRecord::MaxConnection, 1},
      {"MaxConnection=-4", &AccountRecord::MaxConnection, 1},
      {"MaxConnection=1025", &AccountRecord::MaxConnection, 1},
      {"MaxConnection=1024", &AccountRecord::MaxConnection, 1024},
      {"Method=2", &AccountRecord::Method, 0},
      {"ESMTP=yes", &AccountRecord::ESMTP, 1},
      {"ESMTP=0", &AccountRecord::ESMTP, 0},
      {"SSL=-1", &AccountRecord::SSL, 0},
      {"RetryTimes=-1", &AccountRecord::RetryTimes, 0},
      {"RetryTimes=2147483647", &AccountRecord::RetryTimes, 0},
      {"RetryInterval=+5", &AccountRecord::RetryInterval, 0},
      {"PauseInterval=-60", &AccountRecord::PauseInterval, 0},
      {"PauseNumber=1.5", &AccountRecord::PauseNumber, 0},
  };
  for (const Case& c : cases) {
    // Section and key names in another case and bare LF line ends must be read as well.
    test::WriteFile(JobsFile("0000000003.acc"), std::string("[account]\nACCOUNTNO=3\n") + c.line + "\n");
    AccountRecord account;
    ASSERT_EQ(LoadAccount(3, &account), 1);
    EXPECT_EQ(account.*c.field, c.expected) << c.line;
  }
}

TEST_F(AccountFile, PasswordThatIsNotBase64LoadsEmpty) {
  test::WriteFile(JobsFile("0000000003.acc"), "[Account]\r\nLoginPwd=not*base64\r\nLoginAcc=me\r\n");
  AccountRecord account;
  ASSERT_EQ(LoadAccount(3, &account), 1);
  // A password that cannot be decoded is emptied, not passed on raw, and the rest of the record
  // still loads.
  EXPECT_EQ(account.LoginPwd, "");
  EXPECT_EQ(account.LoginAcc, "me");
}

TEST_F(AccountFile, ListFollowsTheNumberEachFileHolds) {
  AccountRecord first = SampleAccount();
  AccountRecord second;
  second.AccountName = "Zweites";
  SaveAccount(first);
  SaveAccount(second);
  // A copy under another number's name still names account 1; a file without a number, or naming an account whose
  // file is gone, lists nothing.
  std::filesystem::copy_file(JobsFile("0000000001.acc"), JobsFile("0000000009.acc"));
  test::WriteFile(JobsFile("0000000010.acc"), "[Account]\r\nAccountName=no number\r\n");
  test::WriteFile(JobsFile("0000000011.acc"), "[Account]\r\nAccountNo=44\r\n");
  test::WriteFile(JobsFile("0000000012.lst"), "[RecipientsList]\r\nRcptlistNo=12\r\n");

  // Starts with one record in the list to show that the call replaces the contents instead of
  // adding to them.
  std::vector<AccountRecord> accounts{AccountRecord{}};
  ASSERT_EQ(ListAccounts(&accounts), 3);
  ASSERT_EQ(accounts.size(), 3u);
  EXPECT_EQ(accounts[0], first);
  EXPECT_EQ(accounts[1], second);
  EXPECT_EQ(accounts[2], first) << "the copy lists its original once more";
  EXPECT_EQ(ListAccounts(), 3);

  // The copy names account 1, so removing that account's file takes away both entries and the
  // count falls from 3 to 1.
  std::filesystem::remove(JobsFile("0000000001.acc"));
  ASSERT_EQ(ListAccounts(&accounts), 1);
  EXPECT_EQ(accounts[0], second);
}

TEST_F(AccountFile, ListOfAnEmptyFolderIsEmpty) {
  std::vector<AccountRecord> accounts{AccountRecord{}};
  EXPECT_EQ(ListAccounts(&accounts), 0);
  EXPECT_TRUE(accounts.empty());
}

}  // namespace
}  // namespace torvane
