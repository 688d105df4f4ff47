// The MIME charsets the program offers, with their Windows code pages and display names.
#pragma once

#include "platform/charset_table.h"

#include <string>

namespace torvane {

// The table lives with the platform, where the mail library reaches it too.
using platform::CharsetRow;
using platform::CharsetTable;

// The charset of the first row with the code page; "iso-8859-1" when no row has it.
std::string DefaultCharsetFor(unsigned code_page);
// The charset of the system code page: "utf-8" here, where narrow text is UTF-8.
std::string DefaultCharset();

}  // namespace torvane
