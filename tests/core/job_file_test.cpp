/*
 * Follows a job through saving, loading, copying, resetting and deleting, as a group of files that
 * share one ten-digit number: the .job ini file, the .txt and .htm bodies, the .rpt report and the
 * .log. Accounts, lists and jobs draw their numbers from one counter, so after the usual two
 * accounts and one list the first job is 4. Saving a record without a number creates the files,
 * while saving it again leaves bodies and report alone. Job and message are read from separate
 * sections of the same .job file. Reports can wait in memory, so some tests flush them before
 * looking at the disk.
 */
#include "torvane/core/store/job_file.h"

#include "tests/core/data_folder_fixture.h"
#include "tests/support/account_builder.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/report_store.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/recipients_list_file.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

// The program's body templates. This test program runs from a folder of its own, so it owns its resource folder.
constexpr std::string_view kTextTemplate = "Hallo [%Name%],\r\n\xEF\xBB\xBF?\r\n";
// The charset placeholder stands both in the head and in the body, so a replacement that stopped
// after the first would show.
constexpr std::string_view kHtmlTemplate =
    "<html><head><meta charset=\"[%Charset%]\"></head>\r\n<body>[%Charset%] Grüße</body></html>";

class JobFile : public test::DataFolderTest {
 protected:
  // The templates are written again before each test, because one test removes them and the next
  // would otherwise create jobs without bodies.
  void SetUp() override {
    DataFolderTest::SetUp();
    std::filesystem::create_directories(std::filesystem::path(ProgramPath("blank.txt", "resource")).parent_path());
    test::WriteFile(ProgramPath("blank.txt", "resource"), kTextTemplate);
    test::WriteFile(ProgramPath("blank.htm", "resource"), kHtmlTemplate);
  }

  // Two accounts and a text list of three recipients below a header line.
  void MakeAccountsAndList() {
    // The two thread counts differ, so a new job's Threads tells which account it was taken from.
    test::AccountBuilder("Erstes").Threads(12).Save();   // 1
    test::AccountBuilder("Zweites").Threads(3).Save();  // 2
    // The empty line between the first two recipients must not be counted: the report of a new job
    // gives 3, not 4.
    test::WriteFile(dir_ / "people.csv", "Email,Name\r\na@example.org,A\r\n\r\nb@example.org,B\r\nc@example.org,C\r\n");
    RecipientsListRecord list;
    list.RcptlistName = "Leute";
    list.TargetFile = dir_ / "people.csv";
    list.FieldEmail = "Email";
    SaveRecipientsList(list);  // 3
  }

  // Needs an account and a list to exist, since only the name is given here and SaveJob finds the
  // rest. It also fills the number, status, account, list and thread count into the record, so the
  // returned job matches what was stored.
  JobRecord NewJob(std::string name = "JOB001") {
    JobRecord job;
    job.JobName = std::move(name);
    EXPECT_EQ(SaveJob(job), 1);
    return job;
  }

  std::string Body(int job_no, std::string_view extension) { return test::ReadFile(JobFilePath(job_no, extension)); }
};

TEST_F(JobFile, NewJobTakesFirstAccountAndListAndGetsItsFiles) {
  MakeAccountsAndList();
  JobRecord job = NewJob();
  // Numbers 1 to 3 went to the two accounts and the list.
  EXPECT_EQ(job.JobNo, 4);
  EXPECT_EQ(job.Status, kJobComposing);
  EXPECT_EQ(job.AccountNo, 1);
  EXPECT_EQ(job.Threads, 12) << "the first account's MaxConnection";
  EXPECT_EQ(job.RcptlistNo, 3);

  EXPECT_EQ(Body(4, ".txt"), kTextTemplate) << "copied byte for byte";
  EXPECT_EQ(Body(4, ".htm"), "<html><head><meta charset=\"utf-8\"></head>\r\n<body>utf-8 Grüße</body></html>");
  // The totals come from reading the recipients list when the job is created.
  EXPECT_EQ(Body(4, ".rpt"), "[ResultSummary]\r\nTotalAll=3\r\nTotalValid=3\r\n");
  // Comparing the whole file pins the order of the keys too. Empty texts are written as empty
  // values, while an empty exclude list leaves no line at all. The message has no section until it
  // is saved.
  EXPECT_EQ(test::ReadFile(JobFilePath(4, ".job")),
            "[Job]\r\nJobNo=4\r\nJobName=JOB001\r\nStatus=0\r\nJobType=0\r\nBuildFlag=0\r\nThreads=12\r\n"
            "NoDuplicate=1\r\nLogDetail=0\r\nAccountNo=1\r\nRcptlistNo=3\r\nSubscribeMailbox=\r\n"
            "UnsubscribeMailbox=\r\nScheduleAt=\r\nnRepeatRunEvery=0\r\nnRepeatRunUnit=0\r\nnNewAddressOnly=0\r\n"
            "Modified=\r\nStartTime=\r\nFinishTime=\r\n");
}

