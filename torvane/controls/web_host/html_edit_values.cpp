/*
 * Translates between the text an engine uses for command values and the numbers and names the
 * program holds. CommandValueOfText tries a plain integer first and passes other text to
 * ColorrefOfCss when a colour is expected. The remaining functions work alone, and none keeps
 * state beyond its compiled patterns.
 */
#include "torvane/controls/web_host/html_edit_values.h"

#include <cctype>
#include <cstdlib>
#include <regex>
#include <string>

// The low byte is written first: 0x336699 gives "#996633".
CString CssColourOfColorref(long colour) {
  return CString::Formatted(L"#%02x%02x%02x", static_cast<unsigned>(colour & 0xFF),
                            static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
}

// Here the digits keep their order: 0x336699 gives "#336699".
CString CssColourOfRgb(long colour) { return CString::Formatted(L"#%06x", static_cast<unsigned>(colour & 0xFFFFFF)); }

std::optional<long> ColorrefOfCss(std::string_view text) {
  static const std::regex functional(R"(rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*(?:,\s*([\d.]+)\s*)?\))");
  static const std::regex hex("^#([0-9a-fA-F]{2})([0-9a-fA-F]{2})([0-9a-fA-F]{2})$");
  const std::string value(text);
  std::smatch m;
  if (std::regex_search(value, m, functional)) {
    // The fourth group exists only when an alpha was written; "0" and "0.0" both count as
    // transparent.
    if (m[4].matched && std::strtod(m[4].str().c_str(), nullptr) == 0) return 0xFFFFFF;
    auto part = [&](int i) { return std::strtol(m[i].str().c_str(), nullptr, 10); };
    // "rgb(255, 128, 0)" gives 255 + 128 * 256 = 0x0080FF.
    return part(1) | (part(2) << 8) | (part(3) << 16);
  }
  if (std::regex_match(value, m, hex)) {
    auto part = [&](int i) { return std::strtol(m[i].str().c_str(), nullptr, 16); };
    return part(1) | (part(2) << 8) | (part(3) << 16);
  }
  return std::nullopt;
}

HRESULT CommandValueOfText(std::string_view text, bool colour, long* value) {
  if (value) *value = 0;
  if (text.empty()) return S_OK;
  static const std::regex integer("^-?[0-9]+$");
  const std::string number(text);
  if (std::regex_match(number, integer)) {
    if (value) *value = std::strtol(number.c_str(), nullptr, 10);
    return S_OK;
  }
  if (!colour) return E_UNEXPECTED;
  // A colour of unknown form still succeeds and leaves the 0 set at the start.
  if (auto colorref = ColorrefOfCss(text); colorref && value) *value = *colorref;
  return S_OK;
}

CString FirstFontFamily(const CString& families) {
  std::string first = families.ToUtf8();
  // Without a comma find returns npos, and substr then keeps the whole list.
  first = first.substr(0, first.find(','));
  auto space = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
  while (!first.empty() && space(first.back())) first.pop_back();
  size_t start = 0;
  while (start < first.size() && space(first[start])) ++start;
  first.erase(0, start);
  // Quotes are removed after the outer blanks, which would otherwise hide them: "'Courier New' ,
  // serif" gives Courier New.
  if (!first.empty() && (first.front() == '\'' || first.front() == '"')) first.erase(0, 1);
  if (!first.empty() && (first.back() == '\'' || first.back() == '"')) first.pop_back();
  return CString::FromUtf8(first);
}
