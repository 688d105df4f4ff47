/*
 * Turns a Failure into the text it is reported with, by using the enum value as an index into one
 * constexpr table and filling the "%s" places of the entry found there. Table and enumeration must
 * therefore change together, and a static_assert stops the build when their order or length
 * differs. The command argument check reports its refusal through the same table and signals
 * acceptance by an empty string.
 */
#include "velnor/failure.h"

#include <iterator>


namespace velnor {
namespace {

struct Entry {
  Failure failure;
  std::string_view text;
};

constexpr Entry kTexts[] = {
    {Failure::kNone, ""},
    {Failure::kClosed, "Connection closed by the server"},
    {Failure::kTimeout, "No reply within %s s"},
    {Failure::kDeadline, "Reply not complete within %s s"},
    {Failure::kTooLong, "Reply longer than %s bytes"},
    {Failure::kStopped, "Stopped"},
    {Failure::kCommandArgument, "%s argument holds CR, LF or NUL: refused\r\n"},
    {Failure::kNoRecipients, "No recipients\r\n"},
    {Failure::kMixedDomains, "Recipients (%s, %s) should be the same domain\r\n"},
    {Failure::kEncodeFailed, "Encode failed\r\n"},
    {Failure::kNoMessageFile, "Email (%s) is not existed\r\n"},
    {Failure::kNoMxDomain, "Domain MX (%s) not existed\r\n"},
    {Failure::kMxLookup, "Domain MX (%s) retrieved failed\r\n"},
    {Failure::kMxResolve, "MX (%s) resolved failed\r\n"},
    {Failure::kTlsConnect, "SSL init or connect failed\r\n"},
    {Failure::kConnect, "%s\r\n"},
    {Failure::kAllRecipientsRefused, "All RCPTTO failed.\r\n"},
    {Failure::kNoServer, "invalid SMTP server (empty)"},
    {Failure::kBadServer, "invalid SMTP server (%s)"},
    {Failure::kTestTlsConnect, "CONNECT (%s:%s): SSL connect failed\r\n"},
    {Failure::kTestConnect, "CONNECT (%s:%s): %s\r\n"},
    {Failure::kGreeting, "CONNECT: %s\r\n"},
    {Failure::kEhloRefused, "EHLO: %s"},
    {Failure::kHeloRefused, "HELO: %s"},
    {Failure::kAuthLoginRefused, "AUTH LOGIN: %s"},
    {Failure::kUserRefused, "USER: %s"},
    {Failure::kPasswordRefused, "PASS: %s"},
    {Failure::kMailFromRefused, "MAIL FROM: %s"},
    {Failure::kPop3ServerWrong, "pop3 server is wrong [%s]\r\n"},
    {Failure::kPop3DetectServerWrong, "POP3 server is wrong [%s]\r\n"},
    {Failure::kTlsInit, "SSL init failed\r\n"},
    {Failure::kPop3Connect, "connect failed\r\n"},
    {Failure::kPop3Greeting, "connect timeout\r\n"},
    {Failure::kPop3LineTimeout, "POP3 remote network readline timeout\r\n"},
    {Failure::kHeaderTooLarge, "header is larger than buffer\r\n"},
    {Failure::kMessageTooLarge, "message is larger than %s bytes\r\n"},
    {Failure::kOpenFile, "open (%s) failed\r\n"},
    {Failure::kWriteFile, "write (%s) failed\r\n"},
    {Failure::kTlsCertificate, "SSL certificate of %s:%s refused: %s\r\n"},
    {Failure::kTestTlsCertificate, "CONNECT (%s:%s): SSL certificate refused: %s\r\n"},
    {Failure::kTlsExpired, "expired"},
    {Failure::kTlsNotYetValid, "not valid yet"},
    {Failure::kTlsOtherName, "issued for another name"},
    {Failure::kTlsUnknownIssuer, "unknown issuer"},
    {Failure::kTlsUnverified, "does not verify"},
    {Failure::kTlsChanged, "changed since first seen (%s); remove the line %s from %s to accept the new one"},
    {Failure::kTlsNotRecorded, "%s, and could not be recorded in %s"},
    {Failure::kTlsNotRead, "%s, and %s could not be read"},
};

// A row inserted, dropped or swapped on one side shifts the values after it, and the first index
// that no longer equals its failure gives false.
constexpr bool InEnumOrder() {
  for (size_t i = 0; i < std::size(kTexts); ++i)
    if (static_cast<size_t>(kTexts[i].failure) != i) return false;
  return true;
}
// The order check alone would accept a table that ends too soon, so the last enumerator fixes the
// length as well. A failure added after kTlsNotRead has to take its place here, or its missing
// text would go unnoticed and the lookup would read past the table.
static_assert(InEnumOrder() && static_cast<size_t>(Failure::kTlsNotRead) + 1 == std::size(kTexts),
              "one text per failure, in the enumeration's order");

}  // namespace

// Details are used up from left to right: a "%s" with no detail left becomes nothing, and surplus
// details are ignored. Inserted text is not scanned again, so a "%s" inside a server's reply stays
// as it is. kTestConnect with "mx", "25" and "refused" gives "CONNECT (mx:25): refused" and the
// line end.
std::string FailureText(Failure failure, std::initializer_list<std::string_view> details) {
  std::string_view format = kTexts[static_cast<size_t>(failure)].text;
  std::string text;
  const std::string_view* detail = details.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    // compare clamps the length at the end of the format, so a lone '%' in last place is copied
    // like other characters.
    if (format.compare(i, 2, "%s") == 0) {
      if (detail != details.end()) text += *detail++;
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

std::string CheckCommandArgument(std::string_view command, std::string_view text) {
  // The explicit length 3 keeps the NUL in the search set; built from the literal alone, the view
  // would end before it.
  if (text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos) return {};
  return FailureText(Failure::kCommandArgument, {command});
}

}  // namespace velnor
