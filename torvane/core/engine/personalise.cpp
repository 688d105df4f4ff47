#include "torvane/core/engine/personalise.h"

#include "torvane/core/report/job_report.h"
#include "torvane/core/report/report_names.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/text/address.h"
#include "torvane/core/text/text_format.h"
#include "velnor/text_file.h"

#include <utility>
#include <vector>

namespace torvane {
namespace {

constexpr std::string_view kPreview = "Preview";
// Kinds of WriteTextFile.
constexpr int kWriteUtf8 = 2;
constexpr int kWriteCodePage = 0;

using Fields = std::vector<std::pair<std::string, std::string>>;

// Every occurrence of the placeholder, left to right; the inserted value is not searched again.
void Replace(std::string& text, const std::string& placeholder, std::string_view value) {
  if (text.find(placeholder) != std::string::npos) text = ReplaceAll(text, placeholder, value);
}

Fields ReadGlobalFieldList() {
  Fields fields;
  std::vector<std::string> names, values;
  ReadGlobalFields(values, names);
  for (size_t i = 0; i < names.size(); ++i) fields.emplace_back(names[i], i < values.size() ? values[i] : "");
  return fields;
}

// The merge fields of one recipient: the global ones, then the recipient's columns.
struct MergeSet {
  const Fields& global;
  Fields recipient;

  MergeSet(const Fields& global_fields, int job_no, std::string_view address) : global(global_fields) {
    std::vector<std::string> names, values;
    if (!address.empty()) {
      recipient = ReadReportSection(job_no, detail::FieldsSection(NormalizeAddress(address)));
    } else {
      ReadIniSection(&names, JobFilePath(job_no, ".job"), kPreview, &values);
      for (size_t i = 0; i < names.size(); ++i) recipient.emplace_back(names[i], values[i]);
    }
  }

  void Apply(std::string& text) const {
    for (const auto& [name, value] : global) Replace(text, "[%" + name + "%]", value);
    for (const auto& [name, value] : recipient) Replace(text, "(%" + name + "%)", value);
  }
};

// The recipient's address and name as the list gave them.
std::pair<std::string, std::string> RecipientOf(int job_no, std::string_view address) {
  if (!address.empty()) {
    const std::string key = NormalizeAddress(address);
    return {ReadReportValue(job_no, key, kRcptToAddr), ReadReportValue(job_no, key, kRcptToName)};
  }
  const std::string job_file = JobFilePath(job_no, ".job");
  return {ReadIniString("", kPreview, kRcptToAddr, job_file), ReadIniString("", kPreview, kRcptToName, job_file)};
}

// Replaces a body read from a file by the file's text. An empty body read from a file is the job's own body file; an
// empty body given as text stays empty.
void ReadBodyFile(int job_no, std::string_view extension, std::string& body, int& from_file) {
  if (!from_file) return;
  if (body.empty()) body = JobFilePath(job_no, extension);
  body = velnor::ReadTextFile(body);
  from_file = 0;
}

// Merges one body and writes it to its file; the body then names that file. False when the file could not be written.
bool PersonaliseBody(int job_no, const MergeSet& merge, const std::string& path, std::string_view extension, int kind,
                     std::string& body, int& from_file) {
  ReadBodyFile(job_no, extension, body, from_file);
  merge.Apply(body);
  const int written = velnor::WriteTextFile(kind, false, path, body);
  from_file = 1;
  body = path;
  return written != 0;
}

// Returns the path of a body file that could not be written (the HTML body is then left as it was), or "".
std::string Personalise(int job_no, const Fields& global_fields, JobMessageRecord& message,
                        const AccountRecord& account, std::string_view address, const MessagePaths* paths) {
  const MergeSet merge(global_fields, job_no, address);
  if (message.AutoFrom) message.From = FormatNamedAddress(account.SenderName, account.EmailAddress);
  merge.Apply(message.From);

  auto [recipient_address, recipient_name] = RecipientOf(job_no, address);
  if (message.AutoTo) message.To = FormatNamedAddress(recipient_name, recipient_address);
  for (std::string* field : {&message.To, &message.Cc, &message.Bcc, &message.Subject}) merge.Apply(*field);
  message.ReplyTo = account.ReplyTo;
  message.ReturnPath = account.BouncedTo;
  for (std::string& value : message.XFieldValues) merge.Apply(value);

  MessagePaths named;
  if (!paths) {
    named.eml = address.empty() ? DataFilePath("", ".eml", job_no, kMiscFolder)
                                : DataFilePath(address, ".eml", job_no, kMailFolder);
    named.txt = ChangeExtension(".txt", named.eml);
    named.htm = ChangeExtension(".htm", named.eml);
    paths = &named;
  }
  message.MessageFile = paths->eml;
  if (!PersonaliseBody(job_no, merge, paths->txt, ".txt", kWriteUtf8, message.MailText, message.TextFromFile)) {
    return message.MailText;
  }
  if (!PersonaliseBody(job_no, merge, paths->htm, ".htm", kWriteCodePage, message.MailHtml, message.HtmlFromFile)) {
    return message.MailHtml;
  }
  return {};
}

}  // namespace

void MergeFields(int job_no, std::string& text, std::string_view address) {
  MergeSet(ReadGlobalFieldList(), job_no, address).Apply(text);
}

int PrepareRecipientMessage(int job_no, JobMessageRecord& message, const AccountRecord& account,
                            std::string_view address) {
  if (message.JobNo == 0 && !LoadJobMessage(job_no, &message)) return 0;
  Personalise(job_no, ReadGlobalFieldList(), message, account, address, nullptr);
  return 1;
}

int LoadJobMessageTemplate(int job_no, JobMessageTemplate& out) {
  out = JobMessageTemplate{};
  if (!LoadJobMessage(job_no, &out.message)) return 0;
  ReadBodyFile(job_no, ".txt", out.message.MailText, out.message.TextFromFile);
  ReadBodyFile(job_no, ".htm", out.message.MailHtml, out.message.HtmlFromFile);
  out.global_fields = ReadGlobalFieldList();
  return 1;
}

int PrepareRecipientMessage(const JobMessageTemplate& shared, JobMessageRecord& message, const AccountRecord& account,
                            std::string_view address, std::string* unwritten, const MessagePaths* paths) {
  message = shared.message;
  std::string path = Personalise(shared.message.JobNo, shared.global_fields, message, account, address, paths);
  if (path.empty()) return 1;
  if (unwritten) *unwritten = std::move(path);
  return 0;
}

}  // namespace torvane
