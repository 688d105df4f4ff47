// The document's HTML as saving it in its charset gives it: characters the charset cannot hold become numeric
// character references, the rest stays as it is; and a saved document's bytes read back as text.
#pragma once

#include "platform/ui/cstring.h"

#include <string_view>

// The code page of a charset name: the charset table's row by name, ignoring case (then also ignoring "-" and "_",
// so that "Shift_JIS" finds "shift-jis"); 0, the system's code page, when no row has it.
unsigned CodePageOfCharset(const CString& charset);

// html saved in the code page of charset and read back as one whole text.
CString SavedDocumentText(const CString& html, const CString& charset);

// A saved document's bytes as text: by their byte order mark when they start with one (UTF-8, UTF-16 either way),
// else in the code page of charset (the system's when no row has it).
CString DocumentTextOfBytes(std::string_view bytes, const CString& charset);
