// EncodeMail: the mail record's message as a MIME file, for SendMail to stream; EncodeMailToMemory: the same kept in
// the record.
#include "platform/file_bytes.h"
#include "velnor/mail_record.h"
#include "velnor/mime/coder_registry.h"
#include "velnor/mime/folding.h"
#include "velnor/mime/mail_composer.h"
#include "velnor/text_util.h"
#include "velnor/velnor.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>

using namespace velnor;

namespace {

// Room for a stored body, roughly: header values at most doubled by encoded words, contents as much as their
// transfer encodings grow usual texts. A guess that falls short costs the string one reallocation.
size_t StoredSizeHint(const CMime::CMimeBody& body) {
  size_t n = static_cast<size_t>(body.ContentLength()) * 2 + 64;
  for (const CMime::CMimeFieldEntry& f : body.Fields()) n += f.name.size() + f.value.size() * 2 + 8;
  for (const auto& part : body.Parts()) n += StoredSizeHint(*part) + 80;  // with its delimiter line
  return n;
}

// A message stored into a file goes out whenever this much of it is held, while its attachments are coded: room the
// heap reuses, where a whole message would be fresh memory each time (Windows's heap gives large blocks back).
constexpr size_t kFileWriteSize = 256 << 10;

// Builds and stores the message into text, ending with CR LF; false when it cannot be stored. With a spill the text
// holds what the spill left of it.
bool StoreFields(MailFields fields, std::string& text, const CMime::StoreSpill& spill) {
  CMime::CMimeMessage message;
  ComposeMail(std::move(fields), message);
  RegisterSevenBitCoders();
  EnableFolding();
  text.reserve(spill ? std::min(StoredSizeHint(message), kFileWriteSize + (128 << 10)) : StoredSizeHint(message));
  FieldEncodingBuffers buffers;
  if (!message.AppendTo(text, buffers, spill)) return false;
  if (!text.ends_with("\r\n")) text += "\r\n";
  return true;
}

// Stores the message, in large writes, in a new file beside path that takes its name once whole: nothing half-written
// is ever found at path, and a path naming one of the message's own attachments is read whole while the message is
// stored. A working file, made again before each send: not flushed to the disk.
bool StoreToFile(MailFields fields, const std::string& path) {
  platform::FileReplacement file(path, false);
  // The last two bytes stay in the text, where the message's end looks for its CR LF.
  auto spill = [&file](std::string& text) {
    if (text.size() < kFileWriteSize) return true;
    const size_t n = text.size() - 2;
    if (!file.Write(std::string_view(text).substr(0, n))) return false;
    text.erase(0, n);
    return true;
  };
  bool ok = false;
  try {
    std::string text;
    ok = StoreFields(std::move(fields), text, spill) && file.Write(text);
  } catch (const std::exception&) {  // out of memory: the new file goes with the replacement
  }
  return ok && file.Commit();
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
    if (in_memory) {
      encoded = StoreFields(std::move(fields), kept, {});
    } else {
      // A file that cannot be written is a failed encoding, not a message ready to send.
      encoded = StoreToFile(std::move(fields), path);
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
