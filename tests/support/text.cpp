/*
 * Splits and unescapes text in plain forward scans. TakeLine alone changes its input, so a caller
 * can append to pending and call again.
 */
#include "tests/support/text.h"

namespace test {

std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  // Runs even when nothing is left: "a\r\n" gives "a" and "", and an empty text gives one empty
  // line.
  lines.push_back(text.substr(start));
  return lines;
}

bool TakeLine(std::string& pending, std::string* line) {
  const size_t nl = pending.find('\n');
  if (nl == std::string::npos) return false;
  *line = pending.substr(0, nl);
  pending.erase(0, nl + 1);
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
  }
  return out;
}

}  // namespace test
