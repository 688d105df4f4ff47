// Mailing jobs: one ".job" ini file per job, named by its number, in the data folder's jobs folder, holding the job
// ([Job], [ExcludeList]), its message ([Message], [Attachments], [XFields]) and the previewed recipient ([Preview]).
// Beside it lie the bodies (".txt", ".htm") and the report (".rpt"); the job's log is in the logs folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane {

enum JobStatus : int {
  kJobNeverSaved = -1,
  kJobComposing = 0,
  kJobSending = 1,
  kJobPaused = 2,
  kJobFinished = 3,
};

// Which addresses the next run sends to.
enum JobRunType : int {
  kJobSendAll = 0,
  kJobSendNewOnly = 1,
  kJobSendFailedOnly = 2,
};

// A new record and a file that lacks the key differ for three fields: Status (-1 new, 0 read), Threads (5 new,
// 1 read) and NoDuplicate (1 new, 0 read).
struct JobRecord {
  int JobNo = 0;
  std::string JobName;
  int Status = kJobNeverSaved;
  int JobType = kJobSendAll;
  int BuildFlag = 0;  // 1 once the report of the current run is prepared
  int AccountNo = 0;
  int RcptlistNo = 0;
  std::vector<std::string> ExcludeList;  // text files of addresses not to send to
  std::string SubscribeMailbox;    // Pop3Mailbox whose subscribed addresses are added
  std::string UnsubscribeMailbox;  // Pop3Mailbox whose unsubscribed addresses are left out
  int Threads = 5;
  int NoDuplicate = 1;  // 1: each address once
  int LogDetail = 0;    // 1: log the SMTP conversation
  std::string Modified;  // times as NowText gives them
  std::string StartTime;
  std::string FinishTime;
  // The schedule is stored and read back; nothing acts on it.
  std::string ScheduleAt;
  int RepeatRunEvery = 0;
  int RepeatRunUnit = 0;
  int NewAddressOnly = 0;

  bool operator==(const JobRecord&) const = default;
};

enum MailBodyType : int {
  kMailHtml = 0,
  kMailText = 1,
  kMailHtmlAndText = 2,
};

struct JobMessageRecord {
  int JobNo = 0;
  int MailType = kMailHtml;
  int AutoFrom = 1;  // 1: the From text is made from the account
  int AutoTo = 1;    // 1: the To text is made from each recipient
  std::string From;
  std::string To;
  std::string Cc;
  std::string Bcc;
  int TextFromFile = 1;  // 1: MailText is the path of the plain-text body, 0: the body itself
  int HtmlFromFile = 1;  // the same for MailHtml
  std::string MailText;
  std::string MailHtml;
  std::string MessageFile;  // not stored: the mailing engine's message file of the current recipient
  std::string Subject;
  std::string ReplyTo;
  std::string Charset;
  int HighPriority = 0;
  int ReadReceipt = 0;
  int DeliveryReceipt = 0;
  std::string ReturnPath;  // not stored: set by the mailing engine from the account
  std::vector<std::string> Attachments;
  std::vector<std::string> XFieldNames;  // extra header fields, parallel to XFieldValues
  std::vector<std::string> XFieldValues;

  bool operator==(const JobMessageRecord&) const = default;
};

// Fills in a new job's account (the first listed, whose MaxConnection becomes Threads), list (the first listed) and
// number (Status becomes 0), then writes [Job] and [ExcludeList] and makes the bodies from the program's templates
// and a report holding the list's recipient count, where they are missing. 0, writing nothing, when no account or
// no recipients list exists to fill in, or no number can be drawn; 0 too when the job's file cannot be written (it
// stays as it was, and no body or report is made); else 1.
int SaveJob(JobRecord& job);
// As LoadAccount, for ".job" files: [Job] and the keys of [ExcludeList].
int LoadJob(int job_no, JobRecord* job = nullptr);
// As ListAccounts, for ".job" files and their JobNo.
int ListJobs(std::vector<JobRecord>* jobs = nullptr);

// Writes [Message] (all but Bcc, TextFromFile, HtmlFromFile, MailText and MailHtml, which keep what the file holds),
// [Attachments] and [XFields]. 0 when JobNo is 0, the job's file does not exist or cannot be written (it stays as it
// was); else 1.
int SaveJobMessage(const JobMessageRecord& message);
// As LoadJob, for the message. A MailText or MailHtml that is empty while it names a file becomes the path of the
// job's ".txt" or ".htm" body.
int LoadJobMessage(int job_no, JobMessageRecord* message = nullptr);

// A copy of the job under a new number and name: its file and bodies, composing, with no run times and a new report.
// The number of the copy; 0, leaving no file behind, for an empty name, a job that does not load or a copy that
// cannot be saved.
int CloneJob(int job_no, std::string_view new_name);
// Returns the job to composing for all addresses: no report, no log, no previewed recipient. Message, bodies,
// attachments and exclusions stay.
void ResetJob(int job_no);
// Deletes the job's ".job", ".txt", ".htm" and ".rpt" files and its log. Files in mail and misc stay.
void DeleteJobFiles(int job_no);

// The job's file with the extension in the jobs folder; ".log" gives its log in the logs folder.
std::string JobFilePath(int job_no, std::string_view extension);

}  // namespace torvane
