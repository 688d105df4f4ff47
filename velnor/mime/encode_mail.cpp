// EncodeMail: the mail record's message as a MIME file, for SendMail to stream.
#include "velnor/mail_record.h"
#include "velnor/mime/coder_registry.h"
#include "velnor/mime/folding.h"
#include "velnor/mime/mail_composer.h"
#include "velnor/text_file.h"
#include "velnor/text_util.h"
#include "velnor/velnor.h"

#include <cstdio>
#include <exception>
#include <mutex>

using namespace velnor;

namespace {

// Builds and stores the message; its text, or "" when it stores to nothing.
std::string EncodeFields(const MailFields& fields) {
  CMime::CMimeMessage message;
  ComposeMail(fields, message);
  RegisterSevenBitCoders();
  EnableFolding();
  size_t estimate = message.GetLength();
  std::string text(estimate + 3, '\0');
  ptrdiff_t n = message.Store(text.data(), estimate);
  if (n <= 0) return {};
  text.resize(static_cast<size_t>(n));
  if (!text.ends_with("\r\n")) text += "\r\n";
  return text;
}

// Writes the whole file; a file that cannot be written completely is removed, so nothing half-written is sent.
bool WriteMessageFile(const std::string& path, std::string_view text) {
  CTextFileWrite file;
  if (!file.Open(path, false, kTextCodePage)) return false;
  file.Write(text);
  file.Close();
  if (!file.Failed()) return true;
  std::remove(path.c_str());
  return false;
}

}  // namespace

VELNOR_API int EncodeMail(int handle, const char* path) {
  std::string output(View(path));
  if (output.empty()) return 0;
  MailTable& table = GetMailTable();
  MailFields fields;
  {
    std::lock_guard guard(table.lock);
    MailRecord* record = MailRecordAt(FindMailRecord(handle));
    if (!record || record->fields.type == kMailFile) return 0;
    fields = record->fields;
    record->message_file = output;
    record->state = kMailEncoding;
  }
  bool encoded = false;
  try {
    std::string text = EncodeFields(fields);
    // A file that cannot be written is a failed encoding, not a message ready to send.
    encoded = !text.empty() && WriteMessageFile(output, text);
  } catch (const std::exception&) {  // out of memory for a huge attachment
    encoded = false;
  }
  std::lock_guard guard(table.lock);
  MailRecord* record = MailRecordAt(FindMailRecord(handle));
  if (!record) return 0;
  record->state = kMailEncoded;
  record->encode_result = encoded ? 1 : -1;
  return encoded ? 1 : 0;
}
