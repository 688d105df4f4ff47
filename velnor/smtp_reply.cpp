/*
 * Tests a reply by its prefix, so code "2" accepts "250 OK", and gathers mismatches in the
 * caller's text.
 */
#include "velnor/smtp_reply.h"

#include "velnor/text_util.h"

namespace velnor {

int CheckSmtpReply(std::string_view code, std::string_view reply, std::string* error) {
  if (StartsWithNoCase(reply, code)) return 1;
  if (error && error->find(TrimLineEnd(reply)) == std::string::npos) error->append(reply);
  return 0;
}

}  // namespace velnor
