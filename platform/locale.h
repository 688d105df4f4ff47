// What the core asks of the user's locale (the process environment's LC_* / LANG settings; the user's regional
// settings on Windows) and the system code page.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct NumberFormat {
  std::string decimal_separator = ".";
  std::string thousands_separator;  // "" when the locale groups no digits
  int grouping = 0;                 // digits per group; 0 for none
};
NumberFormat UserNumberFormat();

// The separator of list items in texts for the user: ";" where the decimal separator is a comma, else ",".
std::string UserListSeparator();

// The order of day, month and year in the locale's dates: 0 month-day-year, 1 day-month-year, 2 year-month-day.
int UserDateOrder();

// Inserts separator between groups of group digits, counted from the right; digits is a run of decimal digits.
std::string GroupDigits(std::string_view digits, std::string_view separator, int group);

// The amount as the user's locale writes money, e.g. "1.234,56 €"; "" when the locale cannot say.
std::string UserCurrencyText(double amount);

// The code page of narrow text: UTF-8 (65001), so no character is lost; on Windows the one the program's manifest
// asks for (UTF-8 from Windows 10 1903 on).
constexpr unsigned kUtf8CodePage = 65001;
unsigned SystemCodePage();

}  // namespace platform
