#include "torvane/core/engine/personalise.h"

#include "platform/file_io.h"
#include "platform/utf8.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/report/report_names.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/text/address.h"
#include "torvane/core/text/text_format.h"
#include "platform/text.h"
#include "platform/text_file.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace torvane {
namespace {

constexpr std::string_view kPreview = "Preview";

using Fields = std::vector<std::pair<std::string, std::string>>;

Fields ReadGlobalFieldList() {
  Fields fields;
  std::vector<std::string> names, values;
  ReadGlobalFields(values, names);
  for (size_t i = 0; i < names.size(); ++i) fields.emplace_back(names[i], i < values.size() ? values[i] : "");
  return fields;
}

// The merge fields of one recipient: the global ones, then the recipient's columns. Its room serves every field and
// text of the message.
class MergeSet {
 public:
  MergeSet(const Fields& global, const Fields& recipient) : global_(global), recipient_(recipient) {}

  void Apply(std::string& text) {
    for (const auto& [name, value] : global_) Replace(text, "[%", name, "%]", value);
    for (const auto& [name, value] : recipient_) Replace(text, "(%", name, "%)", value);
  }
  // Room for a text made anew from another, to be swapped with it.
  std::string& room() { return room_; }

 private:
  // Every occurrence of the field's placeholder, left to right; the inserted value is not searched again.
  void Replace(std::string& text, std::string_view open, std::string_view name, std::string_view close,
               std::string_view value) {
    placeholder_.assign(open).append(name).append(close);
    if (text.find(placeholder_) == std::string::npos) return;
    room_.clear();
    AppendReplaced(room_, text, placeholder_, value);
    text.swap(room_);
  }

  const Fields& global_;
  const Fields& recipient_;
  std::string placeholder_;
  std::string room_;
};

// The recipient's address, name and columns as the list gave them: from its report entry, or for a preview (no
// address) from the job file. One hold of the report: a worker reads it once per message.
RecipientEntry RecipientOf(int job_no, std::string_view address) {
  if (!address.empty()) return ReadRecipientEntry(job_no, address);
  RecipientEntry entry;
  const std::string job_file = JobFilePath(job_no, ".job");
  entry.address = ReadIniString("", kPreview, kRcptToAddr, job_file);
  entry.name = ReadIniString("", kPreview, kRcptToName, job_file);
  std::vector<std::string> names, values;
  ReadIniSection(&names, job_file, kPreview, &values);
  for (size_t i = 0; i < names.size(); ++i) entry.columns.emplace_back(names[i], values[i]);
  return entry;
}

// Replaces a body read from a file by the file's text. An empty body read from a file is the job's own body file; an
// empty body given as text stays empty.
void ReadBodyFile(int job_no, std::string_view extension, std::string& body, int& from_file) {
  if (!from_file) return;
  if (body.empty()) body = JobFilePath(job_no, extension);
  body = platform::ReadTextFile(body);
  from_file = 0;
}

// How a body reaches the library: through its file; as the text read back from its file when that can be had without
// the file; or, for a body the message does not show, as the empty text the library holds when it refuses the file.
enum class BodyRoute { kFile, kTextWhenSame, kNotShown };

// Merges one body and hands it over by the route; through its file the body then names that file. False when the file
// could not be written.
bool PersonaliseBody(int job_no, MergeSet& merge, const std::string& path, std::string_view extension, int kind,
                     BodyRoute route, std::string& body, int& from_file) {
  if (route == BodyRoute::kNotShown) {
    body.clear();
    from_file = 0;
    return true;
  }
  ReadBodyFile(job_no, extension, body, from_file);
  merge.Apply(body);
  if (route == BodyRoute::kTextWhenSame && BodyAsRead(kind, body, merge.room())) {
    body.swap(merge.room());
    return true;
  }
  const int written = platform::WriteTextFile(kind, false, path, body);
  from_file = 1;
  body = path;
  return written != 0;
}

// Returns the path of a body file that could not be written (the HTML body is then left as it was), or "".
std::string Personalise(int job_no, const Fields& global_fields, JobMessageRecord& message,
                        const AccountRecord& account, std::string_view address, const MessagePaths* paths,
                        const RecipientEntry* read = nullptr) {
  RecipientEntry read_here;
  if (!read) read_here = RecipientOf(job_no, address);
  const RecipientEntry& recipient = read ? *read : read_here;
  MergeSet merge(global_fields, recipient.columns);
  if (message.AutoFrom) AssignNamedAddress(message.From, account.SenderName, account.EmailAddress);
  merge.Apply(message.From);

  if (message.AutoTo) AssignNamedAddress(message.To, recipient.name, recipient.address);
  for (std::string* field : {&message.To, &message.Cc, &message.Bcc, &message.Subject}) merge.Apply(*field);
  message.ReplyTo = account.ReplyTo;
  message.ReturnPath = account.BouncedTo;
  for (std::string& value : message.XFieldValues) merge.Apply(value);

  // The library does not read a body of a kind the message does not show from its file.
  const bool in_memory = paths && paths->bodies_as_text;
  auto route = [&](int shown_without) {
    if (!in_memory) return BodyRoute::kFile;
    return message.MailType == shown_without ? BodyRoute::kNotShown : BodyRoute::kTextWhenSame;
  };
  MessagePaths named;
  if (!paths) {
    named.eml = address.empty() ? DataFilePath("", ".eml", job_no, kMiscFolder)
                                : DataFilePath(address, ".eml", job_no, kMailFolder);
    named.txt = ChangeExtension(".txt", named.eml);
    named.htm = ChangeExtension(".htm", named.eml);
    paths = &named;
  }
  message.MessageFile = paths->eml;
  if (!PersonaliseBody(job_no, merge, paths->txt, ".txt", kWriteUtf8, route(kMailHtml), message.MailText,
                       message.TextFromFile)) {
    return message.MailText;
  }
  if (!PersonaliseBody(job_no, merge, paths->htm, ".htm", kWriteCodePage, route(kMailText), message.MailHtml,
                       message.HtmlFromFile)) {
    return message.MailHtml;
  }
  return {};
}

}  // namespace

