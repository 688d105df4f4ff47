/*
 * Converts content to base64 and back, writing into the caller's buffer within its size. Encoding
 * takes one line's worth of bytes per step, or the whole input when line breaks are off. Decoding
 * looks each character up in a table built at compile time, which tells values from characters to
 * skip or stop at. Both directions leave in cut_ whether output was lost for lack of room.
 */
#include "velnor/mime/mime_code_base64.h"

#include "platform/base64.h"
#include "velnor/mime/out_buffer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velnor {

namespace {

constexpr size_t kLineBytes = 57;  // 76 characters
constexpr size_t kLineChars = 76;
// Both lie above 63, so neither can be mistaken for a six-bit value.
constexpr unsigned char kSkip = 0xFE, kStop = 0xFF;

constexpr std::array<unsigned char, 256> MakeValues() {
  std::array<unsigned char, 256> values{};
  for (auto& v : values) v = kStop;
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
  // Line breaks, and the white space transports add at line ends, carry nothing.
  for (unsigned char c : {'\r', '\n', ' ', '\t'}) values[c] = kSkip;
  return values;
}
constexpr auto kValues = MakeValues();

const unsigned char* Bytes(const char* p) { return reinterpret_cast<const unsigned char*>(p); }

}  // namespace

size_t CMimeCodeBase64::GetEncodeLength() const {
  size_t e = platform::Base64EncodedSize(length_);
  // The last line may be short yet still ends in CR LF, hence the extra 2: 58 bytes give 80 + 2 +
  // 2 = 84.
  return line_breaks_ ? e + e / kLineChars * 2 + 2 : e;
}

size_t CMimeCodeBase64::GetDecodeLength() const { return length_ * 3 / 4 + 2; }

size_t CMimeCodeBase64::Encode(char* out, size_t size) {
  const unsigned char* in = Bytes(input_);
  size_t n = length_;
  // Empty input never enters the loop, so it gets no line end either.
  size_t step = line_breaks_ ? kLineBytes : n;
  size_t written = 0;
  bool cut = false;
  for (size_t done = 0; done < n && !cut;) {
    size_t take = std::min(step, n - done);
    size_t chars = platform::Base64EncodedSize(take);
    size_t need = chars + (line_breaks_ ? 2 : 0);
    // A null buffer counts as no room and ends as cut.
    if (out && size - written >= need) {
      platform::Base64EncodeTo(in + done, take, out + written);
      if (line_breaks_) {
        out[written + chars] = '\r';
        out[written + chars + 1] = '\n';
      }
      written += need;
    } else {
      // The last piece that fits only in part: encode whole groups directly, the rest through a small copy.
      size_t room = out ? size - written : 0;
      size_t groups = std::min(take / 3, room / 4);
      if (groups) platform::Base64EncodeTo(in + done, groups * 3, out + written);
      written += groups * 4;
      room -= groups * 4;
      // What is left of the room is smaller than the rest: fill it from the next group (and line end).
      char tail[6];
      // With 57 bytes left to code and room for 10, two groups fill 8 characters and the third
      // supplies the last 2.
      size_t rest = std::min<size_t>(take - groups * 3, 3);
      size_t tail_chars = platform::Base64EncodedSize(rest);
      platform::Base64EncodeTo(in + done + groups * 3, rest, tail);
      if (line_breaks_ && rest == take - groups * 3) tail[tail_chars] = '\r', tail[tail_chars + 1] = '\n', tail_chars += 2;
      size_t copy = std::min(room, tail_chars);
      if (copy) std::memcpy(out + written, tail, copy);
      written += copy;
      cut = true;
    }
    done += take;
  }
  cut_ = cut;
  return written;
}

size_t CMimeCodeBase64::Decode(char* out, size_t size) { return detail::DecodeBase64(Input(), out, size, &cut_); }

namespace detail {

size_t DecodeBase64(std::string_view text, char* out, size_t size, bool* cut) {
  OutBuffer buffer(out, size);
  unsigned acc = 0;
  int bits = 0;
  for (char ch : text) {
    unsigned char v = kValues[static_cast<unsigned char>(ch)];
    if (v == kSkip) continue;
    if (v == kStop) break;
    // Old bits may shift out of the top, since only the lowest ones are still needed: "TWE="
    // yields "Ma" and drops two spare bits.
    acc = (acc << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      buffer.Put(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  if (cut) *cut = buffer.cut();
  return buffer.written();
}

}  // namespace detail

}  // namespace velnor
