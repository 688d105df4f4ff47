// The clipboard's "HTML Format": a fragment of HTML with a description of where it lies, for programs that paste
// formatted text.
#pragma once

#include "platform/ui/cstring.h"

#include <windows.h>

#include <string>
#include <string_view>

// The description of a fragment, in UTF-8, its positions counted in bytes of that text.
std::string HtmlClipboardDescription(std::string_view fragment_utf8);

// Puts the fragment as "HTML Format" and the text as Unicode text on the clipboard (without an owner window).
// E_FAIL when the clipboard cannot be opened; a format whose memory cannot be had is left out.
HRESULT PutHtmlOnClipboard(const CString& fragment, const CString& text);
