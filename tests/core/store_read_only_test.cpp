// Saves into a data folder that cannot be written: each save says it failed and the file keeps what it held. The
// folder is a tmpfs mounted read-only, which stops root as well (mode bits do not).
#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/program/settings.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/job_resend.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/core/store/recipients_list_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/mount.h>

namespace torvane {
namespace {

namespace fs = std::filesystem;

// Passed to the first mount and to each remount alike, because a remount sets the flags anew and
// would drop those left out.
constexpr unsigned long kMountFlags = MS_NOSUID | MS_NODEV;

// Gives each test a data folder on a tmpfs of its own, writable at first, which Remount switches
// to read-only and back. A test fills the folder, takes a snapshot with Files, remounts and tries
// its saves. Where mounting is refused, the test is skipped.
class ReadOnlyStore : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data_);
    if (mount("tmpfs", data_.c_str(), "tmpfs", kMountFlags, "size=1m") != 0) {
      GTEST_SKIP() << "a tmpfs cannot be mounted here (" << std::strerror(errno) << "; mounting needs root)";
    }
    // Set before anything else can fail, so that TearDown unmounts even when the ASSERT_EQ below
    // ends SetUp early.
    mounted_ = true;
    SetDataFolder(data_.string());
    ASSERT_EQ(PrepareDataSubFolders(), 1);
  }
  void TearDown() override {
    // Reports are flushed first, while the data folder is still set and mounted.
    FlushAllJobReports(true);
    SetDataFolder("");
    // MNT_DETACH takes the mount out of the tree at once, even if a file in it is still open. It
    // has to happen before dir_ is destroyed with the fixture.
    if (mounted_) umount2(data_.c_str(), MNT_DETACH);
  }

  // Changes the mounted tmpfs in place, so its files survive: MS_RDONLY closes it to writes and 0
  // opens it again. The kernel refuses the switch to read-only while a file there is open for
  // writing; the result is then false and errno tells why.
  bool Remount(unsigned long flags) {
    return mount(nullptr, data_.c_str(), nullptr, MS_REMOUNT | kMountFlags | flags, nullptr) == 0;
  }

  // Every file of the data folder with its bytes.
  std::map<std::string, std::string> Files() const {
    // Keyed by path, so two snapshots compare equal whatever order the folder is walked in. Only
    // regular files count; a new empty folder would not show.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(data_)) {
      if (entry.is_regular_file()) files[entry.path().string()] = test::ReadFile(entry.path());
    }
    return files;
  }

  // Must stay declared before data_, whose initializer uses it.
  test::TempDir dir_{"read_only"};
  fs::path data_ = dir_.path() / "data";
  bool mounted_ = false;
};

// The stored objects the saves below change.
struct Stored {
  // The test fills these in with the numbers its own saves assigned, so the table below can be
  // written before any object exists.
  int account = 0;
  int list = 0;
  int mailbox = 0;
  int job = 0;
};

// One save: it changes a stored object (or makes one) and returns what the save returned.
struct Save {
  const char* name;
  std::function<int(const Stored&)> run;
  // Given for each save because they do not agree: ImportGlobalExclude returns -1 where the others
  // return 0. In the writable run any result above 0 counts as success.
  int failed;  // what it returns when nothing could be written
};

