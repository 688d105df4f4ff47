#include "bench/mime_bench_peers.h"

#include <algorithm>

namespace bench {
namespace {

// Lines of 45 bytes, a zero-length line at the end, "`" for a zero: byte for byte what GMime's encoder writes, so
// that the uudecoders read the same input as in the Linux build.
size_t Uuencode(std::string_view in, char* out) {
  auto put = [](unsigned value) { return static_cast<char>(value ? value + ' ' : '`'); };
  char* at = out;
  for (size_t line = 0; line < in.size(); line += 45) {
    const size_t n = std::min<size_t>(45, in.size() - line);
    *at++ = put(static_cast<unsigned>(n));
    for (size_t i = 0; i < n; i += 3) {
      unsigned char b[3] = {};
      for (size_t k = 0; k < 3 && i + k < n; ++k) b[k] = static_cast<unsigned char>(in[line + i + k]);
      *at++ = put(b[0] >> 2);
      *at++ = put(((b[0] & 3) << 4) | (b[1] >> 4));
      *at++ = put(((b[1] & 15) << 2) | (b[2] >> 6));
      *at++ = put(b[2] & 63);
    }
    *at++ = '\n';
  }
  *at++ = '`';
  *at++ = '\n';
  return static_cast<size_t>(at - out);
}

}  // namespace

MimePeers LoadMimePeers() {
  MimePeers peers;
  peers.uuencode = Uuencode;
  return peers;
}

}  // namespace bench
