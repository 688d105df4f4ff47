// A message's Date field re-expressed in this machine's local time.
#pragma once

#include <string>
#include <string_view>

namespace velnor {

// "YYYY-MM-DD hh:mm:ss" in local time for a date such as "Tue, 3 Jun 2025 14:05:09 +0200". Numeric zones and the
// usual zone names (UT, GMT, Z, EST ... PDT) are honoured; a date without a zone keeps its clock time. A date that
// does not read gives the current local time.
std::string FormatLocalDate(std::string_view value);

}  // namespace velnor
