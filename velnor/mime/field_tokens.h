// The pieces a header value is cut into before it is encoded: structured values (addresses, parameters) into
// atoms, specials, quoted strings, comments and angle addresses; free text into runs of white space and runs of
// everything else.
#pragma once

#include <string_view>
#include <vector>

namespace velnor {

enum class FieldTokenKind { kAtom, kSpace, kSpecial, kQuoted, kComment, kAngle };

struct FieldToken {
  FieldTokenKind kind;
  std::string_view text;  // as in the value: quotes, parentheses and angle brackets included
};

// A quoted string, a comment or an angle address runs to its closing character (a backslash escapes the next
// character in the first two) or to the end of the value; comments do not nest. Bytes 0x80 and above never end
// an atom, nor do the bytes of text that an ISO-2022 escape or shift out moves away from ASCII, up to the escape
// back or the shift in. White space is blanks, tabs, CR and LF; other control characters belong to words.
// The tokens replace what the vector held; its room is kept, so one vector serves value after value.
void ScanStructuredValue(std::string_view value, std::vector<FieldToken>& tokens);
void ScanFreeText(std::string_view value, std::vector<FieldToken>& tokens);

// Which tokens of a structured value belong to an address: angle addresses, and atoms, quoted strings and dots
// that are chained to an "@".
// One flag per token, replacing what parts held.
void AddressParts(const std::vector<FieldToken>& tokens, std::vector<bool>& parts);
// Whether every address of an address list is ASCII: others can only go as raw UTF-8 (RFC 6532).
bool HasAsciiAddresses(std::string_view value);

// The text of a quoted string or comment without its delimiters and with its quoted pairs undone; an atom as it is.
std::string_view TokenContent(const FieldToken& token);
std::string UnescapedContent(const FieldToken& token);

}  // namespace velnor
