// The HTML body's working copy: written in the charset the document declares (UTF-8 when it declares none or one
// without a code page), characters that charset lacks written as numeric references, and read back the same way.
#pragma once

#include "platform/ui/cstring.h"

#include <string>

// The charset of the document's meta element ("<meta charset=...>" or a Content-Type's "charset="); "" when none.
CString DeclaredCharset(const CString& html);
// The bytes the working copy holds for html.
std::string WorkingCopyBytes(const CString& html);
// Replaces the file's content; false when it cannot be written (the file then stays as it was).
bool WriteHtmlWorkingCopy(const std::string& path, const CString& html);
// The file's text decoded by the charset it declares; false when it cannot be read.
bool ReadHtmlWorkingCopy(const std::string& path, CString* html);