// The whole table runs twice, first on the read-only folder and then on the writable one. Rows
// share the stored objects, so in the second run a later row sees what earlier ones changed:
// CloneJob copies a job that SaveJob has already renamed.
const Save kSaves[] = {
    {"SaveAccount",
     [](const Stored& s) {
       AccountRecord account;
       LoadAccount(s.account, &account);
       account.AccountName = "renamed";
       return SaveAccount(account);
     },
     0},
    {"SaveAccount of a new account",
     [](const Stored&) {
       // No account is loaded first, so this save has to create a file instead of rewriting one.
       AccountRecord account;
       account.AccountName = "new";
       return SaveAccount(account);
     },
     0},
    {"SaveRecipientsList",
     [](const Stored& s) {
       RecipientsListSettings list;
       LoadRecipientsList(s.list, &list);
       list.RcptlistName = "renamed";
       return SaveRecipientsList(list);
     },
     0},
    {"SavePop3Mailbox",
     [](const Stored& s) {
       Pop3MailboxRecord mailbox;
       LoadPop3Mailbox(s.mailbox, &mailbox);
       mailbox.Pop3Server = "renamed.example.org";
       return SavePop3Mailbox(mailbox);
     },
     0},
    {"RememberUidl", [](const Stored& s) { return RememberUidl(s.mailbox, "uid-1", "a@example.org"); }, 0},
    {"SaveJob",
     [](const Stored& s) {
       JobRecord job;
       LoadJob(s.job, &job);
       job.JobName = "renamed";
       job.ExcludeList = {"/some/file.txt"};
       return SaveJob(job);
     },
     0},
    {"SaveJobMessage",
     [](const Stored& s) {
       JobMessageRecord message;
       LoadJobMessage(s.job, &message);
       message.Subject = "renamed";
       message.Attachments = {"/some/attachment.pdf"};
       return SaveJobMessage(message);
     },
     0},
    {"SetUpJobResend", [](const Stored& s) { return SetUpJobResend(s.job, kJobSendFailedOnly, "renamed"); }, 0},
    {"CloneJob", [](const Stored& s) { return CloneJob(s.job, "copy"); }, 0},
    {"AddGlobalExclude", [](const Stored&) { return AddGlobalExclude("new@example.org", "memo"); }, 0},
    {"ImportGlobalExclude", [](const Stored&) { return ImportGlobalExclude("one@example.org;two@example.org"); }, -1},
    {"SetGlobalField", [](const Stored&) { return SetGlobalField("Field", "renamed"); }, 0},
    {"WriteSetting", [](const Stored&) { return WriteSetting(kSettingPop3Interval, 9); }, 0},
};

TEST_F(ReadOnlyStore, EverySaveSaysItFailedAndLeavesTheFileAsItWas) {
  Stored stored;
  AccountRecord account;
  account.AccountName = "sender";
  ASSERT_EQ(SaveAccount(account), 1);
  stored.account = account.AccountNo;
  // The list's target file lies in the data folder, so the snapshots cover it too.
  test::WriteFile(data_ / "list.csv", "Email\r\na@example.org\r\n");
  RecipientsListSettings list;
  list.RcptlistName = "list";
  list.TargetFile = (data_ / "list.csv").string();
  list.FieldEmail = "Email";
  ASSERT_EQ(SaveRecipientsList(list), 1);
  stored.list = list.RcptlistNo;
  Pop3MailboxRecord mailbox;
  mailbox.Pop3Mailbox = "lists@example.org";
  ASSERT_EQ(SavePop3Mailbox(mailbox), 1);
  stored.mailbox = mailbox.Pop3No;
  JobRecord job;
  job.JobName = "job";
  ASSERT_EQ(SaveJob(job), 1);
  job.Status = kJobFinished;
  // The record keeps the number from the first save, so this one updates the same job; ListJobs
  // below expects a single job.
  ASSERT_EQ(SaveJob(job), 1);
  stored.job = job.JobNo;
  JobMessageRecord message;
  message.JobNo = job.JobNo;
  message.Subject = "subject";
  ASSERT_EQ(SaveJobMessage(message), 1);
  ASSERT_EQ(SetGlobalField("Field", "value"), 1);
  ASSERT_EQ(WriteSetting(kSettingPop3Interval, 5), 1);
  // Flushed before the snapshot, so that a report written late cannot show up as a difference.
  ASSERT_EQ(FlushJobReport(job.JobNo, true), 1);

  const std::map<std::string, std::string> before = Files();
  ASSERT_TRUE(Remount(MS_RDONLY)) << std::strerror(errno);
  for (const Save& save : kSaves) EXPECT_EQ(save.run(stored), save.failed) << save.name;
  EXPECT_EQ(Files(), before);
  // The failed new account and the failed clone must not appear in the listings either.
  EXPECT_EQ(ListAccounts(), 1);
  EXPECT_EQ(ListJobs(), 1);

  // The same saves once the folder takes writes again: what failed above was the folder, not the save.
  ASSERT_TRUE(Remount(0)) << std::strerror(errno);
  for (const Save& save : kSaves) EXPECT_GT(save.run(stored), 0) << save.name;
  // Loaded back from the store, because a positive result alone does not show that the change was
  // written.
  LoadRecipientsList(stored.list, &list);
  EXPECT_EQ(list.RcptlistName, "renamed");
  LoadJobMessage(stored.job, &message);
  EXPECT_EQ(message.Subject, "renamed");
}

}  // namespace
}  // namespace torvane
