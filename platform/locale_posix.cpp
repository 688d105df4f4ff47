#include "platform/locale.h"

#include <climits>
#include <langinfo.h>
#include <locale.h>
#include <monetary.h>

namespace platform {
namespace {

// The user's locale as the environment names it; the C locale when that one is not installed. The environment does
// not change while the program runs, so it is opened once.
locale_t UserLocale() {
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    return l ? l : newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  }();
  return locale;
}

std::string LangInfo(nl_item item, const char* fallback) {
  locale_t locale = UserLocale();
  const char* value = locale ? nl_langinfo_l(item, locale) : nullptr;
  return value ? std::string(value) : std::string(fallback);
}

}  // namespace

NumberFormat UserNumberFormat() {
  NumberFormat format;
  std::string radix = LangInfo(RADIXCHAR, "");
  if (!radix.empty()) format.decimal_separator = std::move(radix);
  format.thousands_separator = LangInfo(THOUSEP, "");
  std::string grouping = LangInfo(GROUPING, "");
  // The first group size; CHAR_MAX or 0 means no grouping.
  int first = grouping.empty() ? 0 : static_cast<unsigned char>(grouping[0]);
  format.grouping = format.thousands_separator.empty() || first == CHAR_MAX ? 0 : first;
  return format;
}

int UserDateOrder() {
  std::string format = LangInfo(D_FMT, "%m/%d/%y");
  size_t day = std::string::npos, month = std::string::npos, year = std::string::npos;
  for (size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    char c = format[++i];
    if (c == 'E' || c == 'O' || c == '-' || c == '_' || c == '0' || c == '^' || c == '#') {
      if (i + 1 >= format.size()) break;
      c = format[++i];
    }
    if ((c == 'd' || c == 'e') && day == std::string::npos) day = i;
    if ((c == 'm' || c == 'b' || c == 'B') && month == std::string::npos) month = i;
    if ((c == 'y' || c == 'Y' || c == 'C') && year == std::string::npos) year = i;
    if (c == 'D') return 0;
    if (c == 'F') return 2;
  }
  if (year < month && year < day) return 2;
  if (day < month) return 1;
  return 0;
}

std::string UserCurrencyText(double amount) {
  // Read afresh, so a changed setting applies.
  locale_t user = newlocale(LC_MONETARY_MASK | LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (!user) return {};
  char formatted[64];
  ssize_t length = strfmon_l(formatted, sizeof formatted, user, "%n", amount);
  freelocale(user);
  if (length <= 0) return {};
  return std::string(formatted, static_cast<size_t>(length > 63 ? 63 : length));
}

unsigned SystemCodePage() { return kUtf8CodePage; }

}  // namespace platform
