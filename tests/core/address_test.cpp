/*
 * Pins down how mail address text is read, cut and rebuilt, with tables of inputs and expected
 * results that each test walks row by row. The same text often goes through several functions, so
 * the tables must agree with each other: the quick check for plain addresses is held against the
 * full rules, and the key form is turned back into the address it came from. Functions that write
 * into a caller's string or list are given one with old content, to show what is replaced and what
 * stays.
 */
#include "torvane/core/text/address.h"

#include "platform/ini.h"

#include <gtest/gtest.h>

#include <tuple>

namespace torvane {
namespace {

TEST(Address, NormalizeAddress) {
  // Reading stops at the first line break, so an address on the second line is not found, while
  // one on the first line is kept. Both sides of the first "@" must hold something: "a@b@c" passes
  // as "a" and "b@c", but "ann@" gives an empty text. A missing closing quote or bracket does not
  // hide the address.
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

TEST(Address, OneMailboxOrAList) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      // text, its first mailbox, whether it is one mailbox
      {"ann@example.org", "ann@example.org", true},
      {"\"Smith, Ann; Dr.\" <ann@example.org>", "\"Smith, Ann; Dr.\" <ann@example.org>", true},
      {"<odd,one@example.org>", "<odd,one@example.org>", false},
      {"ann@example.org ;", "ann@example.org ", true},
      {"a@x.test;b@y.test", "a@x.test", false},
      {"c@x.test, d@y.test", "c@x.test", false},
      {"Ann <a@x.test>, Bob <b@y.test>", "Ann <a@x.test>", false},
      {"semi;colon@example.test", "semi", false},
      {"a=b@example.org", "a=b@example.org", true},
      {"two@at@example.org", "two@at@example.org", false},
      {"x <a b@c.d>", "x <a b@c.d>", false},
      {"", "", false},
  };
  for (const auto& [text, first, single] : cases) {
    EXPECT_EQ(FirstMailbox(text), first) << text;
    EXPECT_EQ(IsSingleMailbox(text), single) << text;
  }
}

// A bare address of n bytes: the name and brackets around it do not count.
TEST(Address, AnAddressLongerThanSmtpCarriesIsNoMailbox) {
  const std::pair<size_t, bool> cases[] = {{253, true}, {254, true}, {255, false}, {256, false}, {1000, false}};
  for (const auto& [bytes, single] : cases) {
    const std::string domain = "@example.org";
    // The domain takes 12 bytes, so 254 is made of 242 letters plus the domain. A count below 12
    // would wrap around, as size_t has no negative values.
    const std::string bare = std::string(bytes - domain.size(), 'a') + domain;
    EXPECT_EQ(IsSingleMailbox(bare), single) << bytes;
    // The name, quotes, blank and brackets add 16 bytes, so a bare address of 254 bytes must still
    // pass inside a text of 270.
    EXPECT_EQ(IsSingleMailbox("\"A long name\" <" + bare + ">"), single) << bytes;
  }
}

// The quick test must never take a text the full rules read otherwise.
TEST(Address, APlainAddressIsItsOwnBareAddressAndOneMailbox) {
  const std::string domain = "@example.org";
  const std::pair<std::string, bool> cases[] = {
      {"ann@example.org", true},
      {"A.n-n_+1@EXAMPLE.org", true},
      {"a@b", true},
      {std::string(254 - domain.size(), 'a') + domain, true},
      {std::string(255 - domain.size(), 'a') + domain, false},
      {"@example.org", false},
      {"ann@", false},
      {"ann", false},
      {"two@at@example.org", false},
      {"a=b@example.org", false},
      {" ann@example.org", false},
      {"ann@example.org\r\n", false},
      {"<ann@example.org>", false},
      {"[ann@example.org", false},
      {";ann@example.org", false},
      {"a,b@example.org", false},
      {"j\xC3\xB6rg@example.org", false},
      {"", false},
  };
  for (const auto& [text, plain] : cases) {
    EXPECT_EQ(IsPlainAddress(text), plain) << text;
    EXPECT_EQ(BareAddress(text), NormalizeAddress(text)) << text;
    // The remaining checks are promises for plain texts alone; the others may need trimming,
    // unwrapping or a changed key.
    if (!plain) continue;
    EXPECT_EQ(NormalizeAddress(text), text);
    EXPECT_TRUE(IsSingleMailbox(text)) << text;
    EXPECT_TRUE(platform::IsStorableKey(AddressKey(text))) << text;
  }
}

TEST(Address, SenderAddress) {
  const std::pair<const char*, const char*> cases[] = {
      {"Ann <ann@example.org>", "ann@example.org"},
      {"MAILER-DAEMON@example.org (Mail Delivery System)", "MAILER-DAEMON@example.org"},
      {"\"Smith (Ann)\" <ann@example.org>", "ann@example.org"},
      {"first@example.org, second@example.org, third@example.org", "first@example.org"},
      {"(a (nested) comment) ann@example.org", "ann@example.org"},
      {"semi;colon@example.org", ""},
      {"nobody", ""},
  };
  for (const auto& [from, address] : cases) EXPECT_EQ(SenderAddress(from), address) << from;
}

TEST(Address, KeysOfAddresses) {
  // An equals sign would end the key in an INI line, so it is swapped for a double quote and
  // swapped back by AddressOfKey.
  const std::pair<const char*, const char*> cases[] = {
      {"ann@example.org", "ann@example.org"},
      {"SRS0=HhHh=TT=example.org=joe@forward.test", "SRS0\"HhHh\"TT\"example.org\"joe@forward.test"},
      {"=@x.org", "\"@x.org"},
  };
  for (const auto& [address, key] : cases) {
    EXPECT_EQ(AddressKey(address), key);
    EXPECT_EQ(AddressOfKey(key), address);
    std::string room = "left over";
    EXPECT_EQ(AddressKey(address, room), key) << "without a copy";
  }
}

TEST(Address, DisplayName) {
  // Just the outer pair of quotes is removed, which leaves the inner ones in Ann" "Smith. With
  // nothing before the address the local part stands in, but an empty quoted name or leading
  // blanks give an empty name.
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
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"", "Ann <ann@example.org>", "ann@example.org"},
      {"Ann Smith", "<ann@example.org>", "\"Ann Smith\" <ann@example.org>"},
      {" Ann ", "ann@example.org", "\" Ann \" <ann@example.org>"},
      {"Ann", "not an address", "\"Ann\" <>"},
  };
  // Into one text after another, as a worker's message is made: nothing of the one before stays.
  std::string out = "\"Someone Else\" <someone.else@example.org>";
  for (const auto& [name, address, expected] : cases) {
    EXPECT_EQ(FormatNamedAddress(name, address), expected);
    // The expected texts are 15, 29, 25 and 8 bytes long, so the reused string has to grow as well
    // as shrink.
    AssignNamedAddress(out, name, address);
    EXPECT_EQ(out, expected);
  }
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
  // Pieces are trimmed and blank ones dropped: "  a, ,b  " gives two. An empty separator leaves
  // the text in one piece.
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
  // Both ",,," and a blank text return 0, but the first empties the list and the second does not
  // touch it. A caller that reuses a list cannot take 0 to mean that it is empty.
  std::vector<std::string> list{"kept"};
  EXPECT_EQ(SplitText("   ", ",", list), 0);
  EXPECT_EQ(list, std::vector<std::string>{"kept"}) << "a blank text leaves the list alone";
}

}  // namespace
}  // namespace torvane
