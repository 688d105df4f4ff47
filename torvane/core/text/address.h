// E-mail address texts as the data files and the windows hold them: bare addresses, display names, domains, and
// lists of trimmed pieces.
#pragma once

#include <cstddef>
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
// The same address as a part of the text, without a copy.
std::string_view BareAddress(std::string_view text);

// The first mailbox of an address list ("Ann <a@x>, b@y; c@z" gives "Ann <a@x>"): the text up to the first "," or
// ";" outside double quotes and angle brackets.
std::string_view FirstMailbox(std::string_view text);

// Whether the text names one mailbox: its first mailbox is the whole text (but for blanks and separators at its end),
// and the bare address of that has exactly one "@", at most kMaxAddressBytes bytes and no blank, control character,
// ",", ";", "<", ">" or double quote. "a@x;b@y", "c@x, d@y" and "Ann <a@x>, b@y" are lists, not mailboxes.
bool IsSingleMailbox(std::string_view text);
// The longest bare address SMTP carries: a path holds 256 bytes with its angle brackets.
inline constexpr size_t kMaxAddressBytes = 254;
// Whether the text is an address of letters, digits and ". _ - +" alone with one "@", neither first nor last, of at
// most kMaxAddressBytes bytes: its own bare address, one mailbox, and its own key (a quick test for most of a list).
bool IsPlainAddress(std::string_view text);

// The bare address a message's From text is filed under: that of its first mailbox, comments ("(Name)") left out, as
// older mail programs write them. "" when that is not one mailbox.
std::string SenderAddress(std::string_view from);

// A bare address as the key of an ini entry, and back. A key cannot hold "=", which valid addresses may ("a=b@x",
// as forwarders and bounce addresses write them): each "=" is stored as a double quote, which no bare address holds.
// Addresses without "=" are their own keys, so files written before read the same.
std::string AddressKey(std::string_view bare_address);
// The same without a copy for an address holding no "=" (the address itself), else the key made in room.
std::string_view AddressKey(std::string_view bare_address, std::string& room);
std::string AddressOfKey(std::string_view key);

// The display name of a header-style text, else the local part of its address; "" for an empty quoted name.
std::string AddressDisplayName(std::string_view text);

// "name" <address> with the address normalised; the normalised address alone when the name is empty.
std::string FormatNamedAddress(std::string_view name, std::string_view address);
// The same into out, whose room a caller keeps (name and address must not lie in it).
void AssignNamedAddress(std::string& out, std::string_view name, std::string_view address);

// The domain of an address, or the text itself when it holds no "@"; "" unless the result holds a ".".
std::string EmailDomain(std::string_view text);

}  // namespace torvane
