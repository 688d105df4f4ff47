/*
 * Turns one ADO value into text or a number according to its variant type, and sorts column types
 * into four kinds. Floating-point and decimal values go through FormatGcvt, which gets the digits
 * and the decimal exponent from SignificantDigits and then chooses plain or exponent form.
 * Currency is formatted by the platform for the user, and dates are written by hand or, when a
 * format is given, by strftime. No state is kept between calls.
 */
#include "torvane/core/recipients/ado_value_text.h"

#include "platform/locale.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace torvane {

using platform::ado::Variant;
using platform::ado::VarType;

// Expects a type number such as the one in AdoFieldInfo; a number not listed falls into kind 3.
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
// Twenty digits are more than a double holds exactly, so 0.1 becomes "0.10000000000000000555".
std::string DblToStr(double value) { return GcvtText(value, 20); }
// With ten digits the float 0.1 becomes "0.1000000015".
std::string FloatToStr(float value) { return GcvtText(value, 10); }

namespace {

// The significant digits of value (no sign, no trailing zeros) rounded to `digits` of them, and the decimal exponent
// of the first. Returns the count of digits written to out (at most 40).
int SignificantDigits(double value, int digits, char* out, int& exponent) {
  // A value whose exact decimal expansion has no more digits than asked for is written straight from its binary
  // form: mantissa times a power of two is a whole number times a power of five over a power of ten.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>(bits >> 52 & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  // A biased exponent of 0 marks zero and the subnormal numbers, which have a fixed exponent and
  // no implied leading bit; the next line adds that bit for the others.
  int binary_exponent = biased == 0 ? -1074 : biased - 1075;  // value = mantissa * 2^binary_exponent
  if (biased != 0) mantissa |= std::uint64_t{1} << 52;
  if (mantissa != 0) {
    // Shifting out the zero bits makes the mantissa odd and its exponent as high as possible, so
    // more values fit the range below. 0.75 becomes 3 * 2^-2.
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    binary_exponent += zeros;
  }
  using U128 = unsigned __int128;
  // The limits keep the product within 128 bits: the mantissa has at most 53 bits, a shift adds up
  // to 60, and 5^27 needs 63.
  if (mantissa != 0 && binary_exponent >= -27 && binary_exponent <= 60) {
    U128 whole = mantissa;
    int scale = 0;  // whole / 10^scale is the value
    if (binary_exponent >= 0) {
      whole <<= binary_exponent;
    } else {
      // Dividing by 2 equals multiplying by 5 and dividing by 10. For 0.75 this gives 3 * 5 * 5 =
      // 75 with scale 2.
      for (int i = binary_exponent; i < 0; ++i) whole *= 5;
      scale = -binary_exponent;
    }
    char reversed[48];
    int count = 0;
    // Only the digits above the 64-bit range need the slow 128-bit division.
    while (whole > UINT64_MAX) {
      reversed[count++] = static_cast<char>('0' + static_cast<int>(whole % 10));
      whole /= 10;
    }
    auto small = static_cast<std::uint64_t>(whole);
    do {
      reversed[count++] = static_cast<char>('0' + small % 10);
      small /= 10;
    } while (small != 0);
    int first = 0;
    while (first < count - 1 && reversed[first] == '0') ++first;  // trailing zeros of the number
    // 1200 is held reversed as "0021": two zeros are skipped, "12" is written and the exponent is
    // 3. For 75 with scale 2 the exponent is 2 - 1 - 2 = -1, that is 7.5e-1.
    if (count - first <= digits) {
      for (int i = count - 1; i >= first; --i) *out++ = reversed[i];
      exponent = count - 1 - scale;
      return count - first;
    }
  }
  // Otherwise the correctly rounded digits from the library.
  char buffer[64];
  // The precision counts digits after the point, and one stands before it, hence digits - 1.
  auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, digits - 1)
                 .ptr;
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  size_t e = text.find('e');
  // from_chars does not accept a leading "+", so it is skipped, while a "-" has to stay.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  int count = 0;
  out[count++] = text.front();
  // Starts at 2 to pass over the first digit and the point; with a single digit there is no point
  // and the loop does not run.
  for (size_t i = 2; i < e; ++i) out[count++] = text[i];
  while (count > 1 && out[count - 1] == '0') --count;
  return count;
}

