// The coders of other libraries that mime_bench sets beside ours: GMime's and OpenSSL's (mime_bench_peers.cpp), or
// none in the Windows build, which has neither library (mime_bench_no_peers.cpp) and measures ours alone.
#pragma once

#include <cstddef>
#include <string_view>

namespace bench {

// A coder: input to output, the output's length; the output has room for three times the input and more.
using Coder = size_t (*)(std::string_view in, char* out);

struct MimePeers {
  const char* library = nullptr;  // of the line coders below, null when there are none
  Coder base64 = nullptr;
  Coder quoted_printable = nullptr;
  Coder base64_decode = nullptr;
  Coder quoted_printable_decode = nullptr;
  Coder uudecode = nullptr;
  const char* plain_library = nullptr;  // of plain_base64
  Coder plain_base64 = nullptr;         // base64 without line breaks
  // What makes the uudecoders' input: the peer library's encoder, else one that writes the same bytes.
  Coder uuencode = nullptr;
};

// Sets up the libraries once, before the first use.
MimePeers LoadMimePeers();

}  // namespace bench
