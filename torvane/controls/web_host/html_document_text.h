// The document's HTML as saving it in its charset gives it: characters the charset cannot hold become numeric
// character references, the rest stays as it is.
#pragma once

#include "platform/ui/cstring.h"

// The code page of a charset name: the charset table's row by name, ignoring case (then also ignoring "-" and "_",
// so that "Shift_JIS" finds "shift-jis"); 0, the system's code page, when no row has it.
unsigned CodePageOfCharset(const CString& charset);

// html saved in the code page of charset and read back as one whole text.
CString SavedDocumentText(const CString& html, const CString& charset);
