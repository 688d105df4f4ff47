// Base64 content both ways: decoding any text stays within its input and output, encoding round-trips.
#include "velnor/mime/mime_code_base64.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  velnor::CMimeCodeBase64 coder(true);
  coder.SetInput(input, false);
  std::vector<char> small(size / 3);
  coder.Decode(small.data(), small.size());
  coder.CodeToString();

  coder.SetInput(input, true);
  std::string coded = coder.CodeToString();
  if (coded.size() > coder.GetEncodeLength()) std::abort();
  velnor::CMimeCodeBase64 back(true);
  back.SetInput(coded, false);
  if (back.CodeToString() != input) std::abort();
  return 0;
}