TEST_F(JobFile, NewJobNeedsAnAccountAndAList) {
  JobRecord job;
  // With no account the save stops before a number is drawn, so not even the counter file comes
  // into being.
  EXPECT_EQ(SaveJob(job), 0);
  EXPECT_EQ(JobsListing(), "");

  AccountRecord account;
  account.MaxConnection = 4;
  SaveAccount(account);
  // Now an account exists but no list. The record keeps the account it was given, yet still has no
  // number, so a later save would again count as a new job.
  EXPECT_EQ(SaveJob(job), 0);
  EXPECT_EQ(job.AccountNo, account.AccountNo) << "the account found stays in the record";
  EXPECT_EQ(job.JobNo, 0);
  EXPECT_EQ(JobsListing(), "0000000000.dbi 0000000001.acc ") << "no job file, no bodies, no report";
}

TEST_F(JobFile, NoNewJobOrCopyWithoutANumber) {
  MakeAccountsAndList();
  JobRecord job = NewJob();
  const std::string before = JobsListing();
  // With this counter file no number can be drawn. The listing shows names and not contents, so
  // replacing the file does not disturb the comparison with the earlier listing.
  test::WriteFile(JobsFile("0000000000.dbi"), "[SYSTEM]\r\nSystemNo=-1\r\n");
  JobRecord another;
  EXPECT_EQ(SaveJob(another), 0);
  EXPECT_EQ(another.JobNo, 0);
  EXPECT_EQ(CloneJob(job.JobNo, "copy"), 0);
  EXPECT_EQ(JobsListing(), before);
}

TEST_F(JobFile, MissingTemplatesLeaveBodiesMissing) {
  MakeAccountsAndList();
  // The templates have to go before the job is created, as that is when they are copied. NewJob
  // still expects success: a missing template costs the job its body, not its creation.
  std::filesystem::remove(ProgramPath("blank.txt", "resource"));
  std::filesystem::remove(ProgramPath("blank.htm", "resource"));
  JobRecord job = NewJob();
  EXPECT_TRUE(Exists(JobFilePath(job.JobNo, ".job")));
  EXPECT_FALSE(Exists(JobFilePath(job.JobNo, ".txt")));
  EXPECT_FALSE(Exists(JobFilePath(job.JobNo, ".htm")));
}

TEST_F(JobFile, ReportOfAListThatCannotBeOpenedCountsNone) {
  RecipientsListRecord list;
  // The list record can be saved though its target file does not exist; the failure shows only
  // when the recipients are counted, and then as zero instead of a refused job.
  list.TargetFile = dir_ / "missing.csv";
  SaveRecipientsList(list);
  AccountRecord account;
  SaveAccount(account);
  JobRecord job = NewJob();
  EXPECT_EQ(Body(job.JobNo, ".rpt"), "[ResultSummary]\r\nTotalAll=0\r\nTotalValid=0\r\n");
}

TEST_F(JobFile, SavingAnExistingJobLeavesBodiesAndReport) {
  MakeAccountsAndList();
  JobRecord job = NewJob();
  // The three files get contents that creation would never produce, so any rewrite by the second
  // save would be noticed.
  test::WriteFile(JobFilePath(job.JobNo, ".txt"), "edited text");
  test::WriteFile(JobFilePath(job.JobNo, ".htm"), "edited html");
  test::WriteFile(JobFilePath(job.JobNo, ".rpt"), "[ResultSummary]\r\nTotalAll=99\r\n");
  job.Status = kJobFinished;
  ASSERT_EQ(SaveJob(job), 1);
  EXPECT_EQ(Body(job.JobNo, ".txt"), "edited text");
  EXPECT_EQ(Body(job.JobNo, ".htm"), "edited html");
  EXPECT_EQ(Body(job.JobNo, ".rpt"), "[ResultSummary]\r\nTotalAll=99\r\n");
  EXPECT_EQ(job.Threads, 12) << "a job with an account keeps its thread count";
}

