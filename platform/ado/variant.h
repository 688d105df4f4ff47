// A VARIANT-like value: what a field of the current row holds, tagged by the VARIANT type numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ado {

enum class VarType : std::uint16_t {
  Empty = 0,
  Null = 1,
  I2 = 2,
  I4 = 3,
  R4 = 4,
  R8 = 5,
  Currency = 6,
  Date = 7,
  String = 8,
  Error = 10,
  Bool = 11,
  Decimal = 14,
  I1 = 16,
  UI1 = 17,
  UI2 = 18,
  UI4 = 19,
  I8 = 20,
  UI8 = 21,
  Int = 22,
  UInt = 23,
  Bytes = 0x2011,  // array of unsigned bytes
};

// The DECIMAL layout: a 96-bit unsigned mantissa, a sign and a power-of-ten scale.
struct Decimal {
  std::uint8_t scale = 0;
  bool negative = false;
  std::uint32_t hi32 = 0;
  std::uint64_t lo64 = 0;
};

struct Variant {
  VarType type = VarType::Empty;
  std::int64_t integer = 0;  // integer types, Bool (0 or 1), Currency (value times 10000); UI8 as its bit pattern
  double real = 0;           // R4, R8 and Date (days since 1899-12-30, time as the fraction)
  Decimal decimal;
  std::string text;                 // String, UTF-8
  std::vector<std::uint8_t> bytes;  // Bytes

  static Variant Null() {
    Variant v;
    v.type = VarType::Null;
    return v;
  }
  static Variant Integer(VarType type, std::int64_t value);
  static Variant Real(VarType type, double value);  // R4, R8 or Date
  static Variant Currency(std::int64_t ten_thousandths);
  static Variant Bool(bool value);
  static Variant String(std::string value);
  static Variant Bytes(std::vector<std::uint8_t> value);
  static Variant FromDecimal(const Decimal& value);

  bool IsNull() const { return type == VarType::Null || type == VarType::Empty; }
};

// A decimal number in text ("-12.345", "1e3" not accepted) to a DECIMAL; false when it is not one or does not fit.
bool ParseDecimal(std::string_view text, Decimal& out);
// The whole 96-bit mantissa, signed and scaled, as a double.
double DecimalToDouble(const Decimal& value);

// Calendar parts of a date value, and back.
struct DateParts {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
  int weekday = 6;   // 0 Sunday
  int year_day = 363;  // 0-based
};
bool OleDateToParts(double date, DateParts& parts);  // false for values outside years 100..9999 or not finite
double OleDateFromParts(int year, int month, int day, int hour, int minute, int second);
// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" (also with "T") or "HH:MM:SS" to a date value; false when it is none of them.
bool ParseOleDate(std::string_view text, double& out);

}  // namespace platform::ado
