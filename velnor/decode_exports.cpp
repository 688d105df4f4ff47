// The decode table and its exports: DecodeHeader, DecodeGetField, DecodeClear.
#include "velnor/decoded_text.h"
#include "velnor/handle_table.h"
#include "velnor/header_date.h"
#include "velnor/mime/charset_convert.h"
#include "velnor/mime/mime_header.h"
#include "velnor/text_util.h"
#include "velnor/velnor.h"

#include <cstring>
#include <memory>

namespace velnor {

struct DecodeEntry {
  int id = 0;
  std::string name;  // unused: decoded headers have no name
  std::unique_ptr<CMime::CMimeHeader> header;
};

using DecodeTable = HandleTable<DecodeEntry>;

DecodeTable& GetDecodeTable() {
  // Never destroyed: detached worker threads may still use it while the program ends.
  static DecodeTable& table = *new DecodeTable;
  return table;
}

// Needs the table's lock held.
int FindDecodeEntry(int handle) { return GetDecodeTable().Position(handle); }

}  // namespace velnor

using namespace velnor;

VELNOR_API int DecodeHeader(int handle, const char* text, int length) {
  if (!text) return 0;
  size_t size = length > 0 ? static_cast<size_t>(length) : std::strlen(text);
  auto header = std::make_unique<CMime::CMimeHeader>();
  // Each encoded word is read in its own charset: one value may mix several.
  if (header->LoadConverting(text, size, TextFromCharset) <= 0) return 0;
  // Callers show and file single-line values, whether or not this process has encoded a message yet, and take
  // them as UTF-8 text: 8-bit bytes outside encoded words that are no UTF-8 become U+FFFD like the rest.
  for (CMime::CMimeFieldEntry& field : header->Fields()) {
    if (field.value.find("\r\n") != std::string::npos) field.value = Unfold(field.value);
    field.value = RepairedUtf8(field.value);
  }

  DecodeTable& table = GetDecodeTable();
  std::lock_guard guard(table.lock);
  if (DecodeEntry* entry = table.At(FindDecodeEntry(handle))) {
    entry->header = std::move(header);
    return handle;
  }
  return table.Append(DecodeEntry{0, {}, std::move(header)});
}

VELNOR_API int DecodeGetField(int handle, const char* name, char* buffer, int size) {
  DecodeTable& table = GetDecodeTable();
  std::lock_guard guard(table.lock);
  DecodeEntry* entry = table.At(FindDecodeEntry(handle));
  if (!entry) return 0;
  if (!buffer || size <= 0 || !entry->header) return handle;
  std::string value;
  if (const CMime::CMimeFieldEntry* field = entry->header->FindField(View(name)))
    value = field->value;
  if (EqualsNoCase(View(name), "Date") && !value.empty()) value = FormatLocalDate(value);
  // The rest of the buffer is zeroed, so a value too long for it comes back cut to size - 1 bytes.
  size_t room = static_cast<size_t>(size);
  std::memset(buffer, 0, room);
  std::memcpy(buffer, value.data(), std::min(value.size(), room - 1));
  return handle;
}

VELNOR_API int DecodeClear(int handle) {
  DecodeTable& table = GetDecodeTable();
  std::lock_guard guard(table.lock);
  table.Erase(FindDecodeEntry(handle));
  return handle;
}