// The engine keeps a running job's report in memory and writes it out a little later.
void WriteReportInMemory(const std::string& path, std::string_view sent) {
  // The accessor ends with this function, but the edit stays in memory under the path. The tests
  // flush it themselves so that they need not wait for the later write.
  detail::ReportAccess report(path);
  report.Edit().Set("ResultSummary", "Succeeded", sent);
}

TEST_F(JobFile, SaveLeavesAReportNotYetWrittenOut) {
  MakeAccountsAndList();
  JobRecord job = NewJob();
  const std::string report = JobFilePath(job.JobNo, ".rpt");
  // Without the file on disk, a save that looked only there would take the report for missing and
  // create a new one. The report in memory must count as existing, so the flushed file holds
  // Succeeded=7 and no totals.
  std::filesystem::remove(report);
  WriteReportInMemory(report, "7");
  ASSERT_EQ(SaveJob(job), 1);
  ASSERT_EQ(detail::FlushReport(report, true), 1);
  EXPECT_EQ(Body(job.JobNo, ".rpt"), "[ResultSummary]\r\nSucceeded=7\r\n");
}

TEST_F(JobFile, ResetAndDeleteDropAReportNotYetWrittenOut) {
  MakeAccountsAndList();
  JobRecord first = NewJob();
  JobRecord second = NewJob("JOB002");
  WriteReportInMemory(JobFilePath(first.JobNo, ".rpt"), "1");
  WriteReportInMemory(JobFilePath(second.JobNo, ".rpt"), "2");
  ResetJob(first.JobNo);
  DeleteJobFiles(second.JobNo);
  // A report still held in memory would be written by this flush and bring back a file that the
  // reset or the deletion had just removed.
  ASSERT_EQ(detail::FlushAllReports(true), 1);
  EXPECT_FALSE(Exists(JobFilePath(first.JobNo, ".rpt")));
  EXPECT_FALSE(Exists(JobFilePath(second.JobNo, ".rpt")));
}

TEST_F(JobFile, JobRoundTrip) {
  MakeAccountsAndList();
  JobRecord job;
  job.JobName = "Rundbrief März";
  // With account and list given, SaveJob has nothing to look up, and the 9 threads set below must
  // survive although this account allows 3.
  job.AccountNo = 2;
  job.RcptlistNo = 3;
  job.JobType = kJobSendFailedOnly;
  job.BuildFlag = 1;
  job.ExcludeList = {"/home/jürgen/ausschluss.txt", "/data/b.txt"};
  job.SubscribeMailbox = "anmeldung@bücher.example";
  job.UnsubscribeMailbox = "abmeldung@example.org";
  job.Threads = 9;
  job.NoDuplicate = 0;
  job.LogDetail = 1;
  job.Modified = "2009-02-03 09:05:00";
  job.StartTime = "2009-02-03 10:00:00";
  job.FinishTime = "2009-02-03 11:30:00";
  job.ScheduleAt = "2009-03-01 08:00:00";
  job.RepeatRunEvery = 7;
  job.RepeatRunUnit = 2;
  job.NewAddressOnly = 1;
  ASSERT_EQ(SaveJob(job), 1);
  EXPECT_EQ(job.Threads, 9);
  JobRecord loaded;
  ASSERT_EQ(LoadJob(job.JobNo, &loaded), 1);
  // The status was never set here. The save turns it into composing in the record as well, or the
  // two would differ.
  EXPECT_EQ(loaded, job);

  // One entry after two: if the save only overwrote entries by position, the old second one would
  // come back on loading.
  job.ExcludeList = {"/data/c.txt"};
  SaveJob(job);
  ASSERT_EQ(LoadJob(job.JobNo, &loaded), 1);
  EXPECT_EQ(loaded.ExcludeList, std::vector<std::string>{"/data/c.txt"});
}

