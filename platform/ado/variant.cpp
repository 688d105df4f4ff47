/*
 * Builds tagged values and converts text to decimals and dates. Each factory sets the type tag and
 * the one payload member that goes with it, so a reader must pick the member by the tag. Dates
 * pass through a day count from 1970: DaysFromCivil and CivilFromDays turn the calendar into it
 * and back, and kOleEpoch shifts it to the days since 1899-12-30 that a date value holds.
 * ParseDecimal and ParseOleDate write their output only on success.
 */
#include "platform/ado/variant.h"

#include <charconv>
#include <cmath>

namespace platform::ado {

Variant Variant::Integer(VarType type, std::int64_t value) {
  Variant v;
  v.type = type;
  v.integer = value;
  return v;
}

Variant Variant::Real(VarType type, double value) {
  Variant v;
  v.type = type;
  v.real = value;
  return v;
}

Variant Variant::Currency(std::int64_t ten_thousandths) { return Integer(VarType::Currency, ten_thousandths); }

Variant Variant::Bool(bool value) { return Integer(VarType::Bool, value ? 1 : 0); }

Variant Variant::String(std::string value) {
  Variant v;
  v.type = VarType::String;
  v.text = std::move(value);
  return v;
}

Variant Variant::Bytes(std::vector<std::uint8_t> value) {
  Variant v;
  v.type = VarType::Bytes;
  v.bytes = std::move(value);
  return v;
}

Variant Variant::FromDecimal(const Decimal& value) {
  Variant v;
  v.type = VarType::Decimal;
  v.decimal = value;
  return v;
}

// Gathers all digits into one whole number and counts those after the point: "-12.345" gives
// mantissa 12345, scale 3 and the negative flag.
bool ParseDecimal(std::string_view text, Decimal& out) {
  using U128 = unsigned __int128;
  constexpr U128 kMax = (U128(1) << 96) - 1;
  size_t i = 0;
  Decimal d;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  U128 mantissa = 0;
  int digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    if (point && d.scale == 28) continue;  // digits past the 28th decimal are dropped
    // The mantissa is below 2^96 here, so ten times it plus a digit still fits 128 bits and the
    // next test catches every overflow.
    mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
    if (mantissa > kMax) return false;
    if (point) ++d.scale;
    ++digits;
  }
  // Refuses an empty text, a lone sign and a lone point; "5." and ".5" pass.
  if (digits == 0) return false;
  d.hi32 = static_cast<std::uint32_t>(mantissa >> 64);
  d.lo64 = static_cast<std::uint64_t>(mantissa);
  out = d;
  return true;
}

double DecimalToDouble(const Decimal& value) {
  double mantissa = std::ldexp(static_cast<double>(value.hi32), 64) + static_cast<double>(value.lo64);
  double result = mantissa / std::pow(10.0, value.scale);
  return value.negative ? -result : result;
}

namespace {

// Days from 1970-01-01 to a civil date, and back (proleptic Gregorian calendar).
long DaysFromCivil(long y, unsigned m, unsigned d) {
  // Years run from March here, so January and February belong to the year before and the leap day
  // falls at the very end.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilFromDays(long z, int& year, int& month, int& day) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and (153 * mp + 2) / 5 is the number of days before month mp: 0,
  // 31, 61 and so on. Day 306 of such a year gives mp 10, which is January 1 of the next calendar
  // year.
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

const long kOleEpoch = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

bool OleDateToParts(double date, DateParts& parts) {
  if (!std::isfinite(date) || date < -657434.0 || date >= 2958466.0) return false;  // years 100 to 9999
  // The whole part counts days; the fraction is the time of day on either side of the epoch.
  double whole = std::trunc(date);
  // The fraction counts forward from midnight even in negative dates: -1.25 is 1899-12-29 at
  // 06:00. Rounding can reach a full 86400 seconds, which then becomes midnight of the following
  // day.
  long seconds = std::lround(std::fabs(date - whole) * 86400.0);
  long days = static_cast<long>(whole);
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  long absolute = kOleEpoch + days;
  CivilFromDays(absolute, parts.year, parts.month, parts.day);
  parts.hour = static_cast<int>(seconds / 3600);
  parts.minute = static_cast<int>(seconds / 60 % 60);
  parts.second = static_cast<int>(seconds % 60);
  // The remainder is negative before 1970, hence the added 7. For 1899-12-30, day -25569, it is
  // -5, and -5 + 7 + 4 gives 6, a Saturday.
  parts.weekday = static_cast<int>(((absolute % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  parts.year_day = kBefore[parts.month - 1] + parts.day - 1 + (parts.month > 2 && IsLeap(parts.year) ? 1 : 0);
  return true;
}

double OleDateFromParts(int year, int month, int day, int hour, int minute, int second) {
  long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kOleEpoch;
  double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  // Before the epoch the time is subtracted, to grow the fraction away from zero as OleDateToParts
  // reads it: day -1 at 06:00 becomes -1.25.
  return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

namespace {

bool ReadNumber(std::string_view text, size_t at, size_t width, int& out) {
  if (at + width > text.size()) return false;
  for (size_t i = at; i < at + width; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  std::from_chars(text.data() + at, text.data() + at + width, out);
  return true;
}

bool ReadTime(std::string_view text, size_t at, int& h, int& m, int& s) {
  if (!ReadNumber(text, at, 2, h) || at + 2 >= text.size() || text[at + 2] != ':' ||
      !ReadNumber(text, at + 3, 2, m) || at + 5 >= text.size() || text[at + 5] != ':' ||
      !ReadNumber(text, at + 6, 2, s))
    return false;
  // Fractions of a second are cut; date values keep whole seconds.
  size_t end = at + 8;
  if (end < text.size() && text[end] == '.') {
    ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  }
  // Text left over after the seconds or their fraction makes the whole time invalid.
  return end == text.size() && h < 24 && m < 60 && s < 60;
}

}  // namespace

bool ParseOleDate(std::string_view text, double& out) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // A colon in third place marks a time alone, stored as a fraction of day 0: "06:00:00" gives
  // 0.25. The length test must come first to keep the index in range.
  if (text.size() >= 8 && text[2] == ':') {
    if (!ReadTime(text, 0, h, mi, s)) return false;
    out = (h * 3600.0 + mi * 60.0 + s) / 86400.0;
    return true;
  }
  if (!ReadNumber(text, 0, 4, y) || text.size() < 10 || text[4] != '-' || !ReadNumber(text, 5, 2, mo) ||
      text[7] != '-' || !ReadNumber(text, 8, 2, d))
    return false;
  // February has 29 here; the leap year test below turns the 29th away in other years.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 100 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || (mo == 2 && d == 29 && !IsLeap(y))) return false;
  if (text.size() > 10) {
    if (text[10] != ' ' && text[10] != 'T') return false;
    if (!ReadTime(text, 11, h, mi, s)) return false;
  }
  out = OleDateFromParts(y, mo, d, h, mi, s);
  return true;
}

}  // namespace platform::ado
