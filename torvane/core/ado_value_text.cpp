/*
 * Turns database values into display text and into plain numbers. AdoValueToText and
 * AdoValueToNumber both switch on the variant's type tag, which decides which of its fields holds
 * the value. Floating and decimal values go on to GcvtText, which lays out the digits by hand, and
 * currency goes to CurrencyText, which follows the user's locale. Nothing is kept between calls.
 */
#include "torvane/core/ado_value_text.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <locale.h>
#include <monetary.h>

namespace torvane {

using platform::ado::Variant;
using platform::ado::VarType;

// Numbers not listed fall into kind 3, so there is no separate answer for an unknown type.
int AdoColumnKind(int ado_type) {
  switch (ado_type) {
    case 8: case 128: case 129: case 130: case 200: case 201: case 202: case 203: case 204: case 205:
      return 0;
    case 2: case 3: case 11: case 16: case 17: case 18: case 19: case 20: case 21:
      return 1;
    case 4: case 5: case 6: case 14: case 131:
      return 2;
    default:
      return 3;
  }
}

std::string IntToStr(int value) { return std::to_string(value); }
std::string LongToStr(long value) { return std::to_string(value); }
// Twenty digits exceed a double's precision, so the stored value shows: 0.1 gives
// "0.10000000000000000555".
std::string DblToStr(double value) { return GcvtText(value, 20); }
std::string FloatToStr(float value) { return GcvtText(value, 10); }

// Fixed results keep their point even without decimals: 5 gives "5." and 0 gives "0.".
std::string GcvtText(double value, int digits) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (digits < 1) digits = 1;
  // At 40 digits the longest text, with sign, point and a three-digit exponent, is 47 characters
  // and fits the buffer.
  if (digits > 40) digits = 40;
  // The correctly rounded digits and exponent, then laid out by hand.
  char buffer[64];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1).ptr;
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  std::string result;
  if (text.front() == '-') {
    result = "-";
    text.remove_prefix(1);
  }
  size_t e = text.find('e');
  std::string_view exponent_text = text.substr(e + 1);
  // from_chars does not accept a leading plus sign.
  if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  std::string significant(1, text.front());
  // With one digit there is no point ("5e+00", e at 1), so nothing follows to append.
  if (e > 2) significant.append(text.substr(2, e - 2));
  size_t last = significant.find_last_not_of('0');
  // Trailing zeros go, but zero itself keeps one digit.
  significant.erase(last == std::string::npos ? 1 : last + 1);
  // 0.0001234 has exponent -4 and stays fixed; 0.00001234 becomes "1.234e-05".
  if (exponent < -4 || exponent >= digits) {
    result += significant.front();
    result += '.';
    result.append(significant, 1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return result + tail;
  }
  if (exponent < 0) {
    result += "0.";
    // 0.00123 has exponent -3: two zeros, then "123".
    result.append(static_cast<size_t>(-exponent - 1), '0');
    return result + significant;
  }
  size_t whole = static_cast<size_t>(exponent) + 1;
  if (significant.size() <= whole) {
    result += significant;
    // 1500 is held as "15" with exponent 3, so whole is 4 and two zeros are added: "1500.".
    result.append(whole - significant.size(), '0');
    return result + '.';
  }
  result.append(significant, 0, whole);
  result += '.';
  result.append(significant, whole);
  return result;
}

// The amount counts ten-thousandths: 123400 is 12.34. The plain "%f" text is the fallback when the
// locale or the formatting fails.
std::string CurrencyText(std::int64_t ten_thousandths) {
  char plain[64];
  std::snprintf(plain, sizeof plain, "%f", static_cast<double>(ten_thousandths) / 10000.0);
  // The user's locale as the environment names it, read afresh so a changed setting applies.
  locale_t user = newlocale(LC_MONETARY_MASK | LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (!user) return plain;
  char formatted[64];
  // strtod reads the decimal point by the same process locale "%f" wrote it in; newlocale does not
  // change that one.
  ssize_t length = strfmon_l(formatted, sizeof formatted, user, "%n", std::strtod(plain, nullptr));
  freelocale(user);
  if (length <= 0) return plain;
  return std::string(formatted, static_cast<size_t>(length > 63 ? 63 : length));
}

// False means an unsupported type or a date that cannot be split, with `text` left empty. Empty
// and Null return true with an empty text.
bool AdoValueToText(const Variant& value, std::string_view date_format, std::string& text) {
  text.clear();
  switch (value.type) {
    case VarType::Empty:
    case VarType::Null: return true;
    case VarType::I1:
    case VarType::I2:
    case VarType::I4:
    case VarType::I8:
    case VarType::Int:
    case VarType::UI1:
    case VarType::UI2:
    case VarType::UI4:
    case VarType::UInt: text = std::to_string(value.integer); return true;
    // The field is signed, so the cast restores large values: -1 prints as 18446744073709551615.
    case VarType::UI8: text = std::to_string(static_cast<std::uint64_t>(value.integer)); return true;
    case VarType::R4: text = FloatToStr(static_cast<float>(value.real)); return true;
    case VarType::R8: text = DblToStr(value.real); return true;
    case VarType::Currency: text = CurrencyText(value.integer); return true;
    case VarType::Decimal: text = DblToStr(platform::ado::DecimalToDouble(value.decimal)); return true;
    case VarType::String: text = value.text; return true;
    case VarType::Bool: text.assign(1, value.integer ? 'T' : 'F'); return true;
    case VarType::Date: {
      platform::ado::DateParts parts;
      if (!platform::ado::OleDateToParts(value.real, parts)) return false;
      std::tm tm{};
      // tm counts years from 1900 and months from 0: March 2024 is 124 and 2.
      tm.tm_year = parts.year - 1900;
      tm.tm_mon = parts.month - 1;
      tm.tm_mday = parts.day;
      tm.tm_hour = parts.hour;
      tm.tm_min = parts.minute;
      tm.tm_sec = parts.second;
      tm.tm_wday = parts.weekday;
      tm.tm_yday = parts.year_day;
      std::string format = date_format.empty() ? "%Y-%m-%d %H:%M:%S" : std::string(date_format);
      char buffer[256];
      size_t length = std::strftime(buffer, sizeof buffer, format.c_str(), &tm);
      text.assign(buffer, length);
      return true;
    }
    default: return false;
  }
}

// Types without a case here, among them strings, booleans and dates, give 0, the same as a real
// zero.
double AdoValueToNumber(const Variant& value) {
  switch (value.type) {
    case VarType::I1:
    case VarType::I2:
    case VarType::I4:
    case VarType::I8:
    case VarType::Int:
    case VarType::UI1:
    case VarType::UI2:
    case VarType::UI4:
    case VarType::UInt: return static_cast<double>(value.integer);
    case VarType::UI8: return static_cast<double>(static_cast<std::uint64_t>(value.integer));
    case VarType::R4:
    case VarType::R8: return value.real;
    case VarType::Currency: return static_cast<double>(value.integer) / 10000.0;
    case VarType::Decimal: return platform::ado::DecimalToDouble(value.decimal);
    default: return 0;
  }
}

}  // namespace torvane