TEST_F(JobFile, JobReaderDefaults) {
  // A fresh record and the reader have different defaults. A new record starts with 5 threads and
  // NoDuplicate 1, but a file lacking these keys loads as 1 and 0, so LoadJob must not simply
  // leave the fields as they were.
  JobRecord fresh;
  EXPECT_EQ(fresh.Status, kJobNeverSaved);
  EXPECT_EQ(fresh.Threads, 5);
  EXPECT_EQ(fresh.NoDuplicate, 1);

  // The file does not give its own number, so JobNo has to come from the argument.
  test::WriteFile(JobFilePath(6, ".job"), "[Job]\r\nJobName=bare\r\nRCPTLISTNO=3\r\n");
  JobRecord loaded;
  // An earlier job's exclude list must not survive loading a job that has none.
  loaded.ExcludeList = {"stale"};
  ASSERT_EQ(LoadJob(6, &loaded), 1);
  JobRecord expected;
  expected.JobNo = 6;
  expected.JobName = "bare";
  expected.RcptlistNo = 3;
  expected.Status = kJobComposing;
  expected.Threads = 1;
  expected.NoDuplicate = 0;
  EXPECT_EQ(loaded, expected);

  struct Case {
    const char* line;
    // The pointer to a member lets a single loop check a different field for each line.
    int JobRecord::*field;
    int expected;
  };
  // A value out of range falls back to the reader's default and is not moved to the nearest limit:
  // Threads=1025 loads as 1, while 1024 is still accepted. The text must be a number as a whole,
  // so 1e3 gives 0, where ReadIniInt would take the leading 1. The repeat count has no lower
  // limit, and -5 stays.
  const Case cases[] = {
      {"Status=-1", &JobRecord::Status, 0},   {"Status=4", &JobRecord::Status, 0},
      {"Status=2", &JobRecord::Status, 2},    {"JobType=3", &JobRecord::JobType, 0},
      {"BuildFlag=x", &JobRecord::BuildFlag, 0}, {"Threads=0", &JobRecord::Threads, 1},
      {"Threads=1025", &JobRecord::Threads, 1}, {"Threads=1024", &JobRecord::Threads, 1024},
      {"NoDuplicate=2", &JobRecord::NoDuplicate, 0}, {"AccountNo=-3", &JobRecord::AccountNo, 0},
      {"RcptlistNo=1e3", &JobRecord::RcptlistNo, 0}, {"nRepeatRunEvery=-5", &JobRecord::RepeatRunEvery, -5},
  };
  for (const Case& c : cases) {
    test::WriteFile(JobFilePath(6, ".job"), std::string("[Job]\n") + c.line + "\n");
    ASSERT_EQ(LoadJob(6, &loaded), 1);
    EXPECT_EQ(loaded.*c.field, c.expected) << c.line;
  }
}

TEST_F(JobFile, MissingJob) {
  JobRecord job;
  job.JobName = "unchanged";
  EXPECT_EQ(LoadJob(0, &job), 0);
  EXPECT_EQ(LoadJob(31, &job), 0);
  // A failed load still puts the requested number into the record but touches nothing else, as the
  // name shows.
  EXPECT_EQ(job.JobNo, 31);
  EXPECT_EQ(job.JobName, "unchanged");
  EXPECT_EQ(LoadJob(31), 0);
  JobMessageRecord message;
  // The record gets its number here too and otherwise equals a fresh one.
  EXPECT_EQ(LoadJobMessage(31, &message), 0);
  JobMessageRecord expected;
  expected.JobNo = 31;
  EXPECT_EQ(message, expected);
  message.Subject = "x";
  // A message can be saved only into an existing job: neither 31 nor 0 may create a file.
  EXPECT_EQ(SaveJobMessage(message), 0);
  message.JobNo = 0;
  EXPECT_EQ(SaveJobMessage(message), 0);
  EXPECT_EQ(JobsListing(), "");
}

