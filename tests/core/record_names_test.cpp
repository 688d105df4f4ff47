/*
 * Checks the names that records go by: the next free default name, whether a name is taken, the
 * one-line descriptions of accounts and lists, and the estimated size of a job. The fixture's
 * helpers save real records and return their numbers, which the tests then hand to the functions
 * under test. All records live in one jobs folder, so names pile up within a test, and a test that
 * needs a clean start has to empty the folder itself.
 */
#include "torvane/core/store/record_names.h"

#include "tests/core/data_folder_fixture.h"
#include "tests/support/account_builder.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace torvane {
namespace {

class RecordNames : public test::DataFolderTest {
 protected:
  int Account(std::string name, int method = kSendDirect, std::string mailbox = {}) {
    const int account_no = test::AccountBuilder(std::move(name)).Method(method).Mailbox(std::move(mailbox)).Save();
    EXPECT_NE(account_no, 0);
    return account_no;
  }
  int List(std::string name, int type = kListTextFile, std::string target = {}) {
    RecipientsListSettings list;
    list.RcptlistName = std::move(name);
    list.RcptlistType = type;
    list.TargetFile = std::move(target);
    EXPECT_EQ(SaveRecipientsList(list), 1);
    return list.RcptlistNo;
  }
  // A job with exactly the given bodies ("" for none) and attachment paths.
  int Job(std::string name, std::string_view text_body = {}, std::string_view html_body = {},
          std::vector<std::string> attachments = {}) {
    // A job is not saved until there is an account and a list. The names made up here do not look
    // like ACC001 or LST001, so they do not disturb the search for default names.
    if (ListAccounts() == 0) Account("any account");
    if (ListRecipientsLists() == 0) List("any list");
    JobRecord job;
    job.JobName = std::move(name);
    EXPECT_EQ(SaveJob(job), 1);
    for (auto [extension, body] : {std::pair{".txt", text_body}, std::pair{".htm", html_body}}) {
      // Both bodies are removed first, whatever saving the job may have put there, so that an
      // empty argument really means no file and adds nothing to the size.
      std::filesystem::remove(JobFilePath(job.JobNo, extension));
      if (!body.empty()) test::WriteFile(JobFilePath(job.JobNo, extension), body);
    }
    // Comes after SaveJob, because the message needs the number the job was given.
    JobMessageRecord message;
    message.JobNo = job.JobNo;
    message.Attachments = std::move(attachments);
    EXPECT_EQ(SaveJobMessage(message), 1);
    return job.JobNo;
  }
};

TEST_F(RecordNames, DefaultNameIsTheFirstFreeOneOfItsKind) {
  struct Case {
    int kind;
    std::vector<std::string> accounts, lists, jobs;
    std::string expected;
  };
  // The search takes the lowest gap and ignores case: with ACC001 and acc003 present the answer is
  // ACC002, not ACC004. " JOB001x" does not block JOB001, so names are compared whole and
  // untrimmed. A kind other than the three gives an empty name.
  const Case cases[] = {
      {kDefaultNameJob, {}, {}, {}, "JOB001"},
      {kDefaultNameJob, {}, {}, {"JOB001", "job002"}, "JOB003"},
      {kDefaultNameJob, {"JOB001"}, {"JOB002"}, {"JOB003"}, "JOB001"},  // other kinds' names do not count
      {kDefaultNameJob, {}, {}, {"JOB002", " JOB001x"}, "JOB001"},
      {kDefaultNameAccount, {"ACC001", "acc003"}, {"ACC002"}, {}, "ACC002"},
      {kDefaultNameRecipientsList, {"LST001"}, {"Lst001", "LST002"}, {}, "LST003"},
      {3, {"ACC001"}, {"LST001"}, {}, ""},
      {-1, {}, {}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", expecting " << c.expected);
    // Records from the case before would still occupy their names, so the folder is emptied and
    // made anew each time.
    std::filesystem::remove_all(dir_.path() / "jobs");
    std::filesystem::create_directories(dir_.path() / "jobs");
    for (const auto& name : c.accounts) Account(name);
    for (const auto& name : c.lists) List(name);
    for (const auto& name : c.jobs) Job(name);
    EXPECT_EQ(NextDefaultName(c.kind), c.expected);
  }
}

TEST_F(RecordNames, DefaultNameAfterTheThousandthIsNotSearchedFurther) {
  // Written straight into the files: saving a thousand accounts one by one would only slow the test.
  char name[16], file[32];
  // The name is padded to three digits but may grow, giving acc001 up to acc999 and then acc1000;
  // the file name always has ten digits.
  for (int i = 1; i <= 1000; ++i) {
    std::snprintf(name, sizeof name, "acc%.3d", i);
    std::snprintf(file, sizeof file, "%.10d.acc", i);
    test::WriteFile(JobsFile(file),
                    "[Account]\r\nAccountNo=" + std::to_string(i) + "\r\nAccountName=" + name + "\r\n");
  }
  // Makes sure the files written by hand are accepted as accounts, as the answers below mean
  // nothing otherwise.
  ASSERT_EQ(ListAccounts(), 1000);
  EXPECT_EQ(NextDefaultName(kDefaultNameAccount), "ACC1000") << "even though an account bears it";
  std::filesystem::remove(JobsFile("0000000001.acc"));
  // Freeing the first name shows that the search starts from 1 again and does not go on from the
  // highest number.
  EXPECT_EQ(NextDefaultName(kDefaultNameAccount), "ACC001");
}

TEST_F(RecordNames, NameInUseFindsAnotherObjectOfTheKindInAnyCase) {
  const int account = Account("Büro Zürich");
  const int second_account = Account("Relay");
  const int list = List("Kunden");
  const int job = Job("März");
  struct Case {
    int kind;
    const char* name;
    int own_no;
    int expected;
  };
  // The result is the number of the other object bearing the name, or 0 when there is none. own_no
  // is the object being renamed, with 0 for a new one. Names are compared whole, so a blank at the
  // end makes a different name, and an empty name or unknown kind gives 0.
  const Case cases[] = {
      {kDefaultNameAccount, "Büro Zürich", 0, account},
      {kDefaultNameAccount, "BÜRO ZÜRICH", 0, account},  // not only ASCII letters fold
      {kDefaultNameAccount, "büro zürich", account, 0},   // an object may keep its own name in another case
      {kDefaultNameAccount, "RELAY", account, second_account},
      {kDefaultNameAccount, "Büro Zürich ", 0, 0},  // compared as given
      {kDefaultNameAccount, "Büro", 0, 0},          // not a prefix match
      {kDefaultNameAccount, "Kunden", 0, 0},        // a list's name does not count for accounts
      {kDefaultNameRecipientsList, "KUNDEN", 0, list},
      {kDefaultNameRecipientsList, "kunden", list, 0},
      {kDefaultNameRecipientsList, "Relay", 0, 0},
      {kDefaultNameJob, "MÄRZ", 0, job},
      {kDefaultNameJob, "märz", job, 0},
      {kDefaultNameJob, "", 0, 0},
      {3, "Relay", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " \"" << c.name << "\" own " << c.own_no);
    EXPECT_EQ(NameInUse(c.kind, c.name, c.own_no), c.expected);
  }
}

TEST_F(RecordNames, NameInUseFindsTheOtherOfTwoObjectsThatShareAName) {
  // Two files may bear one name (written by hand or by an older version): neither may take it as its own alone.
  const int first = List("Doppelt");
  // Saving does not refuse a name that is already taken, so a caller that wants unique names has
  // to ask NameInUse first.
  const int second = List("doppelt");
  // The object's own number has to be passed over and the search continued. Stopping at the first
  // match would report no clash for one of the two.
  EXPECT_EQ(NameInUse(kDefaultNameRecipientsList, "DOPPELT", first), second);
  EXPECT_EQ(NameInUse(kDefaultNameRecipientsList, "DOPPELT", second), first);
}

TEST_F(RecordNames, DescribeAccountByMethod) {
  struct Case {
    std::string name;
    int method;
    std::string mailbox;
    std::string expected;
  };
  // The mailbox appears for the relay method alone. Without a name the blank before the bracket
  // goes too, while an empty mailbox leaves two blanks after via.
  const Case cases[] = {
      {"Haupt", kSendDirect, "ignored.example.org", "Haupt ( Direct Send )"},
      {"Relay", kSendThroughRelay, "mail.example.org", "Relay ( SMTP Send via mail.example.org )"},
      {"", kSendDirect, "", "( Direct Send )"},
      {"", kSendThroughRelay, "", "( SMTP Send via  )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(DescribeAccount(Account(c.name, c.method, c.mailbox)), c.expected);
  }
  // Neither 0 nor a number without a file is an error: both give an empty text.
  EXPECT_EQ(DescribeAccount(0), "");
  EXPECT_EQ(DescribeAccount(999), "");
  EXPECT_EQ(DescribeAccount(List("not an account")), "") << "a number of another kind";
}

TEST_F(RecordNames, DescribeRecipientsListByType) {
  struct Case {
    std::string name;
    int type;
    std::string target;
    std::string expected;
  };
  // Just the file name is shown, cut after the last slash or backslash, so paths from either kind
  // of system work. A database list shows no target. Types 4 and -1 give an empty text although
  // the list exists and has a name.
  const Case cases[] = {
      {"Leute", kListTextFile, "/home/u/lists/people.csv", "Leute ( TextFile=people.csv )"},
      {"Alt", kListTextFile, "C:\\Lists\\old.txt", "Alt ( TextFile=old.txt )"},
      {"Ohne Ordner", kListTextFile, "plain.csv", "Ohne Ordner ( TextFile=plain.csv )"},
      {"Acc", kListAccess, "/data/people.mdb", "Acc ( Access=people.mdb )"},
      {"Xls", kListExcel, "/data/people.xls", "Xls ( Excel=people.xls )"},
      {"Db", kListDatabase, "/data/ignored.db", "Db ( Database )"},
      {"", kListTextFile, "", "( TextFile= )"},
      {"", kListDatabase, "", "( Database )"},
      {"Unknown", 4, "/data/x.csv", ""},
      {"Negative", -1, "/data/x.csv", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DescribeRecipientsList(List(c.name, c.type, c.target)), c.expected);
  }
  EXPECT_EQ(DescribeRecipientsList(0), "");
  EXPECT_EQ(DescribeRecipientsList(999), "");
  EXPECT_EQ(DescribeRecipientsList(Account("not a list")), "") << "a number of another kind";
}

// The estimate is one and a half times the bytes of both bodies and the attachments that are
// regular files; the missing file and the folder in the first case add nothing.
TEST_F(RecordNames, EstimateJobSizeCountsBodiesAndExistingAttachments) {
  test::WriteFile(dir_ / "hundred.bin", std::string(100, 'a'));
  std::filesystem::create_directories(dir_.path() / "folder");
  // 4 GiB and 1000 bytes, taking no room: the total must not wrap round at 32 bits.
  const std::string huge = dir_ / "huge.bin";
  test::WriteFile(huge, "");
  std::filesystem::resize_file(huge, (std::uintmax_t{1} << 32) + 1000);

  struct Case {
    std::string text, html;
    std::vector<std::string> attachments;
    std::string expected;
  };
  // Up to 102400 bytes one decimal is shown, above that none: 68268 bytes make 102402 and read 100
  // K. The huge file gives 6442452444 bytes, which is 6144 M after division by 1048576; cut to 32
  // bits, just its extra 1000 bytes would count.
  const Case cases[] = {
      // 1000 bytes in all: 1500.
      {std::string(600, 't'), std::string(300, 'h'), {dir_ / "hundred.bin", dir_ / "missing.bin", dir_ / "folder"},
       "1.5 K"},
      // 68267 bytes: 102400.5, cut to 102400, still below the next unit.
      {std::string(68267, 't'), "", {}, "100.0 K"},
      {"", std::string(68268, 'h'), {}, "100 K"},
      {"", "", {dir_ / "missing.bin"}, "0 K"},
      {"", "", {huge}, "6144 M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(EstimateJobSize(Job("sized", c.text, c.html, c.attachments)), c.expected);
  }
  // Without a job the text is 0 KB, whereas an existing job with nothing in it gives 0 K. The two
  // differ, so code that compares these texts must expect both.
  EXPECT_EQ(EstimateJobSize(0), "0 KB");
  EXPECT_EQ(EstimateJobSize(999), "0 KB");
  EXPECT_EQ(EstimateJobSize(Account("not a job")), "0 KB") << "a number of another kind";
}

}  // namespace
}  // namespace torvane
