// GoogleTest for the program's tests; gui_gtest.h comes from the build's own folder (winelib/ or windows/).
#pragma once

#include "gui_gtest.h"

#include "platform/ui/cstring.h"

#include <ostream>

// Readable failures for CString.
inline void PrintTo(const CString& text, std::ostream* out) { *out << '"' << text.ToUtf8() << '"'; }