// Bcc and the two bodies are left unset because SaveJobMessage does not write them. Header names
// and values belong together by position, and the equals sign in the second value must come back
// intact.
JobMessageRecord SampleMessage(int job_no) {
  JobMessageRecord message;
  message.JobNo = job_no;
  message.MailType = kMailHtmlAndText;
  message.AutoFrom = 0;
  message.AutoTo = 0;
  message.From = "\"Jürgen Größ\" <jürgen@bücher.example>";
  message.To = "Kundin <kundin@example.org>";
  message.Cc = "cc@example.org";
  message.Subject = "Angebot für Sie: 20 % Rabatt";
  message.ReplyTo = "antwort@example.org";
  message.Charset = "utf-8";
  message.HighPriority = 1;
  message.ReadReceipt = 1;
  message.DeliveryReceipt = 1;
  message.Attachments = {"/home/jürgen/Preisliste März.pdf", "/tmp/b.zip"};
  message.XFieldNames = {"X-Kampagne", "X-Mailer-Note"};
  message.XFieldValues = {"Frühling", "a=b; c"};
  return message;
}

TEST_F(JobFile, MessageRoundTripAndBodyPaths) {
  MakeAccountsAndList();
  JobRecord job = NewJob();
  JobMessageRecord message = SampleMessage(job.JobNo);
  ASSERT_EQ(SaveJobMessage(message), 1);
  JobMessageRecord loaded;
  ASSERT_EQ(LoadJobMessage(job.JobNo, &loaded), 1);
  // No body is stored in the message section, so the loader supplies the paths of the job's own
  // body files.
  JobMessageRecord expected = message;
  expected.MailText = JobFilePath(job.JobNo, ".txt");
  expected.MailHtml = JobFilePath(job.JobNo, ".htm");
  EXPECT_EQ(loaded, expected);

  JobRecord job_again;
  ASSERT_EQ(LoadJob(job.JobNo, &job_again), 1);
  EXPECT_EQ(job_again, job) << "the message sections leave [Job] alone";
}

TEST_F(JobFile, MessageSaveKeepsTheKeysItDoesNotWrite) {
  MakeAccountsAndList();
  JobRecord job = NewJob();
  // These entries must be committed before the message is saved, since the test is about keys
  // already in the file.
  IniWriter by_hand(JobFilePath(job.JobNo, ".job"));
  by_hand.String("Message", "Bcc", "geheim@example.org");
  by_hand.String("Message", "MailText", "Der Text selbst");
  by_hand.Int("Message", "TextFromFile", 0);
  by_hand.Commit();

  JobMessageRecord message = SampleMessage(job.JobNo);
  message.Bcc = "other@example.org";  // not saved
  ASSERT_EQ(SaveJobMessage(message), 1);
  JobMessageRecord loaded;
  ASSERT_EQ(LoadJobMessage(job.JobNo, &loaded), 1);
  EXPECT_EQ(loaded.Bcc, "geheim@example.org");
  EXPECT_EQ(loaded.TextFromFile, 0);
  // With TextFromFile at 0 the stored text is the body itself, so no path takes its place. The
  // HTML side has no such entry and still gets its path.
  EXPECT_EQ(loaded.MailText, "Der Text selbst");
  EXPECT_EQ(loaded.MailHtml, JobFilePath(job.JobNo, ".htm"));
}

TEST_F(JobFile, MessageListsAreReplacedWhole) {
  MakeAccountsAndList();
  JobRecord job = NewJob();
  JobMessageRecord message = SampleMessage(job.JobNo);
  SaveJobMessage(message);
  // The sample has two attachments, so the second would remain if the save did not remove the old
  // list first.
  message.Attachments = {"/tmp/only.pdf"};
  message.XFieldNames = {"X-A", "X-B"};
  message.XFieldValues = {"1"};  // a name without its value gets an empty one
  SaveJobMessage(message);
  JobMessageRecord loaded;
  ASSERT_EQ(LoadJobMessage(job.JobNo, &loaded), 1);
  EXPECT_EQ(loaded.Attachments, std::vector<std::string>{"/tmp/only.pdf"});
  EXPECT_EQ(loaded.XFieldNames, (std::vector<std::string>{"X-A", "X-B"}));
  EXPECT_EQ(loaded.XFieldValues, (std::vector<std::string>{"1", ""}));
}

