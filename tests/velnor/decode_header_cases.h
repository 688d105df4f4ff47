// Header values with the text DecodeHeader must give for each, shared by the test of the library and the test that
// checks the same readings against Python's email package.
#pragma once

#include <utility>

namespace test {

// Encoded words in several charsets in one value.
struct MixedCase {
  const char* what;
  const char* name;
  const char* value;
  const char* text;
  bool python;  // false where Python cannot read the value (an unknown charset)
};

inline const MixedCase kMixedCases[] = {
    {"ISO-8859-1 Q then UTF-8 B", "Subject", "=?ISO-8859-1?Q?f=FCr?= =?UTF-8?B?w6Q=?=", "fürä", true},
    {"UTF-8 B then KOI8-R Q", "Subject", "=?UTF-8?B?0J/RgNC40LLQtdGC?= =?KOI8-R?Q?=CD=C9=D2?=", "Приветмир", true},
    {"windows-1251 B then ISO-8859-1 Q", "Subject", "=?windows-1251?B?z/Do4uXy?= =?ISO-8859-1?Q?caf=E9?=",
     "Приветcafé", true},
    {"adjacent over folding white space", "Subject", "=?UTF-8?Q?caf=C3=A9?=\r\n =?ISO-8859-2?B?sQ==?=", "caféą",
     true},
    {"plain text between words", "Subject", "Re: =?ISO-8859-1?Q?f=FCr?= und =?KOI8-R?B?7sE=?= ende",
     "Re: für und На ende", true},
    {"plain UTF-8 text left as it is", "Subject", "Grüße =?ISO-8859-1?Q?f=FCr?= dich", "Grüße für dich", true},
    {"unknown charset between known ones", "Subject",
     "=?ISO-8859-1?Q?=E9?= =?x-unknown?Q?=E9?= =?KOI8-R?Q?=C1?=", "é\uFFFDа", false},
    {"a character split over two words of one charset", "Subject", "=?Shift_JIS?B?gw==?= =?shift_jis?B?XA==?=",
     "ソ", true},
    {"ISO-2022-JP words, each from ASCII to ASCII", "Subject",
     "=?iso-2022-jp?B?GyRCRnxLXBsoQg==?= =?iso-2022-jp?B?GyRCOGwbKEI=?=", "日本語", true},
    {"a quoted word whose bytes hold a backslash", "From", "\"=?Shift_JIS?B?g1w=?=\" <a@example.org>",
     "\"ソ\" <a@example.org>", true},
    {"mixed words in an address list", "To",
     "=?ISO-8859-1?Q?J=F6rg?= <j@example.org>, =?KOI8-R?B?8MXU0g==?= <p@example.org>",
     "Jörg <j@example.org>, Петр <p@example.org>", true},
};

// What readers of real mail meet: lower-case hex, languages in encoded words, charsets under names iconv lacks,
// bytes of no charset. Every value comes out as valid UTF-8.
struct Utf8Case {
  const char* what;
  const char* value;
  const char* text;
  bool python;  // false where Python does not know the charset's name
};
inline const Utf8Case kUtf8Cases[] = {
    {"lower-case hex in Q", "=?utf-8?q?caf=c3=a9_=c2=a2?=", "café ¢", true},
    {"mixed-case hex in Q", "=?ISO-8859-1?Q?Gr=fc=DFe?=", "Grüße", true},
    {"language after the charset, Q", "=?ISO-8859-1*de?Q?Gr=FC=DFe?=", "Grüße", true},
    {"language after the charset, B", "=?UTF-8*en-US?B?w6k=?=", "é", true},
    {"ks_c_5601-1987", "=?ks_c_5601-1987?B?x9Gx27D6ILjewM8=?=", "한글과 메일", true},
    {"UNICODE-1-1-UTF-7", "=?UNICODE-1-1-UTF-7?Q?+AOk-t+AOk-?=", "été", true},
    {"ISO-8859-8-I", "=?ISO-8859-8-I?B?+ezl7Q==?=", "שלום", false},
    {"x-sjis", "=?x-sjis?B?g26DjQ==?=", "ハロ", false},
    {"unknown charset", "=?x-unknown?Q?a=E9b?=", "a\uFFFD" "b", true},
    {"a byte of no character in its charset", "=?UTF-8?Q?a=FFb=E2=82?=", "a\uFFFD" "b\uFFFD", true},
    {"a byte Shift_JIS has no character for", "=?Shift_JIS?B?gUCggQ==?=", "\u3000\uFFFD\uFFFD", false},
};

// 8-bit bytes outside encoded words: UTF-8 stays, anything else becomes U+FFFD, one per ill-formed part.
inline const std::pair<const char*, const char*> kRawCases[] = {
    {"Gr\xC3\xBC\xC3\x9F" "e", "Grüße"},
    {"caf\xE9", "caf\uFFFD"},
    {"a\xE2\x82x\xFF" "b\xC0\xAF", "a\uFFFDx\uFFFD" "b\uFFFD\uFFFD"},
    {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate's bytes
    {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
};

}  // namespace test
