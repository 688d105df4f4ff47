// Scanning of markup and style-sheet text: word starts, character sets, declaration values, tag attributes, and
// numbers read with saturation (a number in markup never overflows, however many digits it has).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace html_scan {

// a * b / c rounded half away from zero; -1 when c is 0 (as the system's MulDiv); saturated to int.
int MulDiv(int a, int b, int c);
// The leading decimal digits as a number, saturated at 2^31 - 1; 0 when there are none.
int LeadingDecimal(std::u16string_view text);
// The text read as an unsigned number with its base from its prefix ("0x" hexadecimal, "0" octal, else decimal),
// up to the first character that is not a digit of that base; saturated at 2^32 - 1.
std::uint32_t UnsignedWithPrefix(std::u16string_view text);
int Clamp(int value, int low, int high);

bool IsAsciiLetterOrDigit(char16_t c);
char16_t AsciiLower(char16_t c);
char16_t AsciiUpper(char16_t c);
void AsciiLowerInPlace(std::u16string& text);
std::u16string AsciiLowerCopy(std::u16string_view text);
bool IsHexDigit(char16_t c);
int HexValue(char16_t c);

// Each advances pos through text.
bool SkipToWordStart(std::u16string_view text, size_t& pos);
char16_t FindOneOf(std::u16string_view text, size_t& pos, std::u16string_view set);
char16_t SkipChars(std::u16string_view text, size_t& pos, std::u16string_view set);
bool SkipToColon(std::u16string_view text, size_t& pos);
std::u16string_view GetDeclarationValue(std::u16string_view text, size_t& pos, std::u16string_view terminators);

// One attribute of a tag's parameters; false when none is left.
bool ReadAttribute(std::u16string_view params, size_t& pos, std::u16string_view& name, std::u16string_view& value);

std::u16string_view TrimLeft(std::u16string_view text);
std::u16string_view TrimRight(std::u16string_view text);
bool IsSpace(char16_t c);

std::u16string FromAscii(std::string_view text);

// A border style keyword as its code (none 0, solid 1, dashed 2, dotted 3, double 6); current for any other.
int BorderStyleCode(std::u16string_view value, int current);

}  // namespace html_scan