TEST_F(JobFile, MessageReaderDefaults) {
  test::WriteFile(JobFilePath(6, ".job"),
                  "[Message]\r\nMailType=3\r\nAutoFrom=x\r\nAutoTo=\r\nHtmlFromFile=0\r\nHighPriority=-1\r\n");
  JobMessageRecord loaded;
  ASSERT_EQ(LoadJobMessage(6, &loaded), 1);
  JobMessageRecord expected;
  expected.JobNo = 6;
  expected.HtmlFromFile = 0;
  expected.MailText = JobFilePath(6, ".txt");
  EXPECT_EQ(loaded, expected);
}

TEST_F(JobFile, CloneCopiesTheJobAsANewComposingJob) {
  MakeAccountsAndList();
  JobRecord job = NewJob();
  SaveJobMessage(SampleMessage(job.JobNo));
  // Neither the job record nor the message record covers this section, so it can reach the copy
  // only if the whole file is copied.
  IniWriter preview(JobFilePath(job.JobNo, ".job"));
  preview.String("Preview", "RcptToAddr", "a@example.org");
  preview.Commit();
  job.Status = kJobFinished;
  job.JobType = kJobSendNewOnly;
  job.BuildFlag = 1;
  job.StartTime = "2009-02-03 10:00:00";
  job.FinishTime = "2009-02-03 11:00:00";
  job.ExcludeList = {"/data/x.txt"};
  SaveJob(job);
  test::WriteFile(JobFilePath(job.JobNo, ".txt"), "own text");
  // Sent=3 marks the source's report. The copy must start with newly counted totals and without
  // this key.
  test::WriteFile(JobFilePath(job.JobNo, ".rpt"), "[ResultSummary]\r\nTotalAll=3\r\nSent=3\r\n");
  test::WriteFile(JobFilePath(job.JobNo, ".log"), "log");

  const int copy_no = CloneJob(job.JobNo, "Kopie von JOB001");
  ASSERT_EQ(copy_no, job.JobNo + 1);
  JobRecord copy;
  ASSERT_EQ(LoadJob(copy_no, &copy), 1);
  EXPECT_EQ(copy.JobName, "Kopie von JOB001");
  EXPECT_EQ(copy.Status, kJobComposing);
  EXPECT_EQ(copy.JobType, kJobSendAll);
  EXPECT_EQ(copy.BuildFlag, 0);
  EXPECT_EQ(copy.StartTime, "");
  EXPECT_EQ(copy.FinishTime, "");
  // A full time such as 2009-02-03 09:05:00 has 19 characters. The moment of copying is not known
  // beforehand, so only the length is checked.
  EXPECT_EQ(copy.Modified.size(), 19u);
  EXPECT_EQ(copy.AccountNo, job.AccountNo);
  EXPECT_EQ(copy.RcptlistNo, job.RcptlistNo);
  EXPECT_EQ(copy.ExcludeList, job.ExcludeList);

  JobMessageRecord original_message, copied_message;
  LoadJobMessage(job.JobNo, &original_message);
  LoadJobMessage(copy_no, &copied_message);
  EXPECT_EQ(copied_message.Attachments, original_message.Attachments);
  EXPECT_EQ(copied_message.Subject, original_message.Subject);
  EXPECT_EQ(ReadIniString("", "Preview", "RcptToAddr", JobFilePath(copy_no, ".job")), "a@example.org");
  EXPECT_EQ(Body(copy_no, ".txt"), "own text");
  EXPECT_EQ(Body(copy_no, ".htm"), Body(job.JobNo, ".htm"));
  EXPECT_EQ(Body(copy_no, ".rpt"), "[ResultSummary]\r\nTotalAll=3\r\nTotalValid=3\r\n");
  EXPECT_FALSE(Exists(JobFilePath(copy_no, ".log")));

  std::vector<JobRecord> jobs;
  ASSERT_EQ(ListJobs(&jobs), 2);
  EXPECT_EQ(jobs[0].JobNo, job.JobNo);
  EXPECT_EQ(jobs[1].JobNo, copy_no);
}

TEST_F(JobFile, CloneRefusals) {
  MakeAccountsAndList();
  JobRecord job = NewJob();
  EXPECT_EQ(CloneJob(job.JobNo, ""), 0);
  EXPECT_EQ(CloneJob(99, "copy"), 0);
  EXPECT_EQ(ListJobs(), 1);
}

