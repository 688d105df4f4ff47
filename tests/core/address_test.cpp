#include "torvane/core/address.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

TEST(Address, NormalizeAddress) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"Ann Smith\" <ann@example.org>", "ann@example.org"},
      {"Ann Smith <ann@example.org>", "ann@example.org"},
      {"  ann@example.org  ", "ann@example.org"},
      {"<ann@example.org>", "ann@example.org"},
      {"\"Smith, Ann\" < ann@example.org >", "ann@example.org"},
      {"\"Jörg\" <jörg@bücher.example>", "jörg@bücher.example"},
      {"@example.org", ""},
      {"ann@", ""},
      {"<ann@>", ""},
      {"ann.example.org", ""},
      {"Name only\r\n<ann@example.org>", ""},
      {"ann@example.org\r\nbob@example.org", "ann@example.org"},
      {"\"unterminated <ann@example.org>", "ann@example.org"},
      {"\"Ann\"", ""},
      {"", ""},
      {"   ", ""},
      {"<ann@example.org", "ann@example.org"},
      {"a@b@c", "a@b@c"},  // nothing but the first "@" is examined
      {"x <a b@c d>", "a b@c d"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(NormalizeAddress(text), expected) << text;
}

TEST(Address, DisplayName) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"Ann Smith\" <ann@example.org>", "Ann Smith"},
      {"\" Ann \" <ann@example.org>", "Ann"},
      {"Ann Smith <ann@example.org>", "Ann Smith"},
      {"ann@example.org", "ann"},
      {"<ann@example.org>", "ann"},
      {"\"\" <ann@example.org>", ""},
      {"\"Ann\" \"Smith\" <ann@example.org>", "Ann\" \"Smith"},
      {"  <ann@example.org>", ""},
      {"no address", ""},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(AddressDisplayName(text), expected) << text;
}

TEST(Address, FormatNamedAddress) {
  EXPECT_EQ(FormatNamedAddress("", "Ann <ann@example.org>"), "ann@example.org");
  EXPECT_EQ(FormatNamedAddress("Ann Smith", "<ann@example.org>"), "\"Ann Smith\" <ann@example.org>");
  EXPECT_EQ(FormatNamedAddress(" Ann ", "ann@example.org"), "\" Ann \" <ann@example.org>");
  EXPECT_EQ(FormatNamedAddress("Ann", "not an address"), "\"Ann\" <>");
}

TEST(Address, DomainAndLocalPart) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      // text, EmailDomain, AddressLocalPart
      {"ann@example.org", "example.org", "ann"},
      {"example.org", "example.org", ""},
      {"ann@localhost", "", "ann"},
      {"a@b@mail.example.org", "mail.example.org", "a@b"},
      {"localhost", "", ""},
      {"", "", ""},
  };
  for (const auto& [text, domain, local] : cases) {
    EXPECT_EQ(EmailDomain(text), domain) << text;
    EXPECT_EQ(AddressLocalPart(text), local) << text;
  }
}

TEST(Address, SplitText) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"  a, ,b  ", ",", {"a", "b"}},
      {"a;b;;c;", ";", {"a", "b", "c"}},
      {"one piece", ",", {"one piece"}},
      {"a:b", "", {"a:b"}},
      {"C:\\mail\\ jobs \\x", "\\", {"C:", "mail", "jobs", "x"}},
      {",,,", ",", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> list{"old"};
    EXPECT_EQ(SplitText(c.text, c.separator, list), static_cast<int>(c.pieces.size())) << c.text;
    EXPECT_EQ(list, c.pieces) << c.text;
  }
  std::vector<std::string> list{"kept"};
  EXPECT_EQ(SplitText("   ", ",", list), 0);
  EXPECT_EQ(list, std::vector<std::string>{"kept"}) << "a blank text leaves the list alone";
}

}  // namespace
}  // namespace torvane
