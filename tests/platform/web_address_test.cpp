#include "platform/web_address.h"

#include <gtest/gtest.h>

#include <utility>

namespace platform {
namespace {

// What the opener is handed for each address: "" for one refused.
TEST(WebAddress, OnlyWebAndMailAddressesPassInTheFormTheOpenerGets) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://www.example.com/", "http://www.example.com/"},
      {"HTTPS://example.com/a?b=1&c=2;d#top", "HTTPS://example.com/a?b=1&c=2;d#top"},
      {"http://[::1]:8080/x", "http://[::1]:8080/x"},
      {"mailto:someone@example.com?subject=Hi%20there", "mailto:someone@example.com?subject=Hi%20there"},
      {"mailto:a@example.com,b@example.com?cc=c@example.com&BCC=d@example.com&Body=x%0D%0Ay&%74o=e@example.com&",
       "mailto:a@example.com,b@example.com?cc=c@example.com&BCC=d@example.com&Body=x%0D%0Ay&%74o=e@example.com&"},
      {"mailto:?subject=Hi", "mailto:?subject=Hi"},

      // International addresses: the host in its IDNA form, every other non-ASCII byte escaped.
      {"http://b\xC3\xBC" "cher.example/stra\xC3\x9F" "e?q=\xC3\xBC",
       "http://xn--bcher-kva.example/stra%C3%9Fe?q=%C3%BC"},
      {"mailto:j\xC3\xB6rg@b\xC3\xBC" "cher.example?subject=Gr\xC3\xBC\xC3\x9F" "e",
       "mailto:j%C3%B6rg@xn--bcher-kva.example?subject=Gr%C3%BC%C3%9Fe"},
      {"https://j\xC3\xB6rg:p\xC3\xA4ss@B\xC3\x9C" "CHER.example:8443/\xC3\xBC#\xC3\xA4",
       "https://j%C3%B6rg:p%C3%A4ss@xn--bcher-kva.example:8443/%C3%BC#%C3%A4"},
      {"mailto:a@example.com,j\xC3\xB6rg@b\xC3\xBC" "cher.example?cc=c@b\xC3\xBC" "cher.example",
       "mailto:a@example.com,j%C3%B6rg@xn--bcher-kva.example?cc=c@b%C3%BCcher.example"},
      {"http://h/caf\xC3\xA9", "http://h/caf%C3%A9"},
      {"http://h/?\xEE\x80\x80", "http://h/?%EE%80%80"},  // private use: the query's only

      // Not a web or mail address.
      {"javascript:alert(1)", ""},
      {"file:///usr/bin/xterm", ""},
      {"file:///home/user/run.desktop", ""},
      {"/usr/bin/xterm", ""},
      {"xterm", ""},
      {"ftp://example.com/", ""},
      {"smb://host/share/program.exe", ""},
      {"mailto:", ""},

      // No host, or not one.
      {"http://", ""},
      {"http:///etc/passwd", ""},
      {"http://user@/x", ""},
      {"http://:80/", ""},
      {"http://h:8o/", ""},
      {"http://b\xC3\xBC" "cher.example:\xEF\xBC\x98\xEF\xBC\x90/", ""},  // fullwidth digits as the port
      {"http://a\xE2\x80\xA8" "b.example/", ""},                         // no IDNA form
      {"http://h[1]/", ""},

      // Characters no address holds as they stand.
      {"http://h/`id`", ""},
      {"http://h/|xterm", ""},
      {"http://h/ x", ""},
      {"http://h/\"q\"", ""},
      {"http://h/<script>", ""},
      {"http://h/\\x", ""},
      {"http://h/\nxterm", ""},
      {"http://h/\r\nx", ""},
      {"http://h/\x01", ""},
      {"http://h/\x7F", ""},
      {"http://h/%zz", ""},
      {"http://h/%4", ""},
      {"http://h/\xC2\x85", ""},                  // a C1 control
      {"http://h/\xE2\x80\xAE" "fdp.exe", ""},   // right-to-left override
      {"http://h/\xEE\x80\x80", ""},              // private use outside the query
      {"http://h/caf\xC3", ""},                   // a cut UTF-8 sequence
      {"http://h/\xC0\xAF", ""},                  // an overlong one

      // Mail addresses whose fields a mail program could take for more than a message to write.
      {"mailto:v@x?attach=/etc/passwd", ""},
      {"mailto:v@x?ATTACH=/etc/passwd", ""},
      {"mailto:v@x?attachment=/etc/passwd", ""},
      {"mailto:v@x?subject=Hi&attach=/etc/passwd", ""},
      {"mailto:v@x?%61ttach=/etc/passwd", ""},
      {"mailto:v@x?%41TTACH=/etc/passwd", ""},
      {"mailto:v@x?from=boss@example.com", ""},
      {"mailto:v@x?attach", ""},
      {"mailto:v@x?subject=Hi?attach=/etc/passwd", ""},
      {"mailto:v@x&attach=/etc/passwd", ""},
      {"mailto:v@x#attach=/etc/passwd", ""},
      {"mailto:v@x?subject=Hi\r\nBcc: w@x", ""},
      {"mailto:v@x?subject=Hi there", ""},
      {"mailto:v@x?subject=\"Hi\"", ""},
      {"mailto:x@y|sh", ""},
  };
  for (const auto& [address, expected] : cases) EXPECT_EQ(OpenableWebAddress(address), expected) << address;
}

}  // namespace
}  // namespace platform