// GcvtText into a buffer of at least 64 bytes; returns the length.
size_t FormatGcvt(double value, int digits, char* out) {
  // Infinity and nan have to leave here, because SignificantDigits relies on a finite value.
  if (std::isnan(value)) return static_cast<size_t>(std::snprintf(out, 64, "nan"));
  if (std::isinf(value)) return static_cast<size_t>(std::snprintf(out, 64, "%s", value < 0 ? "-inf" : "inf"));
  // The upper limit keeps the digits within significant and the whole text within the caller's
  // buffer.
  digits = std::clamp(digits, 1, 40);
  char* p = out;
  if (std::signbit(value)) *p++ = '-';
  // The preset "0" serves a zero value, which skips SignificantDigits and comes out as "0.", or
  // "-0." when the sign bit is set.
  char significant[48] = {'0'};
  int exponent = 0;
  const int count = value == 0 ? 1 : SignificantDigits(value, digits, significant, exponent);
  // With 3 digits 1500000 has exponent 6 and becomes "1.5e+06"; a lone digit keeps its point, as
  // in "1.e+06".
  if (exponent < -4 || exponent >= digits) {
    *p++ = significant[0];
    *p++ = '.';
    p = std::copy(significant + 1, significant + count, p);
    p += std::snprintf(p, 16, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  } else if (exponent < 0) {
    *p++ = '0';
    *p++ = '.';
    // 0.0625 has the digits "625" and exponent -2, so one zero goes between the point and the
    // digits.
    p = std::fill_n(p, -exponent - 1, '0');
    p = std::copy(significant, significant + count, p);
  } else {
    const int whole = exponent + 1;
    // Whole numbers are filled up with zeros and end in the point: "12" with exponent 3 gives
    // "1200.". With "125" and exponent 1 the other branch gives "12.5".
    if (count <= whole) {
      p = std::copy(significant, significant + count, p);
      p = std::fill_n(p, whole - count, '0');
      *p++ = '.';
    } else {
      p = std::copy(significant, significant + whole, p);
      *p++ = '.';
      p = std::copy(significant + whole, significant + count, p);
    }
  }
  return static_cast<size_t>(p - out);
}

// Two digits of a date part.
char* TwoDigits(int n, char* p) {
  *p++ = static_cast<char>('0' + n / 10);
  *p++ = static_cast<char>('0' + n % 10);
  return p;
}

}  // namespace

std::string GcvtText(double value, int digits) {
  char buffer[96];
  return std::string(buffer, FormatGcvt(value, digits, buffer));
}

// The amount is a whole number of ten-thousandths: 12345 is 1.2345. When the platform gives no
// text, the plain form "1.234500" is returned.
std::string CurrencyText(std::int64_t ten_thousandths) {
  char plain[64];
  std::snprintf(plain, sizeof plain, "%f", static_cast<double>(ten_thousandths) / 10000.0);
  std::string formatted = platform::UserCurrencyText(std::strtod(plain, nullptr));
  return formatted.empty() ? std::string(plain) : formatted;
}

// The result tells whether the value could be converted, not whether there was one: empty and null
// give true with empty text.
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
    case VarType::UInt: {
      char buffer[24];
      text.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, value.integer).ptr);
      return true;
    }
    case VarType::UI8: {
      char buffer[24];
      // The field is signed, so the cast restores the upper half of the range: a stored -1 prints
      // as 18446744073709551615.
      text.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(value.integer)).ptr);
      return true;
    }
    case VarType::R4:
    case VarType::R8: {
      char buffer[96];
      const bool single = value.type == VarType::R4;
      // The value of a single is narrowed to float before it is formatted, so digits beyond that
      // type's precision do not show.
      text.assign(buffer, FormatGcvt(single ? static_cast<float>(value.real) : value.real, single ? 10 : 20, buffer));
      return true;
    }
    case VarType::Currency: text = CurrencyText(value.integer); return true;
    case VarType::Decimal: {
      char buffer[96];
      text.assign(buffer, FormatGcvt(platform::ado::DecimalToDouble(value.decimal), 20, buffer));
      return true;
    }
    case VarType::String: text = value.text; return true;
    case VarType::Bool: text.assign(1, value.integer ? 'T' : 'F'); return true;
    case VarType::Date: {
      platform::ado::DateParts parts;
      if (!platform::ado::OleDateToParts(value.real, parts)) return false;
      if (date_format.empty()) {  // "%Y-%m-%d %H:%M:%S" without strftime's cost: the common case
        char buffer[32];
        char* p = std::to_chars(buffer, buffer + 8, parts.year).ptr;
        *p++ = '-';
        // TwoDigits is right only for 0 to 99; the year goes through to_chars instead and is not
        // padded.
        p = TwoDigits(parts.month, p);
        *p++ = '-';
        p = TwoDigits(parts.day, p);
        *p++ = ' ';
        p = TwoDigits(parts.hour, p);
        *p++ = ':';
        p = TwoDigits(parts.minute, p);
        *p++ = ':';
        p = TwoDigits(parts.second, p);
        text.assign(buffer, p);
        return true;
      }
      std::tm tm{};
      // struct tm counts years from 1900 and months from 0.
      tm.tm_year = parts.year - 1900;
      tm.tm_mon = parts.month - 1;
      tm.tm_mday = parts.day;
      tm.tm_hour = parts.hour;
      tm.tm_min = parts.minute;
      tm.tm_sec = parts.second;
      tm.tm_wday = parts.weekday;
      tm.tm_yday = parts.year_day;
      const std::string format(date_format);
      char buffer[256];
      // strftime returns 0 when the result does not fit the buffer; the text is then empty and the
      // call still gives true.
      size_t length = std::strftime(buffer, sizeof buffer, format.c_str(), &tm);
      text.assign(buffer, length);
      return true;
    }
    default: return false;
  }
}

// There is no sign of failure: types without a case here, among them text, dates, booleans and
// null, give 0.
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
