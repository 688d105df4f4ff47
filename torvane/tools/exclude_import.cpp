/*
 * Turns the text of an exclusion file into keys with memos, and gathers the pieces it cannot use.
 * ParseExcludeImport cuts the text at separators, splits each piece into key and memo, and tries
 * the key as an address first and as a domain second.
 */
#include "torvane/tools/exclude_import.h"

#include "platform/text.h"
#include "torvane/core/text/address.h"

#include <cctype>

namespace torvane {
namespace {

constexpr std::string_view kExportHeading = "Email Address";

bool IsLabelCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

std::string_view WithoutQuotes(std::string_view piece) {
  while (!piece.empty() && piece.front() == '"') piece.remove_prefix(1);
  while (!piece.empty() && piece.back() == '"') piece.remove_suffix(1);
  return platform::Trim(piece);
}

}  // namespace

bool IsDomainName(std::string_view text) {
  if (!text.empty() && text.front() == '@') text.remove_prefix(1);
  if (text.empty() || text.size() > 253) return false;
  int labels = 0;
  bool last_all_digits = false;
  size_t start = 0;
  // The bound includes the end of the text, so a trailing dot yields an empty label and the name
  // is refused.
  while (start <= text.size()) {
    size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) dot = text.size();
    const std::string_view label = text.substr(start, dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    last_all_digits = true;
    for (char c : label) {
      if (!IsLabelCharacter(c)) return false;
      if (!std::isdigit(static_cast<unsigned char>(c))) last_all_digits = false;
    }
    ++labels;
    start = dot + 1;
  }
  return labels >= 2 && !last_all_digits;
}

ExcludeImport ParseExcludeImport(std::string_view text) {
  ExcludeImport result;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(",;\t\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = platform::Trim(text.substr(start, end - start));
    start = end + 1;
    if (piece.empty()) continue;

    // "key: memo"; a colon inside a quoted display name is not a memo's start.
    std::string_view key_part = piece;
    std::string_view memo;
    // The search for the colon starts at the last closing angle bracket. In "Sales: East"
    // <address>: memo, the colon within the name is passed by and the later one starts the memo.
    const size_t angle = piece.rfind('>');
    const size_t colon = piece.find(':', angle == std::string_view::npos ? 0 : angle);
    if (colon != std::string_view::npos) {
      key_part = platform::Trim(piece.substr(0, colon));
      memo = WithoutQuotes(piece.substr(colon + 1));
    }
    key_part = WithoutQuotes(key_part);
    if (platform::EqualsNoCase(key_part, kExportHeading)) continue;

    std::string key = NormalizeAddress(key_part);
    // A domain is kept as it was written, including a leading @ and its case.
    if (key.empty() && IsDomainName(key_part)) key = std::string(key_part);
    if (key.empty()) {
      // The whole trimmed piece is reported, memo included, so that the user can find it in the
      // file.
      result.skipped.emplace_back(piece);
      continue;
    }
    result.entries.push_back({std::move(key), std::string(memo)});
  }
  return result;
}

}  // namespace torvane
