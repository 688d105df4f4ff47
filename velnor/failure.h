// Every way a conversation of the library can fail, and the one table of texts they are reported with. The exports
// turn these into their plain integers and copy the texts out.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace velnor {

enum class Failure {
  kNone,
  // The transport: a reply that did not come whole.
  kClosed,    // the server closed the connection
  kTimeout,   // nothing arrived for a whole wait
  kDeadline,  // the reply did not complete within its overall time
  kTooLong,   // the reply grew past its size bound
  kStopped,   // the run flag was cleared
  // Text the library was given that would end a command line early.
  kCommandArgument,
  // SendMail
  kNoRecipients,
  kMixedDomains,
  kEncodeFailed,
  kNoMessageFile,
  kNoMxDomain,
  kMxLookup,
  kMxResolve,
  kTlsConnect,
  kConnect,
  kAllRecipientsRefused,
  // SMTPTest, by the step that failed
  kNoServer,
  kBadServer,
  kTestTlsConnect,
  kTestConnect,
  kGreeting,
  kEhloRefused,
  kHeloRefused,
  kAuthLoginRefused,
  kUserRefused,
  kPasswordRefused,
  kMailFromRefused,
  // POP3
  kPop3ServerWrong,
  kPop3DetectServerWrong,
  kTlsInit,
  kPop3Connect,
  kPop3Greeting,
  kPop3LineTimeout,
  kHeaderTooLarge,
  kMessageTooLarge,
  kOpenFile,
  kWriteFile,
  // A server certificate refused (tls_trust.h): the whole text for delivery and POP3, and for the account test.
  kTlsCertificate,
  kTestTlsCertificate,
  // Why: each fault the verification found, joined by ", ".
  kTlsExpired,
  kTlsNotYetValid,
  kTlsOtherName,
  kTlsUnknownIssuer,
  kTlsUnverified,
  // Why, with the trust file.
  kTlsChanged,
  kTlsNotRecorded,
  kTlsNotRead,
};

// The failure's text with each "%s" replaced by the next detail (a server, a path, a reply, a count).
std::string FailureText(Failure failure, std::initializer_list<std::string_view> details = {});

// "" when text may stand in a command line; else kCommandArgument's text naming the command. A CR or LF would end
// the line early and let the rest go out as a command of its own; a NUL cuts it where servers read C strings.
std::string CheckCommandArgument(std::string_view command, std::string_view text);

}  // namespace velnor
