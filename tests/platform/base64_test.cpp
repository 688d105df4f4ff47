/*
 * Checks Base64 in both directions, first on fixed pairs, then on random bytes, and pins down what
 * decoding gives for malformed text.
 */
#include "platform/base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using platform::Base64Decode;
using platform::Base64Encode;

TEST(Base64, KnownVectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(plain), encoded);
    EXPECT_EQ(Base64Decode(encoded), plain);
  }
}

TEST(Base64, RandomRoundTrip) {
  // The fixed seed repeats the same bytes in every run, so a failing length can be reproduced.
  std::mt19937 random(7);
  for (int length = 0; length < 300; ++length) {
    std::string data(length, '\0');
    for (auto& b : data) b = static_cast<char>(random());
    std::string text = Base64Encode(data);
    ASSERT_EQ(text.size(), platform::Base64EncodedSize(length));
    EXPECT_EQ(Base64Decode(text), data) << length;
  }
}

// Decoding has no error result, so odd input must still give fixed bytes. In "Zm\x80v" the sextets
// are 25, 38, 0 and 47, which pack into the bytes 102, 96 and 47: f, a backquote and a slash.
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
  for (const auto& [text, plain] : cases) EXPECT_EQ(Base64Decode(text), plain) << text;
}
