#include "platform/locale.h"

#include "platform/wide_win32.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// A value of the user's regional settings; "" when there is none.
std::string LocaleText(LCTYPE item) {
  wchar_t value[128];
  const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, value, 128);
  if (length <= 1) return {};
  return Utf8FromWide(std::wstring_view(value, static_cast<size_t>(length - 1)));
}

}  // namespace

NumberFormat UserNumberFormat() {
  NumberFormat format;
  std::string decimal = LocaleText(LOCALE_SDECIMAL);
  if (!decimal.empty()) format.decimal_separator = std::move(decimal);
  format.thousands_separator = LocaleText(LOCALE_STHOUSAND);
  // "3;0" groups by three; the first size is the one the core uses.
  const std::string grouping = LocaleText(LOCALE_SGROUPING);
  const int first = grouping.empty() ? 0 : std::atoi(grouping.c_str());
  format.grouping = format.thousands_separator.empty() ? 0 : first;
  return format;
}

// LOCALE_IDATE: 0 month-day-year, 1 day-month-year, 2 year-month-day, as UserDateOrder counts.
int UserDateOrder() {
  const std::string order = LocaleText(LOCALE_IDATE);
  return order == "1" ? 1 : order == "2" ? 2 : 0;
}

std::string UserCurrencyText(double amount) {
  char plain[64];
  std::snprintf(plain, sizeof plain, "%.4f", amount);
  std::wstring number(plain, plain + std::char_traits<char>::length(plain));
  wchar_t formatted[96];
  const int length = ::GetCurrencyFormatEx(LOCALE_NAME_USER_DEFAULT, 0, number.c_str(), nullptr, formatted, 96);
  if (length <= 1) return {};
  return Utf8FromWide(std::wstring_view(formatted, static_cast<size_t>(length - 1)));
}

unsigned SystemCodePage() { return ::GetACP(); }

}  // namespace platform
