// Quoted-printable both ways: decoding any text stays within its input and output, encoding round-trips in lines
// of at most 76 characters.
#include "velnor/mime/mime_code_qp.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  velnor::CMimeCodeQP qp;
  qp.SetInput(input, false);
  std::vector<char> small(size / 2);
  qp.Decode(small.data(), small.size());
  qp.CodeToString();

  qp.SetInput(input, true);
  std::string coded = qp.CodeToString();
  if (coded.size() > qp.GetEncodeLength()) std::abort();
  size_t line = 0;
  for (char c : coded) {
    line = c == '\r' || c == '\n' ? 0 : line + 1;
    if (line > 76) std::abort();
  }
  velnor::CMimeCodeQP back;
  back.SetInput(coded, false);
  if (back.CodeToString() != input) std::abort();
  return 0;
}
