// Reading a text file of exclusions: addresses ("Name" <address> forms too) and domains ("example.org" or
// "@example.org"), each optionally followed by ": memo", separated by commas, semicolons, tabs or line breaks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane {

struct ExcludeImportEntry {
  std::string key;   // the bare address or the domain
  std::string memo;  // "" when the piece gave none
};

struct ExcludeImport {
  std::vector<ExcludeImportEntry> entries;
  std::vector<std::string> skipped;  // pieces that are neither an address nor a domain
};

// The exclusions of a file's text, in file order. The "Email Address" heading that the export writes is passed over
// without being reported.
ExcludeImport ParseExcludeImport(std::string_view text);

// A host name of at least two labels of letters, digits and hyphens (no hyphen at a label's ends), its last label
// not all digits; a leading "@" allowed.
bool IsDomainName(std::string_view text);

}  // namespace torvane
