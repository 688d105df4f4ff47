// The message sections of a job's file: [Message], [Attachments] and [XFields].
#include "torvane/core/store/job_file.h"

#include "torvane/core/store/record_fields.h"

#include "platform/file_io.h"

namespace torvane {
namespace {

using Field = detail::RecordField<JobMessageRecord>;
using R = JobMessageRecord;

constexpr std::string_view kMessageSection = "Message";
constexpr std::string_view kAttachmentSection = "Attachments";
constexpr std::string_view kXFieldSection = "XFields";

// The saved keys in the order the save writes them, then the keys only read: the compose window keeps those.
constexpr Field kFields[] = {
    detail::Text("From", &R::From),
    detail::Text("To", &R::To),
    detail::Text("Cc", &R::Cc),
    detail::Text("Subject", &R::Subject),
    detail::Text("ReplyTo", &R::ReplyTo),
    detail::Text("Charset", &R::Charset),
    detail::Flag("AutoFrom", &R::AutoFrom, 1),
    detail::Flag("AutoTo", &R::AutoTo, 1),
    detail::Number("MailType", &R::MailType, kMailHtml, kMailHtml, kMailHtmlAndText),
    detail::Flag("HighPriority", &R::HighPriority, 0),
    detail::Flag("ReadReceipt", &R::ReadReceipt, 0),
    detail::Flag("DeliveryReceipt", &R::DeliveryReceipt, 0),
    detail::Text("Bcc", &R::Bcc).NotSaved(),
    detail::Flag("TextFromFile", &R::TextFromFile, 1).NotSaved(),
    detail::Flag("HtmlFromFile", &R::HtmlFromFile, 1).NotSaved(),
    detail::Text("MailText", &R::MailText).NotSaved(),
    detail::Text("MailHtml", &R::MailHtml).NotSaved(),
};

}  // namespace

// Updates a job file that already exists: a number that is not positive or has no .job file gives
// 0, so a message cannot start a file of its own.
int SaveJobMessage(const JobMessageRecord& message) {
  if (message.JobNo <= 0) return 0;
  const std::string path = JobFilePath(message.JobNo, ".job");
  if (!platform::PathExists(path)) return 0;
  IniWriter ini(path);
  detail::WriteFields<JobMessageRecord>(ini, kMessageSection, kFields, message);
  // Setting keys leaves older ones in place, so the section is emptied first; otherwise an
  // attachment taken off the list would come back with the next load. The path itself is the key.
  ini.ClearSection(kAttachmentSection);
  for (const std::string& attachment : message.Attachments) ini.String(kAttachmentSection, attachment, "0");
  ini.ClearSection(kXFieldSection);
  // The names decide the count: with two names and one value the second field is stored empty, and
  // values beyond the last name are dropped.
  for (size_t i = 0; i < message.XFieldNames.size(); ++i) {
    // A name without its value gets an empty one.
    ini.String(kXFieldSection, message.XFieldNames[i],
               i < message.XFieldValues.size() ? std::string_view(message.XFieldValues[i]) : std::string_view());
  }
  return ini.Commit() ? 1 : 0;
}

// The number is set before the checks, so after a failure the record holds the requested job_no
// and is otherwise unchanged. Without a record the call just tells whether the job file exists.
int LoadJobMessage(int job_no, JobMessageRecord* message) {
  if (message) message->JobNo = job_no;
  if (job_no <= 0) return 0;
  IniReader ini(JobFilePath(job_no, ".job"));
  if (!ini.exists()) return 0;
  if (!message) return 1;
  detail::ReadFields<JobMessageRecord>(ini, kMessageSection, kFields, *message);
  // Has to follow ReadFields, which fills both members: a missing TextFromFile reads as 1 and a
  // missing MailText as empty, and the text then comes from the job's own .txt file.
  if (message->TextFromFile == 1 && message->MailText.empty()) message->MailText = JobFilePath(job_no, ".txt");
  if (message->HtmlFromFile == 1 && message->MailHtml.empty()) message->MailHtml = JobFilePath(job_no, ".htm");
  ini.Section(&message->Attachments, kAttachmentSection, nullptr);
  ini.Section(&message->XFieldNames, kXFieldSection, &message->XFieldValues);
  return 1;
}

}  // namespace torvane
