// The editor's command values as the program holds them and as the engines give and take them, the same for every
// engine.
#pragma once

#include "platform/ui/cstring.h"

#include <windows.h>

#include <optional>
#include <string_view>

// "#rrggbb" of a colour held with red in the low byte (a COLORREF).
CString CssColourOfColorref(long colour);
// The COLORREF of "rgb(r, g, b)", "rgba(r, g, b, a)" (white when fully transparent: no colour of its own) or
// "#rrggbb"; none for anything else.
std::optional<long> ColorrefOfCss(std::string_view text);
// "#rrggbb" of a body colour held with red in bits 16 to 23.
CString CssColourOfRgb(long colour);
// A command's value as the engine gives it in text, as the program holds it: a number, or for a colour a COLORREF (a
// number as it is, a CSS colour converted). *value stays 0 for no value (empty text or a colour of no known form);
// E_UNEXPECTED for a value that is no number.
HRESULT CommandValueOfText(std::string_view text, bool colour, long* value);
// The first family of a font list, trimmed and unquoted: the name a font list shows.
CString FirstFontFamily(const CString& families);
