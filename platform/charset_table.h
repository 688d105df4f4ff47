// The MIME charsets with their Windows code pages: the program's list, which its windows offer and map to code pages,
// and after it the names the library converts beyond that list.
#pragma once

#include "platform/text.h"

#include <array>
#include <span>
#include <string_view>

namespace platform {

struct CharsetRow {
  std::string_view name;       // MIME charset name
  std::string_view code_page;  // Windows code page, decimal
  std::string_view display_name;
};

inline constexpr std::array<CharsetRow, 59> kCharsetRows = {{
    // The program's list. Its searches take the first matching row: several code pages and two names appear twice.
    {"gb2312", "936", "Chinese Simplified (GB2312)"},
    {"gbk", "936", "Chinese GBK"},
    {"windows-1252", "1252", "Western"},
    {"big5", "950", "Chinese Traditional (Big5)"},
    {"hz-gb-2312", "52936", "Chinese Simplified (HZ)"},
    {"us-ascii", "1252", "IA5 (IRV)"},
    {"windows-1250", "1250", "Central European Alphabet (Windows)"},
    {"windows-1251", "1251", "Cyrillic Alphabet (Windows)"},
    {"windows-1253", "1253", "Greek Alphabet (Windows)"},
    {"windows-1254", "1254", "Turkish Alphabet"},
    {"windows-1255", "1255", "Hebrew Alphabet (Windows)"},
    {"windows-1256", "1256", "Arabic Alphabet (Windows)"},
    {"windows-1257", "1257", "Baltic Alphabet (Windows)"},
    {"windows-1258", "1258", "Vietnamese Alphabet (Windows)"},
    {"utf-8", "65001", "Universal Alphabet (UTF-8)"},
    {"utf-7", "65000", "Universal Alphabet (UTF-7)"},
    {"windows-874", "874", "Thai (Windows)"},
    {"irv", "20105", "IA5 (IRV)"},
    {"DIN_66003", "20106", "IA5 (German)"},
    {"x-ia5-german", "20106", "IA5 (German)"},
    {"NS_4551-1", "20108", "IA5 (Norwegian)"},
    {"x-ia5-norwegian-1", "20108", "IA5 (Norwegian)"},
    {"SEN_850200_B", "20107", "IA5 (Swedish)"},
    {"x-ia5-swedish", "20107", "IA5 (Swedish)"},
    {"_autodetect", "50932", "Japanese (Auto Select)"},
    {"_autodetect_kr", "50949", "Korean (Auto Select)"},
    {"csISO2022JP", "50221", "Japanese (JIS-Allow 1 byte Kana)"},
    {"euc-kr", "51949", "Korean (EUC)"},
    {"ibm852", "852", "Central European (DOS)"},
    {"ibm866", "866", "Cyrillic Alphabet (DOS)"},
    {"iso-2022-jp", "50220", "Japanese (JIS)"},
    {"iso-2022-jp", "50222", "Japanese (JIS-Allow 1 byte Kana)"},
    {"iso-2022-kr", "50225", "Korean (ISO)"},
    {"iso-8859-1", "1252", "Western Alphabet"},
    {"iso-8859-1", "28591", "Western Alphabet (ISO)"},
    {"iso-8859-2", "28592", "Central European Alphabet (ISO)"},
    {"iso-8859-3", "28593", "Latin 3 Alphabet (ISO)"},
    {"iso-8859-4", "28594", "Baltic Alphabet (ISO)"},
    {"iso-8859-5", "28595", "Cyrillic Alphabet (ISO)"},
    {"iso-8859-6", "28596", "Arabic Alphabet (ISO)"},
    {"iso-8859-7", "28597", "Greek Alphabet (ISO)"},
    {"iso-8859-8", "28598", "Hebrew Alphabet (ISO)"},
    {"koi8-r", "20866", "Cyrillic Alphabet (KOI8-R)"},
    {"ks_c_5601", "949", "Korean"},
    {"shift-jis", "932", "Japanese (Shift-JIS)"},
    {"unicode", "1200", "Universal Alphabet"},
    {"unicodeFEFF", "1201", "Universal Alphabet (Big-Endian)"},
    {"x-euc", "51932", "Japanese (EUC)"},
    {"x-user-defined", "50000", "User Defined"},
    // Beyond the program's list. Where a name has several rows, conversions take the last: the one whose code page
    // has the charset's own characters (US-ASCII and ISO-8859-1 have none of windows-1252's above 0x7F).
    {"us-ascii", "20127", "US-ASCII"},
    {"iso-2022-jp", "50220", "Japanese (JIS)"},
    {"iso-8859-9", "28599", "Turkish Alphabet (ISO)"},
    {"iso-8859-13", "28603", "Estonian (ISO)"},
    {"iso-8859-15", "28605", "Latin 9 (ISO)"},
    {"koi8-u", "21866", "Cyrillic Alphabet (KOI8-U)"},
    {"shift_jis", "932", "Japanese (Shift-JIS)"},
    {"euc-jp", "20932", "Japanese (EUC)"},
    {"gb18030", "54936", "Chinese Simplified (GB18030)"},
    {"utf8", "65001", "Universal Alphabet (UTF-8)"},
}};

// The program's 49 rows, in their order.
inline constexpr std::span<const CharsetRow, 49> CharsetTable(kCharsetRows.data(), 49);

// The code page a conversion to or from the charset uses: the last row with the name, compared ignoring case;
// empty when no row has it.
constexpr std::string_view ConversionCodePage(std::string_view charset) {
  for (size_t i = kCharsetRows.size(); i-- > 0;)
    if (EqualsNoCase(kCharsetRows[i].name, charset)) return kCharsetRows[i].code_page;
  return {};
}

}  // namespace platform
