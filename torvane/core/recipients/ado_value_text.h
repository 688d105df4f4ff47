// How a database value reads as text, and the column kind the recipient lists keep for each ADO column type.
#pragma once

#include "platform/ado/variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace torvane {

// Column kinds: 0 text, 1 integer, 2 real number, 3 other.
int AdoColumnKind(int ado_type);

std::string IntToStr(int value);
std::string LongToStr(long value);
std::string DblToStr(double value);   // 20 significant digits, "100." for 100
std::string FloatToStr(float value);  // 10 significant digits

// gcvt-style text: the value with that many significant digits, fixed unless the exponent is below -4 or at least
// the digit count, trailing zeros removed, an integral value keeps its decimal point.
std::string GcvtText(double value, int digits);

// A currency amount (in ten-thousandths) as "%f", then in the user's currency format when that works; at most 63
// characters.
std::string CurrencyText(std::int64_t ten_thousandths);

// The value as text. Dates use date_format (strftime-style), "%Y-%m-%d %H:%M:%S" when it is empty. Types without a
// text form (binary data, errors) give "" and false.
bool AdoValueToText(const platform::ado::Variant& value, std::string_view date_format, std::string& text);

// The value as a number: integers, reals, currency, decimal; 0 for any other type.
double AdoValueToNumber(const platform::ado::Variant& value);

}  // namespace torvane
