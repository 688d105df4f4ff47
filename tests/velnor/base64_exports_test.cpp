// The library's base64 exports: C buffers, a size limit on encoding and decoding in place.
#include "platform/base64.h"
#include "velnor/velnor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

TEST(Base64, RandomRoundTripThroughTheExports) {
  std::mt19937 random(7);
  for (int length = 0; length < 300; ++length) {
    std::vector<unsigned char> data(length);
    for (auto& b : data) b = static_cast<unsigned char>(random());
    std::vector<char> text(platform::Base64EncodedSize(length) + 1, 'x');
    base64encode(data.data(), length, text.data(), static_cast<int>(text.size()));
    ASSERT_EQ(std::string(text.data()).size(), platform::Base64EncodedSize(length));
    base64decode(text.data());
    EXPECT_EQ(std::string(text.data(), length), std::string(data.begin(), data.end())) << length;
    EXPECT_EQ(text[length], '\0');
  }
}

TEST(Base64, EncodeExportStopsAtTheBufferSize) {
  const unsigned char nine[] = "abcdefghi";
  struct Case {
    int length, size;
    const char* expected;
  } cases[] = {
      {9, 8, "YWJj"},           // four characters reach 8 - 4: stop, rest dropped
      {9, 13, "YWJjZGVmZ2hp"},  // exactly enough
      {9, 9, "YWJjZGVm"},
      {4, 13, "YWJjZA=="},
      {4, 8, "YWJj"},           // stopped before the tail, no "=" fill
      {1, 5, "YQ=="},
      {9, 4, ""},               // no room for one group
      {0, 10, ""},
      {-1, 10, ""},
  };
  for (const Case& c : cases) {
    char buffer[32];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    base64encode(nine, c.length, buffer, c.size);
    EXPECT_STREQ(buffer, c.expected) << c.length << "/" << c.size;
    EXPECT_EQ(buffer[c.size], '#') << "nothing written past the buffer";
  }
  base64encode(nine, 9, nullptr, 10);  // no buffer: nothing happens
}

TEST(Base64, DecodeExportWorksInPlace) {
  // The codec's result, cut at its first zero byte, replaces the text.
  for (std::string text : {"Zm9v\r\nYmFy", "Zg==Zm8=", "Zm9", "Z", "====", ""}) {
    std::string plain = platform::Base64Decode(text);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    base64decode(buffer.data());
    EXPECT_EQ(std::string(buffer.data()), plain.substr(0, plain.find('\0'))) << text;
  }
  base64decode(nullptr);
}
