// Text inside the library is UTF-8; a message declares the charset its text parts and encoded words are in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velnor {

bool IsUtf8Charset(std::string_view charset);
// Whether bytes below 0x80 are that ASCII text in the charset: not in stateful or non-ASCII-compatible ones
// (ISO-2022-JP, UTF-7, HZ, UTF-16, ...), whose escapes and shifts are such bytes too.
bool IsAsciiCompatible(std::string_view charset);
// The charset the encoded words of a message in the charset are written in: the charset itself when it writes
// every printable ASCII character as that character (ISO-2022-JP does, between its escapes), so that addresses
// and the text around the words stay as they are; otherwise (ISO-2022-KR announces itself before any text, HZ and
// UTF-7 shift on "~" and "+", the national ISO 646 sets put letters on brackets) and for a charset unknown here,
// "utf-8".
std::string HeaderWordsCharset(std::string_view charset);
bool IsValidUtf8(std::string_view text);
// The text with every byte that starts no valid UTF-8 sequence replaced by U+FFFD.
std::string RepairedUtf8(std::string_view text);

// The charset a message is written in when the given one is asked for: "utf-8" for none, for a name that is no
// charset name (one that could not stand in a header unquoted) and for charsets whose line ends are not CR LF
// bytes (UTF-16, UTF-32); otherwise the name as given, "utf-8" for spellings of UTF-8.
std::string MessageCharset(std::string_view requested);

// The bytes, read in the charset, as UTF-8: a byte that is no character of it becomes U+FFFD. None when the platform's
// converter does not know the charset.
std::optional<std::string> Utf8FromCharset(std::string_view bytes, std::string_view charset);

// The text in the charset: converted from UTF-8; text that is not UTF-8 but valid in the charset is taken to be in
// it already, and other invalid bytes become U+FFFD first. None when the charset is unknown or lacks a character
// of the text.
std::optional<std::string> TextInCharset(std::string_view text, std::string_view charset);

}  // namespace velnor
