// Numbers, sizes and times as the program shows and stores them.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace torvane {

// The current local time as "%Y-%m-%d %H:%M:%S": every time stored in the data files.
std::string NowText();
// text with every occurrence of from replaced by to, scanning left to right; replaced text is not scanned again.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// The same appended to out (which text must not lie in), whose room a caller keeps from one text to the next.
void AppendReplaced(std::string& out, std::string_view text, std::string_view from, std::string_view to);
// A time (seconds since the epoch) as local time in NowText's form.
std::string TimeText(std::time_t time);
// A time as local time with day, month and year in the user locale's order, e.g. "%d-%m-%Y %H:%M:%S".
std::string LocaleTimeText(std::time_t time);

std::string LongToText(long number);

// The number with the user locale's digit grouping, e.g. "1,234,567".
std::string FormatNumberLocale(std::uint64_t number);

// A short size text: "0 K", "0.1 K", "12.3 K", "100 K", "1.5 M", "100 M".
std::string FormatSizeK(std::int64_t bytes);

}  // namespace torvane
