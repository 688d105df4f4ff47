// A list of addresses held one after the other in one buffer: a job's million pending addresses take little more
// memory than their text, where a vector of strings takes three times as much. A large list lies in pages of its own,
// so that room reserved and never filled takes no memory.
#pragma once

#include "platform/memory_pages.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

class AddressList {
 public:
  AddressList() = default;
  AddressList(std::initializer_list<std::string_view> addresses) {
    for (std::string_view address : addresses) push_back(address);
  }

  void push_back(std::string_view address) {
    text_ += address;
    ends_.push_back(text_.size());
  }
  // Room for count more addresses of about bytes in all, so that a list of known length is not copied as it grows.
  void reserve(std::size_t count, std::size_t bytes) {
    ends_.reserve(ends_.size() + count);
    text_.reserve(text_.size() + bytes);
  }
  // Gives back the room that growing left unused.
  void shrink_to_fit() {
    text_.shrink_to_fit();
    ends_.shrink_to_fit();
  }
  void clear() {
    text_.clear();
    ends_.clear();
  }
  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(start, ends_[i] - start);
  }
  bool operator==(const AddressList& other) const { return text_ == other.text_ && ends_ == other.ends_; }

 private:
  std::basic_string<char, std::char_traits<char>, platform::PagesAllocator<char>> text_;
  std::vector<std::size_t, platform::PagesAllocator<std::size_t>> ends_;  // where each address ends in text_
};

}  // namespace torvane
