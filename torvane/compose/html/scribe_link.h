// The mailto link that asks a POP3 mailbox for a subscription or an unsubscription. The address and the header
// values are percent-encoded as mailto URLs require (UTF-8 bytes), so "&", "?", "#", "'" and blanks neither end
// the href nor split the query, and the subject arrives as typed for the mailbox's filing to match.
#pragma once

#include <string>
#include <string_view>

namespace torvane {

// kind 1: a subscription, otherwise an unsubscription. The link text stands between the tags as given.
std::string BuildScribeLink(int kind, std::string_view mailbox, std::string_view subject, std::string_view link_text);

}  // namespace torvane
