/*
 * Pins down which addresses IsWebAddress accepts, with one table of addresses and verdicts. Web
 * addresses need a host and mail addresses a recipient, and a scheme in capitals passes as well.
 * Other schemes, bare paths, and addresses holding spaces, quotes, backticks, pipes, angle
 * brackets, backslashes, line breaks or bytes outside ASCII are refused.
 */
#include "platform/web_address.h"


#include <gtest/gtest.h>

#include <utility>

namespace platform {
namespace {

TEST(WebAddress, OnlyWebAndMailAddressesPass) {
  const std::pair<const char*, bool> cases[] = {
      {"http://www.example.com/", true},
      {"HTTPS://example.com/a?b=1&c=2;d#top", true},
      {"mailto:someone@example.com?subject=Hi%20there", true},
      {"http://", false},
      {"http:///etc/passwd", false},
      {"mailto:", false},
      {"javascript:alert(1)", false},
      {"file:///usr/bin/xterm", false},
      {"file:///home/user/run.desktop", false},
      {"/usr/bin/xterm", false},
      {"xterm", false},
      {"ftp://example.com/", false},
      {"smb://host/share/program.exe", false},
      {"http://h/`id`", false},
      {"http://h/|xterm", false},
      {"http://h/ x", false},
      {"http://h/\"q\"", false},
      {"http://h/<script>", false},
      {"http://h/\\x", false},
      {"http://h/\nxterm", false},
      {"http://h/caf\xC3\xA9", false},
  };
  for (const auto& [address, ok] : cases) EXPECT_EQ(IsWebAddress(address), ok) << address;
}

}  // namespace
}  // namespace platform
