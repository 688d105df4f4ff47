/*
 * Finds the MIME charset name for a Windows code page; the table holds code pages as text, so the
 * number is compared in decimal.
 */
#include "torvane/core/text/charset.h"

#include "platform/locale.h"

namespace torvane {

std::string DefaultCharsetFor(unsigned code_page) {
  std::string text = std::to_string(code_page);
  for (const CharsetRow& row : CharsetTable) {
    if (row.code_page == text) return std::string(row.name);
  }
  return "iso-8859-1";
}

std::string DefaultCharset() { return DefaultCharsetFor(platform::SystemCodePage()); }

}  // namespace torvane
