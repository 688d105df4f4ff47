/*
 * Saves, loads, lists, clones, resets and deletes mailing jobs together with the files that belong
 * to them. The kJob description ties the field table and the exclude-list functions to the entity
 * templates, which do the ini reading and writing. Saving fills in missing references and the
 * number, writes the job file and only then creates missing bodies and, if asked, the report.
 * Cloning copies files first and then saves over the copy. Reports pass through the report store
 * as well as the disk, so they are created and removed by their own functions.
 */
#include "torvane/core/store/job_file.h"

#include "torvane/core/program/paths.h"
#include "torvane/core/recipients/recipients_total.h"
#include "torvane/core/report/report_store.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/entity_file.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/core/text/charset.h"
#include "torvane/core/text/text_format.h"
#include "platform/file_bytes.h"
#include "platform/file_io.h"
#include "platform/text_file.h"


namespace torvane {
namespace {

using Field = detail::RecordField<JobRecord>;
using R = JobRecord;

constexpr std::string_view kExcludeSection = "ExcludeList";

// In the order the save writes them. The schedule fields are not bounded: nothing reads them.
constexpr Field kFields[] = {
    detail::Text("JobName", &R::JobName),
    detail::Number("Status", &R::Status, kJobComposing, kJobComposing, kJobFinished),
    detail::Number("JobType", &R::JobType, kJobSendAll, kJobSendAll, kJobSendFailedOnly),
    detail::Flag("BuildFlag", &R::BuildFlag, 0),
    detail::Number("Threads", &R::Threads, 1, 1, 1024),
    detail::Flag("NoDuplicate", &R::NoDuplicate, 0),
    detail::Flag("LogDetail", &R::LogDetail, 0),
    detail::Number("AccountNo", &R::AccountNo, 0, 0),
    detail::Number("RcptlistNo", &R::RcptlistNo, 0, 0).ReadAs("Rcptlistno"),
    detail::Text("SubscribeMailbox", &R::SubscribeMailbox),
    detail::Text("UnsubscribeMailbox", &R::UnsubscribeMailbox),
    detail::Text("ScheduleAt", &R::ScheduleAt),
    detail::Number("nRepeatRunEvery", &R::RepeatRunEvery, 0),
    detail::Number("nRepeatRunUnit", &R::RepeatRunUnit, 0),
    detail::Number("nNewAddressOnly", &R::NewAddressOnly, 0),
    detail::Text("Modified", &R::Modified),
    detail::Text("StartTime", &R::StartTime),
    detail::Text("FinishTime", &R::FinishTime),
};

void ReadExcludeList(const IniReader& ini, JobRecord& job) { ini.Section(&job.ExcludeList, kExcludeSection, nullptr); }

void WriteExcludeList(IniWriter& ini, const JobRecord& job) {
  // Without the clear, paths taken off the list would stay in the file, since a save keeps keys it
  // does not write. The paths are the keys and only keys are read back, so the "1" carries no
  // information and a path listed twice is stored once.
  ini.ClearSection(kExcludeSection);
  for (const std::string& path : job.ExcludeList) ini.String(kExcludeSection, path, "1");
}

constexpr detail::EntityKind<JobRecord> kJob{
    .extension = ".job",
    .section = "Job",
    .read_section = "Job",
    .number_key = "JobNo",
    .number = &R::JobNo,
    .fields = kFields,
    .read_more = ReadExcludeList,
    .write_more = WriteExcludeList,
};

bool Exists(const std::string& path) { return platform::PathExists(path); }

// False when from could not be read or to not written.
bool CopyFileBytes(const std::string& from, const std::string& to) {
  std::string bytes;
  // When the source cannot be read, the target is not touched.
  return platform::ReadFileBytes(from, &bytes) == 0 && platform::ReplaceFileBytes(to, bytes);
}

void RemoveFile(const std::string& path) { platform::RemoveFile(path); }

// The bodies a job lacks, from the program's templates; a missing template leaves its body missing.
void MakeMissingBodies(int job_no) {
  const std::string text_body = JobFilePath(job_no, ".txt");
  if (!Exists(text_body)) CopyFileBytes(ProgramPath("blank.txt", "resource"), text_body);

  const std::string html_body = JobFilePath(job_no, ".htm");
  const std::string html_template = ProgramPath("blank.htm", "resource");
  if (Exists(html_body) || !Exists(html_template)) return;
  std::string html = platform::ReadTextFile(html_template);
  constexpr std::string_view kCharsetMark = "[%Charset%]";
  const std::string charset = DefaultCharset();
  for (size_t at = html.find(kCharsetMark); at != std::string::npos; at = html.find(kCharsetMark, at)) {
    html.replace(at, kCharsetMark.size(), charset);
    // The search goes on behind the inserted text: with the mark at 20 and a charset of 5
    // characters it resumes at 25. The loop therefore ends even if the replacement contained the
    // mark itself.
    at += charset.size();
  }
  platform::WriteTextFile(0, false, html_body, html);
}

// A new report holds only the list's recipient count, as the total and as the valid total. It goes through the report
// store, which may hold a report not yet written out; a report already on disk is never read here.
void MakeMissingReport(const JobRecord& job) {
  const std::string path = JobFilePath(job.JobNo, ".rpt");
  if (Exists(path)) return;
  RecipientsListRecord list;
  // A list that does not load leaves the job without a report, but the save still succeeds.
  if (!LoadRecipientsList(job.RcptlistNo, &list)) return;
  const std::string total = std::to_string(RecipientsListTotal(list));
  {
    // The inner block ends this access before FlushReport is called for the same path.
    detail::ReportAccess report(path);
    if (report.exists()) return;
    detail::ReportModel& ini = report.Edit();
    ini.Set("ResultSummary", "TotalAll", total);
    ini.Set("ResultSummary", "TotalValid", total);
  }
  detail::FlushReport(path, true);
}

// The report store's copy goes first, so that no pending write brings the file back.
void RemoveReport(int job_no) {
  const std::string path = JobFilePath(job_no, ".rpt");
  detail::DiscardReport(path);
  RemoveFile(path);
}

int SaveJobFiles(JobRecord& job, bool make_report) {
  // Only a job without an account takes over the account's MaxConnection; otherwise its own
  // Threads value stays.
  if (job.AccountNo == 0) {
    std::vector<AccountRecord> accounts;
    if (ListAccounts(&accounts) == 0) return 0;
    job.AccountNo = accounts.front().AccountNo;
    job.Threads = accounts.front().MaxConnection;
  }
  if (job.RcptlistNo == 0) {
    std::vector<RecipientsListRecord> lists;
    // On this failure nothing has been written, but the caller's record may already hold the
    // account and Threads filled in above.
    if (ListRecipientsLists(&lists) == 0) return 0;
    job.RcptlistNo = lists.front().RcptlistNo;
  }
  // The number is drawn here and not left to SaveEntity, so that Status is back to composing in
  // the same write. Coming after both lookups, it uses up no number when one of them fails.
  if (job.JobNo <= 0) {
    const int drawn = NextSystemNo();
    if (drawn <= 0) return 0;
    job.JobNo = drawn;
    job.Status = kJobComposing;
  }
  if (!detail::SaveEntity(kJob, job)) return 0;
  MakeMissingBodies(job.JobNo);
  if (make_report) MakeMissingReport(job);
  return 1;
}

}  // namespace

std::string JobFilePath(int job_no, std::string_view extension) {
  // The comparison is exact, so only ".log" with its dot and in lower case leads to the logs
  // folder.
  return DataFilePath("", extension, job_no, extension == ".log" ? kLogsFolder : kJobsFolder);
}

int SaveJob(JobRecord& job) { return SaveJobFiles(job, true); }

int LoadJob(int job_no, JobRecord* job) { return detail::LoadEntity(kJob, job_no, job); }

int ListJobs(std::vector<JobRecord>* jobs) { return detail::ListEntities(kJob, jobs); }

int CloneJob(int job_no, std::string_view new_name) {
  JobRecord job;
  if (new_name.empty() || !LoadJob(job_no, &job)) return 0;
  const int copy_no = NextSystemNo();
  if (copy_no <= 0) return 0;
  // Copying the whole file brings along sections that JobRecord does not hold, such as the message
  // and attachments; the save below rewrites only the job's own keys and the exclude list.
  if (!CopyFileBytes(JobFilePath(job_no, ".job"), JobFilePath(copy_no, ".job"))) return 0;
  // A body that cannot be copied does not stop the clone, because SaveJob then makes it from the
  // template.
  for (std::string_view body : {".txt", ".htm"}) CopyFileBytes(JobFilePath(job_no, body), JobFilePath(copy_no, body));

  // Until the save, the copied file still holds the original's number: with job 12 cloned to 15,
  // 0000000015.job says 12. Setting JobNo first directs the save to the new file and keeps it from
  // drawing another number.
  job.JobNo = copy_no;
  job.Status = kJobComposing;
  job.JobType = kJobSendAll;
  job.BuildFlag = 0;
  job.Modified = NowText();
  job.StartTime.clear();
  job.FinishTime.clear();
  job.JobName = new_name;
  // A copy that cannot be saved would still hold the original's number and list as the original a second time.
  if (!SaveJob(job)) {
    DeleteJobFiles(copy_no);
    return 0;
  }
  return copy_no;
}

void ResetJob(int job_no) {
  JobRecord job;
  if (LoadJob(job_no, &job)) {
    job.Status = kJobComposing;
    job.JobType = kJobSendAll;
    job.BuildFlag = 0;
    SaveJobFiles(job, false);  // the report goes below anyway
  }
  // The preview is not part of JobRecord, so the save above leaves that section in place and it
  // needs its own clear. This and the removals below run even when the job did not load.
  ClearIniSection("Preview", JobFilePath(job_no, ".job"));
  RemoveReport(job_no);
  RemoveFile(JobFilePath(job_no, ".log"));
}

void DeleteJobFiles(int job_no) {
  // The report is left out of this loop because RemoveReport must discard the report store's copy
  // before the file goes.
  for (std::string_view extension : {".job", ".txt", ".htm", ".log"}) RemoveFile(JobFilePath(job_no, extension));
  RemoveReport(job_no);
}

}  // namespace torvane
