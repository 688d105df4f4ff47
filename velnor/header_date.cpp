/*
 * Reads a mail date word by word into plain fields, then prints it in local time. Parsing takes
 * the words in a fixed order and gives nothing as soon as a required part is missing or out of
 * range, in which case the current time is printed. A date with a known zone goes through UTC to
 * local time; one without is only normalised by the C library, keeping its clock time.
 */
#include "velnor/header_date.h"

#include "platform/clock.h"
#include "velnor/text_util.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <optional>

namespace velnor {

namespace {

struct DateFields {
  // The year is the full one and the month counts from 1; the offsets of std::tm are applied only
  // in FormatLocalDate.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // A zone word that is not recognised leaves this empty too, so its date is also printed with the
  // clock time as written.
  std::optional<int> zone_minutes;  // east of UTC; none when the date names no zone
};

// Reads the date's words one by one; blanks, commas and comments separate them.
class DateScanner {
 public:
  explicit DateScanner(std::string_view text) : text_(text) {}

  // The word is a view into the scanned text, which must outlive it. At the end it is empty, and
  // Number and MonthNumber refuse an empty word, which is how a date cut short is rejected.
  std::string_view Next() {
    Skip();
    size_t start = pos_;
    while (pos_ < text_.size() && !IsSeparator(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  bool AtEnd() {
    Skip();
    return pos_ >= text_.size();
  }

 private:
  // An opening parenthesis ends a word even without a blank: "+0200(CEST)" gives "+0200".
  static bool IsSeparator(char c) { return IsSpace(c) || c == ',' || c == '('; }
  void Skip() {
    while (pos_ < text_.size()) {
      if (text_[pos_] == '(') {
        // Comments nest, so "(a (b) c)" is skipped as a whole. One that is never closed swallows
        // the rest of the text.
        int depth = 0;
        for (; pos_ < text_.size(); ++pos_) {
          if (text_[pos_] == '(') ++depth;
          else if (text_[pos_] == ')' && --depth == 0) break;
        }
        if (pos_ < text_.size()) ++pos_;
      } else if (IsSpace(text_[pos_]) || text_[pos_] == ',') {
        ++pos_;
      } else {
        break;
      }
    }
  }
  std::string_view text_;
  size_t pos_ = 0;
};

// Only digits pass, no sign or blank. The callers' limit of at most four digits keeps n far from
// overflowing.
std::optional<int> Number(std::string_view digits, size_t min_length, size_t max_length) {
  if (digits.size() < min_length || digits.size() > max_length) return std::nullopt;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::optional<int> MonthNumber(std::string_view word) {
  static constexpr std::array<const char*, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                          "jul", "aug", "sep", "oct", "nov", "dec"};
  // Only the first three letters count, so "Jun" and "June" both give 6, while "Ju" is refused.
  for (size_t i = 0; i < kMonths.size(); ++i)
    if (EqualsNoCase(word.substr(0, 3), kMonths[i]) && word.size() >= 3) return static_cast<int>(i) + 1;
  return std::nullopt;
}

// Minutes east of UTC of a zone word; none for a word that is not a zone.
std::optional<int> ZoneMinutes(std::string_view word) {
  // Hours and minutes are read apart: "-0330" is 3 * 60 + 30 = 210, returned as -210.
  if (word.size() == 5 && (word[0] == '+' || word[0] == '-')) {
    auto h = Number(word.substr(1, 2), 2, 2);
    auto m = Number(word.substr(3, 2), 2, 2);
    if (!h || !m || *m > 59) return std::nullopt;
    int minutes = *h * 60 + *m;
    return word[0] == '-' ? -minutes : minutes;
  }
  struct Named {
    const char* name;
    int hours;
  };
  static constexpr Named kNames[] = {{"UT", 0},  {"UTC", 0}, {"GMT", 0}, {"Z", 0},   {"EST", -5}, {"EDT", -4},
                                     {"CST", -6}, {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}};
  for (const Named& n : kNames)
    if (EqualsNoCase(word, n.name)) return n.hours * 60;
  return std::nullopt;
}

// [day-name ","] day month year hh:mm[:ss] [zone]
std::optional<DateFields> ParseDate(std::string_view value) {
  DateScanner scan(value);
  DateFields d;
  std::string_view word = scan.Next();
  // A first word that does not begin with a digit is dropped unchecked, whatever day it names.
  if (!word.empty() && (word[0] < '0' || word[0] > '9')) word = scan.Next();  // the day's name
  auto day = Number(word, 1, 2);
  auto month = MonthNumber(scan.Next());
  std::string_view year_word = scan.Next();
  auto year = Number(year_word, 2, 4);
  // The day is not held against the month's length here; a 31 February passes and is carried over
  // later.
  if (!day || !month || !year || *day < 1 || *day > 31) return std::nullopt;
  d.day = *day;
  d.month = *month;
  // Two-digit years turn at 50: 49 is 2049 and 50 is 1950. Three digits count from 1900, so 103 is
  // 2003.
  d.year = year_word.size() == 2 ? *year + (*year < 50 ? 2000 : 1900) : year_word.size() == 3 ? *year + 1900 : *year;

  std::string_view time = scan.Next();
  size_t colon = time.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view rest = time.substr(colon + 1);
  // Without a second colon this is npos, and substr(0, npos) below then takes all of the rest as
  // the minutes, while the seconds stay 0.
  size_t colon2 = rest.find(':');
  auto hour = Number(time.substr(0, colon), 1, 2);
  auto minute = Number(rest.substr(0, colon2), 2, 2);
  std::optional<int> second = 0;
  if (colon2 != std::string_view::npos) second = Number(rest.substr(colon2 + 1), 2, 2);
  // Second 60 is let through for leap seconds.
  if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  d.hour = *hour;
  d.minute = *minute;
  d.second = *second;

  if (!scan.AtEnd()) d.zone_minutes = ZoneMinutes(scan.Next());
  return d;
}

std::string Format(const std::tm& t) {
  char out[64];
  std::snprintf(out, sizeof out, "%d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  return out;
}

std::string Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  platform::LocalTime(now, &local);
  return Format(local);
}

}  // namespace

std::string FormatLocalDate(std::string_view value) {
  std::optional<DateFields> d = ParseDate(value);
  if (!d) return Now();
  std::tm t{};
  t.tm_year = d->year - 1900;
  t.tm_mon = d->month - 1;
  t.tm_mday = d->day;
  t.tm_hour = d->hour;
  t.tm_min = d->minute;
  t.tm_sec = d->second;
  if (!d->zone_minutes) {
    // No zone: the clock time as written, normalised (a 31 February becomes a March day).
    t.tm_isdst = -1;
    // mktime rewrites its argument, so it gets a copy and t still holds the fields as written if
    // it fails.
    std::tm normal = t;
    if (std::mktime(&normal) == static_cast<std::time_t>(-1)) return Format(t);
    return Format(normal);
  }
  // The fields are first read as if they were UTC, then the offset is taken off because it counts
  // east: 14:05 at +0200 is 12:05 UTC.
  std::time_t utc = platform::TimeFromUtc(t) - static_cast<std::time_t>(*d->zone_minutes) * 60;
  std::tm local{};
  if (!platform::LocalTime(utc, &local)) return Format(t);
  return Format(local);
}

}  // namespace velnor
