// Writing into a caller's buffer of a given size: nothing is ever written past it; what does not fit is dropped and
// remembered, so a caller can tell a cut output from a whole one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace velnor::detail {

class OutBuffer {
 public:
  OutBuffer(char* out, size_t size) : out_(out), size_(out ? size : 0) {}

  size_t written() const { return pos_; }
  size_t room() const { return size_ - pos_; }
  bool cut() const { return cut_; }
  char* data() { return out_; }

  void Put(char c) {
    if (pos_ < size_) out_[pos_++] = c;
    else cut_ = true;
  }

  void Put(std::string_view s) {
    size_t n = std::min(s.size(), room());
    if (n) std::memcpy(out_ + pos_, s.data(), n);
    pos_ += n;
    if (n < s.size()) cut_ = true;
  }

  // Inserts s at an earlier position; the text after it moves right and is cut at the end of the buffer.
  void Insert(size_t at, std::string_view s) {
    size_t k = s.size();
    size_t end = std::min(pos_ + k, size_);
    if (at + k < end) std::memmove(out_ + at + k, out_ + at, end - at - k);
    size_t copy = std::min(k, size_ - at);
    if (copy) std::memcpy(out_ + at, s.data(), copy);
    if (pos_ + k > size_) cut_ = true;
    pos_ = end;
  }

  // Counts n bytes the caller wrote at data() + written() itself, within room().
  void Advance(size_t n) { pos_ += n; }

  // Takes back the last n bytes written.
  void Unwrite(size_t n) { pos_ -= std::min(n, pos_); }

 private:
  char* out_;
  size_t size_;
  size_t pos_ = 0;
  bool cut_ = false;
};

}  // namespace velnor::detail
