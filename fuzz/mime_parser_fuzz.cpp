// The message parser on any text: no read past the input; what it parsed stores within the room it asks for (the
// same as it stores into a string), and the stored text parses without fault (not always to the same structure: a
// field named "begin 644 x" reads as a uuencode header).
#include "velnor/mime/folding.h"
#include "velnor/mime/mime_message.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  velnor::SetFoldingEnabled(data[0] & 1);
  const char* text = reinterpret_cast<const char*>(data + 1);
  size_t length = size - 1;

  velnor::CMime::CMimeHeader header;
  header.Load(text, length);
  header.StoreToString();

  velnor::CMime::CMimeMessage message;
  if (message.Load(text, length) < 1) return 0;
  std::string stored = message.StoreToString();
  std::string appended;
  velnor::FieldEncodingBuffers buffers;
  const bool appended_whole = message.AppendTo(appended, buffers);
  if (appended_whole != !stored.empty() || (appended_whole && appended != stored)) __builtin_trap();
  if (stored.empty()) return 0;
  velnor::CMime::CMimeMessage again;
  again.Load(stored.data(), stored.size());
  return 0;
}
