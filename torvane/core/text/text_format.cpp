/*
 * Formats times, numbers and sizes as text, and replaces substrings. The time functions share
 * FormatLocal, which converts to local time first, and the size texts go through Printf; both use
 * a small fixed buffer, so a new format must stay short. Date order and digit grouping are asked
 * of the platform at each call.
 */
#include "torvane/core/text/text_format.h"

#include "platform/clock.h"
#include "platform/locale.h"

#include <cstdio>

namespace torvane {
namespace {

std::string FormatLocal(std::time_t time, const char* format) {
  std::tm local{};
  platform::LocalTime(time, &local);
  char text[64];
  // strftime returns 0 when the text does not fit, which gives an empty string; the formats used
  // here need 19 characters.
  size_t n = std::strftime(text, sizeof text, format, &local);
  return std::string(text, n);
}

template <class... Args>
std::string Printf(const char* format, Args... args) {
  char text[64];
  // snprintf returns the length the whole text needs, not what was written, so a format must fit
  // in 63 characters.
  int n = std::snprintf(text, sizeof text, format, args...);
  return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace

std::string NowText() { return TimeText(std::time(nullptr)); }

std::string TimeText(std::time_t time) { return FormatLocal(time, "%Y-%m-%d %H:%M:%S"); }

std::string LocaleTimeText(std::time_t time) {
  switch (platform::UserDateOrder()) {
    case 0:
      return FormatLocal(time, "%m-%d-%Y %H:%M:%S");
    case 1:
      return FormatLocal(time, "%d-%m-%Y %H:%M:%S");
    default:
      return FormatLocal(time, "%Y-%m-%d %H:%M:%S");
  }
}

std::string LongToText(long number) { return std::to_string(number); }

std::string FormatNumberLocale(std::uint64_t number) {
  platform::NumberFormat format = platform::UserNumberFormat();
  return platform::GroupDigits(std::to_string(number), format.thousands_separator, format.grouping);
}

std::string FormatSizeK(std::int64_t bytes) {
  constexpr double kPerK = 1.0 / 1024;
  constexpr double kPerM = 1.0 / 1048576;
  double n = static_cast<double>(bytes);
  // One decimal is shown up to 100 units and none above: 1536 gives "1.5 K", 102400 "100.0 K" and
  // 204800 "200 K". From 1 to 103 bytes the text is "0.1 K", so a small size does not show as
  // zero; negative sizes give "0 K".
  if (bytes > 104857600) return Printf("%.0f M", n * kPerM);
  if (bytes > 1048576) return Printf("%.1f M", n * kPerM);
  if (bytes > 102400) return Printf("%.0f K", n * kPerK);
  if (bytes > 103) return Printf("%.1f K", n * kPerK);
  if (bytes > 0) return "0.1 K";
  return "0 K";
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  AppendReplaced(out, text, from, to);
  return out;
}

void AppendReplaced(std::string& out, std::string_view text, std::string_view from, std::string_view to) {
  // An empty pattern matches everywhere without moving pos on, so the loop below would not end.
  if (from.empty()) {
    out += text;
    return;
  }
  out.reserve(out.size() + text.size());
  for (size_t pos = 0;;) {
    size_t found = text.find(from, pos);
    out.append(text.substr(pos, found == std::string_view::npos ? std::string_view::npos : found - pos));
    if (found == std::string_view::npos) return;
    out.append(to);
    // Goes on after the whole match: "aaa" with "aa" replaced by "b" gives "ba".
    pos = found + from.size();
  }
}

}  // namespace torvane
