/*
 * Checks base64 by two routes: the C++ functions, which take and return strings, and the C
 * exports, which work on a caller's NUL-terminated buffer. Known vectors go through the functions,
 * random bytes through the exports and back, and the remaining tests cover small buffers and
 * malformed text. An in-place decode reports no length, so its result is compared either over a
 * length known beforehand or up to the first zero byte.
 */
#include "velnor/base64.h"
#include "velnor/velnor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using velnor::Base64Decode;
using velnor::Base64Encode;

TEST(Base64, KnownVectors) {
  // The last plain text ends in a zero byte, so it is built with its length, 3; without that it
  // would stop short.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(plain), encoded);
    EXPECT_EQ(Base64Decode(encoded), plain);
  }
}

TEST(Base64, RandomRoundTripThroughTheExports) {
  // The fixed seed gives the same bytes on every run, so a failing length can be repeated.
  std::mt19937 random(7);
  for (int length = 0; length < 300; ++length) {
    std::vector<unsigned char> data(length);
    for (auto& b : data) b = static_cast<unsigned char>(random());
    // One byte more than the encoded size, for the NUL: 4 bytes encode to 8 characters and need 9.
    // The 'x' fill makes a missing NUL show.
    std::vector<char> text(velnor::Base64EncodedSize(length) + 1, 'x');
    base64encode(data.data(), length, text.data(), static_cast<int>(text.size()));
    ASSERT_EQ(std::string(text.data()).size(), velnor::Base64EncodedSize(length));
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
    // At size 9 two groups take indexes 0 to 7 and the NUL index 8, so index 9 must still hold
    // '#'.
    EXPECT_EQ(buffer[c.size], '#') << "nothing written past the buffer";
  }
  base64encode(nine, 9, nullptr, 10);  // no buffer: nothing happens
}

TEST(Base64, DecodeOfMalformedTextIsDefined) {
  const std::pair<std::string, std::string> cases[] = {
      {"Zm9v\r\nYmFy", "foobar"},                // line breaks skipped
      {"Zg==Zm8=", "ffo"},                       // text after a filled group goes on
      {"Zm9", "fo"},                             // short last group
      {"Z", ""},                                 // one lone character: nothing
      {"Zm\x80v", "f`/"},                         // 8-bit character counts as 0
      {"====", std::string(1, '\0')},
      {"\r\n\r\n", ""},
  };
  for (const auto& [text, plain] : cases) {
    EXPECT_EQ(Base64Decode(text), plain) << text;
    std::vector<char> buffer(text.begin(), text.end());
    // The export gets only a pointer, so the NUL is what ends its input.
    buffer.push_back('\0');
    base64decode(buffer.data());
    // For "====" the plain text is one zero byte, so a C string shows it as empty; without a zero
    // byte, find gives npos and the whole text is compared.
    EXPECT_EQ(std::string(buffer.data()), plain.substr(0, plain.find('\0')));
  }
  base64decode(nullptr);
}