std::optional<std::string> BodyAsRead(int kind, std::string_view text) {
  std::string read;
  if (!BodyAsRead(kind, text, read)) return std::nullopt;
  return read;
}

bool BodyAsRead(int kind, std::string_view text, std::string& read) {
  // Handed over as a C string, the text would end at a NUL.
  if (text.find('\0') != std::string_view::npos) return false;
  if (kind == kWriteUtf8) {
    // The writer puts U+FFFD for what is no UTF-8.
    for (size_t pos = 0; pos < text.size();) {
      if (static_cast<unsigned char>(text[pos]) < 0x80) {
        ++pos;
        continue;
      }
      bool bad = false;
      platform::utf8::Next(text, pos, bad);
      if (bad) return false;
    }
  } else if (kind == kWriteCodePage) {
    // The reader takes these first bytes for a byte-order mark.
    for (std::string_view mark : {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"}) {
      if (text.starts_with(mark)) return false;
    }
    // An empty HTML body read from a file is empty, given as text it is a blank page.
    if (text.empty()) return false;
  } else {
    return false;
  }
  // The reader ends a line at CR LF, CR or LF, and joins the lines with CR LF.
  read.clear();
  // Room for a few line ends made longer; a room kept from the text before mostly has enough.
  if (read.capacity() < text.size()) read.reserve(text.size() + text.size() / 16);
  for (size_t pos = 0; pos < text.size();) {
    // find_first_of would look each character up in the set with a call of its own.
    const size_t end = static_cast<size_t>(
        std::find_if(text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(),
                     platform::IsLineBreak) - text.begin());
    read.append(text, pos, end - pos);
    if (end == text.size()) break;
    read += "\r\n";
    pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return true;
}

void MergeFields(int job_no, std::string& text, std::string_view address) {
  MergeSet(ReadGlobalFieldList(), RecipientOf(job_no, address).columns).Apply(text);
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
                            std::string_view address, std::string* unwritten, const MessagePaths* paths,
                            const RecipientEntry* recipient) {
  message = shared.message;
  std::string path =
      Personalise(shared.message.JobNo, shared.global_fields, message, account, address, paths, recipient);
  if (path.empty()) return 1;
  if (unwritten) *unwritten = std::move(path);
  return 0;
}

void RemoveRecipientBodies(const JobMessageRecord& message) {
  if (message.MessageFile.empty()) return;
  for (const char* extension : {".txt", ".htm"}) platform::RemoveFile(ChangeExtension(extension, message.MessageFile));
}

}  // namespace torvane
