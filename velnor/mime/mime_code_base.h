// The coder shape every transfer encoding, encoded-word and field coder shares: an input (not owned), a mode, the
// room each direction needs, and the two directions into a caller's buffer. The base itself copies.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velnor {

class CMimeCodeBase {
 public:
  CMimeCodeBase() = default;
  virtual ~CMimeCodeBase() = default;

  // The input must outlive the coder's use of it. encoding chooses the direction Code() runs.
  void SetInput(const char* data, size_t length, bool encoding);
  void SetInput(std::string_view data, bool encoding) { SetInput(data.data(), data.size(), encoding); }
  bool IsEncoding() const { return encoding_; }
  std::string_view Input() const { return {input_, length_}; }

  // Room needed (an upper estimate).
  virtual size_t GetEncodeLength() const;
  virtual size_t GetDecodeLength() const;
  // Bytes written; never more than size. Output that does not fit is cut, and WasCut() says so.
  virtual size_t Encode(char* out, size_t size);
  virtual size_t Decode(char* out, size_t size);

  // The direction the mode names.
  size_t CodeLength() const { return encoding_ ? GetEncodeLength() : GetDecodeLength(); }
  size_t Code(char* out, size_t size) { return encoding_ ? Encode(out, size) : Decode(out, size); }
  // The whole output of the direction the mode names.
  std::string CodeToString();
  bool WasCut() const { return cut_; }

 protected:
  const char* input_ = "";
  size_t length_ = 0;
  bool encoding_ = true;
  bool cut_ = false;
};

}  // namespace velnor
