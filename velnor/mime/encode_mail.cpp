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

// Room for a stored body, roughly: header values at most doubled by encoded words, contents as much as their
// transfer encodings grow usual texts. A guess that falls short costs the string one reallocation.
size_t StoredSizeHint(const CMime::CMimeBody& body) {
  size_t n = body.Content().size() * 2 + 64;
  for (const CMime::CMimeFieldEntry& f : body.Fields()) n += f.name.size() + f.value.size() * 2 + 8;
  for (const auto& part : body.Parts()) n += StoredSizeHint(*part) + 80;  // with its delimiter line
  return n;
}

// Builds and stores the message, ending with CR LF; empty when it stores to nothing.
std::string EncodeFields(MailFields fields) {
  CMime::CMimeMessage message;
  ComposeMail(std::move(fields), message);
  RegisterSevenBitCoders();
  EnableFolding();
  std::string text;
  text.reserve(StoredSizeHint(message));
  FieldEncodingBuffers buffers;
  if (!message.AppendTo(text, buffers)) return {};
  if (!text.ends_with("\r\n")) text += "\r\n";
  return text;
}

// Creates or truncates the file and writes the bytes as they are, in large writes. A file that cannot be written
// completely is removed, so nothing half-written is sent.
bool WriteMessageFile(const std::string& path, std::string_view bytes) {
  platform::File file;
  if (file.Open(path, platform::kOpenWrite | platform::kOpenCreate | platform::kOpenTruncate) != 0) return false;
  bool ok = file.WriteAll(bytes) == 0;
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
    std::string text = EncodeFields(std::move(fields));
    if (in_memory) {
      encoded = !text.empty();
      kept = std::move(text);
    } else {
      // A file that cannot be written is a failed encoding, not a message ready to send.
      encoded = !text.empty() && WriteMessageFile(path, text);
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
