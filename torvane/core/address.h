// E-mail address texts as the data files and the windows hold them: bare addresses, display names, domains, and
// lists of trimmed pieces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// The trimmed, non-empty pieces of the text between separators (an empty separator makes the whole text one piece).
// A blank text leaves the list as it was and returns 0; otherwise the list is replaced. Returns the list's size.
int SplitText(std::string_view text, std::string_view separator, std::vector<std::string>& list);

// The text before the last "@"; "" without one.
std::string AddressLocalPart(std::string_view text);

// The bare address in a header-style text ("Name" <a@b>, Name <a@b>, a@b); only the first line counts. "" when
// there is none: an address must hold an "@" that is neither its first nor its last character.
std::string NormalizeAddress(std::string_view text);

// The display name of a header-style text, else the local part of its address; "" for an empty quoted name.
std::string AddressDisplayName(std::string_view text);

// "name" <address> with the address normalised; the normalised address alone when the name is empty.
std::string FormatNamedAddress(std::string_view name, std::string_view address);

// The domain of an address, or the text itself when it holds no "@"; "" unless the result holds a ".".
std::string EmailDomain(std::string_view text);

}  // namespace torvane
