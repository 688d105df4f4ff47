/*
 * Checks HTML escaping and percent encoding on tables of input and exact output. Inputs with a
 * zero byte carry an explicit length, since a view made from a plain literal would end at that
 * byte.
 */
#include "torvane/core/text/web_text.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

struct Case {
  std::string_view text;
  std::string_view expected;
};

TEST(WebText, EscapeHtmlLeavesNoMarkupAndNoEndOfAQuotedAttribute) {
  // An ampersand is escaped even where it already begins an entity, so the reader sees the text as
  // typed.
  const Case cases[] = {
      {"", ""},
      {"Plain text 123", "Plain text 123"},
      {"<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;"},
      {"Tom & Jerry <tom@example.org>", "Tom &amp; Jerry &lt;tom@example.org&gt;"},
      {"\"quoted\" name", "&quot;quoted&quot; name"},
      {"&amp; stays visible", "&amp;amp; stays visible"},
      {"Grüße, 東京", "Grüße, 東京"},
      {std::string_view("nul\0byte", 8), std::string_view("nul\0byte", 8)},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeHtml(c.text), c.expected) << c.text;
}

struct EncodeCase {
  std::string_view text;
  // Bytes to leave alone besides the unreserved ones, such as the slash between a path's folders.
  std::string_view keep;
  std::string_view expected;
};

TEST(WebText, PercentEncodeKeepsOnlyUnreservedBytesAndThoseAsked) {
  // Encoding goes byte by byte: ü is two bytes in UTF-8 and gives %C3%BC.
  const EncodeCase cases[] = {
      {"", "", ""},
      {"AZaz09-._~", "", "AZaz09-._~"},
      {"a b&c?d#e'f", "", "a%20b%26c%3Fd%23e%27f"},
      {"/tmp/my file.htm", "/", "/tmp/my%20file.htm"},
      {"/tmp/my file.htm", "", "%2Ftmp%2Fmy%20file.htm"},
      {"list@example.org", "@", "list@example.org"},
      {"ü", "", "%C3%BC"},
      {"100%", "", "100%25"},
      {std::string_view("\0\x7f\xff", 3), "", "%00%7F%FF"},
  };
  for (const EncodeCase& c : cases) EXPECT_EQ(PercentEncode(c.text, c.keep), c.expected) << c.text;
}

}  // namespace
}  // namespace torvane