// A source job without account or list, when none exists any more, cannot be saved as a copy: no half copy may stay
// behind, for it would hold the source's number and list as the source a second time.
TEST_F(JobFile, CloneThatCannotBeSavedLeavesNothing) {
  test::WriteFile(JobFilePath(5, ".job"), "[Job]\r\nJobNo=5\r\nJobName=orphan\r\n");
  test::WriteFile(JobFilePath(5, ".txt"), "text");
  // The new job file must be gone after the failure. The counter file remains in the listing below
  // because the copy draws its number before the save is refused.
  EXPECT_EQ(CloneJob(5, "copy"), 0);
  std::vector<JobRecord> jobs;
  ASSERT_EQ(ListJobs(&jobs), 1);
  EXPECT_EQ(jobs[0].JobName, "orphan");
  EXPECT_EQ(JobsListing(), "0000000000.dbi 0000000005.job 0000000005.txt ");
}

TEST_F(JobFile, ResetReturnsTheJobToComposing) {
  MakeAccountsAndList();
  JobRecord job = NewJob();
  SaveJobMessage(SampleMessage(job.JobNo));
  job.Status = kJobPaused;
  job.JobType = kJobSendFailedOnly;
  job.BuildFlag = 1;
  job.ExcludeList = {"/data/x.txt"};
  SaveJob(job);
  IniWriter preview(JobFilePath(job.JobNo, ".job"));
  preview.String("Preview", "RcptToAddr", "a@example.org");
  preview.String("Preview", "Email", "a@example.org");
  preview.Commit();
  test::WriteFile(JobFilePath(job.JobNo, ".log"), "log");
  test::WriteFile(JobFilePath(job.JobNo, ".txt"), "own text");

  // A reset undoes the run and keeps what the user composed: status, type and build flag return to
  // their start, report, log and preview go, while exclude list, message and bodies stay.
  ResetJob(job.JobNo);
  JobRecord reset;
  ASSERT_EQ(LoadJob(job.JobNo, &reset), 1);
  EXPECT_EQ(reset.Status, kJobComposing);
  EXPECT_EQ(reset.JobType, kJobSendAll);
  EXPECT_EQ(reset.BuildFlag, 0);
  EXPECT_EQ(reset.ExcludeList, job.ExcludeList);
  EXPECT_FALSE(Exists(JobFilePath(job.JobNo, ".rpt")));
  EXPECT_FALSE(Exists(JobFilePath(job.JobNo, ".log")));
  // With both lists null the call only counts the keys, and 0 means that none of the preview is
  // left.
  EXPECT_EQ(ReadIniSection(nullptr, JobFilePath(job.JobNo, ".job"), "Preview", nullptr), 0);
  JobMessageRecord message;
  LoadJobMessage(job.JobNo, &message);
  EXPECT_EQ(message.Attachments, SampleMessage(job.JobNo).Attachments);
  EXPECT_EQ(Body(job.JobNo, ".txt"), "own text");
}

TEST_F(JobFile, DeleteRemovesTheJobsFilesOnly) {
  MakeAccountsAndList();
  JobRecord job = NewJob();
  JobRecord other = NewJob("JOB002");
  // One of the job's files is already missing, and the deletion has to carry on with the others.
  std::filesystem::remove(JobFilePath(job.JobNo, ".rpt"));
  test::WriteFile(JobFilePath(job.JobNo, ".log"), "log");
  std::filesystem::create_directories(dir_.path() / "mail");
  // The name begins with the job's number, 4, but the file lies in the mail folder, which deleting
  // a job must not touch.
  test::WriteFile(dir_ / "mail/0000000004_a@example.org.eml", "mail");

  DeleteJobFiles(job.JobNo);
  EXPECT_EQ(JobsListing(),
            "0000000000.dbi 0000000001.acc 0000000002.acc 0000000003.lst 0000000005.htm 0000000005.job "
            "0000000005.rpt 0000000005.txt ");
  EXPECT_FALSE(Exists(JobFilePath(job.JobNo, ".log")));
  EXPECT_TRUE(Exists(dir_ / "mail/0000000004_a@example.org.eml"));
  EXPECT_EQ(ListJobs(), 1);
  EXPECT_EQ(LoadJob(other.JobNo), 1);
}

}  // namespace
}  // namespace torvane
