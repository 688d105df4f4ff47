// EncodeMail: the mail record's message as a MIME file, for SendMail to stream; EncodeMailToMemory: the same kept in
// the record.
#include "platform/file_io.h"
#include "velnor/mail_record.h"
#include "velnor/mime/coder_registry.h"
#include "velnor/mime/folding.h"
#include "velnor/mime/mail_composer.h"
#include "velnor/text_util.h"
#include "velnor/velnor.h"

#include <exception>
#include <memory>
#include <mutex>

using namespace velnor;

namespace {

// A message's text as stored, with room for a final CR LF.
struct StoredText {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
};

// Builds and stores the message; an empty text when it stores to nothing.
StoredText EncodeFields(const MailFields& fields) {
  CMime::CMimeMessage message;
  ComposeMail(fields, message);
  RegisterSevenBitCoders();
  EnableFolding();
  size_t estimate = message.GetLength();
  StoredText text{std::make_unique_for_overwrite<char[]>(estimate + 3), 0};  // filled by Store, not cleared first
  ptrdiff_t n = message.Store(text.bytes.get(), estimate);
  if (n <= 0) return {};
  text.size = static_cast<size_t>(n);
  if (text.size < 2 || text.bytes[text.size - 2] != '\r' || text.bytes[text.size - 1] != '\n') {
    text.bytes[text.size++] = '\r';
    text.bytes[text.size++] = '\n';
  }
  return text;
}

// Creates or truncates the file and writes the bytes as they are, in large writes. A file that cannot be written
// completely is removed, so nothing half-written is sent.
bool WriteMessageFile(const std::string& path, const char* bytes, size_t size) {
  platform::File file;
  if (file.Open(path, platform::kOpenWrite | platform::kOpenCreate | platform::kOpenTruncate) != 0) return false;
  bool ok = file.WriteAll(std::string_view(bytes, size)) == 0;
  if (file.Close() != 0) ok = false;
  if (!ok) platform::RemoveFile(path);
  return ok;
}

// Encodes the record's message and stores it in the file at path, or in the record itself when path is empty.
int Encode(int handle, std::string path) {
  const bool in_memory = path.empty();
  MailTable& table = GetMailTable();
  MailFields fields;
  {
    std::lock_guard guard(table.lock);
    MailRecord* record = MailRecordAt(FindMailRecord(handle));
    if (!record || record->fields.type == kMailFile) return 0;
    fields = record->fields;
    record->message_file = path;
    record->in_memory = in_memory;
    record->encoded.clear();
    record->state = kMailEncoding;
  }
  bool encoded = false;
  std::string kept;
  try {
    StoredText text = EncodeFields(fields);
    if (in_memory) {
      kept.assign(text.bytes.get(), text.size);
      encoded = text.size > 0;
    } else {
      // A file that cannot be written is a failed encoding, not a message ready to send.
      encoded = text.size > 0 && WriteMessageFile(path, text.bytes.get(), text.size);
    }
  } catch (const std::exception&) {  // out of memory for a huge attachment
    encoded = false;
  }
  std::lock_guard guard(table.lock);
  MailRecord* record = MailRecordAt(FindMailRecord(handle));
  if (!record) return 0;
  record->state = kMailEncoded;
  record->encode_result = encoded ? 1 : -1;
  if (encoded) record->encoded = std::move(kept);
  return encoded ? 1 : 0;
}

}  // namespace

VELNOR_API int EncodeMail(int handle, const char* path) {
  std::string output(View(path));
  if (output.empty()) return 0;
  return Encode(handle, std::move(output));
}

VELNOR_API int EncodeMailToMemory(int handle) { return Encode(handle, {}); }
