/*
 * Fits GMime's and OpenSSL's coders to the one function type the benchmark calls. A plain function
 * pointer carries no settings, so small wrappers fix the encoding and the direction and pass the
 * rest to GMime(). LoadMimePeers initialises GMime before it hands the pointers out, so it has to
 * run before a coder is called.
 */
#include "bench/mime_bench_peers.h"

#include <gmime/gmime.h>
#include <openssl/evp.h>

namespace bench {
namespace {

// GMime writes LF line ends where ours writes CR LF: otherwise the same lines.
size_t GMime(GMimeContentEncoding encoding, bool encode, std::string_view in, char* out) {
  // A fresh state for each call: no leftover bits or line position pass from one input to the
  // next.
  GMimeEncoding state;
  if (encode) g_mime_encoding_init_encode(&state, encoding);
  else g_mime_encoding_init_decode(&state, encoding);
  // Flush rather than step: it also writes what is still pending, such as the padded last group of
  // base64, so the whole input must come in one call.
  return g_mime_encoding_flush(&state, in.data(), in.size(), out);
}
size_t GMimeBase64(std::string_view in, char* out) { return GMime(GMIME_CONTENT_ENCODING_BASE64, true, in, out); }
size_t GMimeQuotedPrintable(std::string_view in, char* out) {
  return GMime(GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE, true, in, out);
}
size_t GMimeBase64Decode(std::string_view in, char* out) {
  return GMime(GMIME_CONTENT_ENCODING_BASE64, false, in, out);
}
size_t GMimeQuotedPrintableDecode(std::string_view in, char* out) {
  return GMime(GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE, false, in, out);
}
size_t GMimeUudecode(std::string_view in, char* out) { return GMime(GMIME_CONTENT_ENCODING_UUENCODE, false, in, out); }
size_t GMimeUuencode(std::string_view in, char* out) { return GMime(GMIME_CONTENT_ENCODING_UUENCODE, true, in, out); }
// EVP_EncodeBlock also writes a closing NUL that its result does not count: 3 bytes in give 4
// returned and 5 written. The input's length must fit an int.
size_t OpenSslPlainBase64(std::string_view in, char* out) {
  return static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out),
                                             reinterpret_cast<const unsigned char*>(in.data()),
                                             static_cast<int>(in.size())));
}

}  // namespace

MimePeers LoadMimePeers() {
  g_mime_init();
  MimePeers peers;
  peers.library = "GMime";
  peers.base64 = GMimeBase64;
  peers.quoted_printable = GMimeQuotedPrintable;
  peers.base64_decode = GMimeBase64Decode;
  peers.quoted_printable_decode = GMimeQuotedPrintableDecode;
  peers.uudecode = GMimeUudecode;
  peers.plain_library = "OpenSSL";
  peers.plain_base64 = OpenSslPlainBase64;
  peers.uuencode = GMimeUuencode;
  return peers;
}

}  // namespace bench
