#include "velnor/mime/field_tokens.h"

#include "velnor/mime/char_class.h"

#include <algorithm>
#include <string>

namespace velnor {

namespace {

constexpr char kEscape = '\x1b';
constexpr char kShiftOut = '\x0e';
constexpr char kShiftIn = '\x0f';

// White space that separates tokens; other control characters are part of a word, which they make need encoding.
constexpr bool IsTokenSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool StartsShiftedRun(char c) { return c == kEscape || c == kShiftOut; }

// Text of a stateful 7-bit charset (ISO-2022-JP, ISO-2022-KR) shifted away from ASCII: its bytes are halves of
// characters, whatever ASCII they look like, up to the escape back to ASCII (or JIS-Roman) or the shift in. From
// an escape or shift out at `at`, where the run ends; an escape back to ASCII is a run of its own.
size_t ShiftedRunEnd(std::string_view value, size_t at) {
  auto back_to_ascii = [&](size_t i) {
    return i + 2 < value.size() && value[i] == kEscape && value[i + 1] == '(' &&
           (value[i + 2] == 'B' || value[i + 2] == 'J');
  };
  if (value[at] == kShiftOut) {
    size_t in = value.find(kShiftIn, at);
    return in == std::string_view::npos ? value.size() : in + 1;
  }
  for (size_t i = at; i < value.size(); ++i)
    if (back_to_ascii(i)) return i + 3;
  return value.size();
}

size_t SpaceEnd(std::string_view value, size_t at) {
  while (at < value.size() && IsTokenSpace(value[at])) ++at;
  return at;
}

size_t AtomEnd(std::string_view value, size_t at) {
  while (at < value.size()) {
    char c = value[at];
    if (StartsShiftedRun(c)) at = ShiftedRunEnd(value, at);
    else if (IsHighByte(c) || !(IsTokenSpace(c) || IsMimeSpecial(c))) ++at;
    else break;
  }
  return at;
}

// After the character that closes a delimited token opened at `at`, or the end of the value.
size_t ClosingEnd(std::string_view value, size_t at, char closing, bool escapes) {
  for (size_t i = at + 1; i < value.size(); ++i) {
    if (escapes && StartsShiftedRun(value[i])) i = ShiftedRunEnd(value, i) - 1;
    else if (escapes && value[i] == '\\') ++i;
    else if (value[i] == closing) return i + 1;
  }
  return value.size();
}

}  // namespace

void ScanStructuredValue(std::string_view value, std::vector<FieldToken>& tokens) {
  tokens.clear();
  size_t i = 0;
  while (i < value.size()) {
    char c = value[i];
    FieldTokenKind kind = FieldTokenKind::kAtom;
    size_t end = i + 1;
    if (IsTokenSpace(c)) {
      kind = FieldTokenKind::kSpace;
      end = SpaceEnd(value, i);
    } else if (c == '"') {
      kind = FieldTokenKind::kQuoted;
      end = ClosingEnd(value, i, '"', true);
    } else if (c == '(') {
      kind = FieldTokenKind::kComment;
      end = ClosingEnd(value, i, ')', true);
    } else if (c == '<') {
      kind = FieldTokenKind::kAngle;
      end = ClosingEnd(value, i, '>', false);
    } else if (IsMimeSpecial(c)) {
      kind = FieldTokenKind::kSpecial;
    } else {
      end = AtomEnd(value, i);
    }
    tokens.push_back({kind, value.substr(i, end - i)});
    i = end;
  }
}

void ScanFreeText(std::string_view value, std::vector<FieldToken>& tokens) {
  tokens.clear();
  size_t i = 0;
  while (i < value.size()) {
    bool space = IsTokenSpace(value[i]);
    size_t end = i;
    while (end < value.size() && IsTokenSpace(value[end]) == space) ++end;
    tokens.push_back({space ? FieldTokenKind::kSpace : FieldTokenKind::kAtom, value.substr(i, end - i)});
    i = end;
  }
}

void AddressParts(const std::vector<FieldToken>& tokens, std::vector<bool>& parts) {
  auto special = [&](size_t i, char c) { return tokens[i].kind == FieldTokenKind::kSpecial && tokens[i].text[0] == c; };
  auto in_chain = [&](size_t i) {
    return tokens[i].kind == FieldTokenKind::kAtom || tokens[i].kind == FieldTokenKind::kQuoted || special(i, '.');
  };
  size_t n = tokens.size();
  parts.assign(n, false);
  for (size_t s = 0; s < n;) {
    if (!in_chain(s)) {
      parts[s] = tokens[s].kind == FieldTokenKind::kAngle;
      ++s;
      continue;
    }
    size_t e = s;
    while (e < n && in_chain(e)) ++e;
    if ((s > 0 && special(s - 1, '@')) || (e < n && special(e, '@'))) std::fill(parts.begin() + s, parts.begin() + e, true);
    s = e;
  }
}

bool HasAsciiAddresses(std::string_view value) {
  std::vector<FieldToken> tokens;
  std::vector<bool> parts;
  ScanStructuredValue(value, tokens);
  AddressParts(tokens, parts);
  for (size_t i = 0; i < tokens.size(); ++i)
    if (parts[i] && std::any_of(tokens[i].text.begin(), tokens[i].text.end(), IsHighByte)) return false;
  return true;
}

std::string_view TokenContent(const FieldToken& token) {
  std::string_view text = token.text;
  if (token.kind != FieldTokenKind::kQuoted && token.kind != FieldTokenKind::kComment) return text;
  char closing = token.kind == FieldTokenKind::kQuoted ? '"' : ')';
  text.remove_prefix(1);
  if (!text.empty() && text.back() == closing) {
    // A closing character that is itself escaped does not close.
    size_t backslashes = 0;
    while (backslashes + 1 < text.size() && text[text.size() - 2 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 0) text.remove_suffix(1);
  }
  return text;
}

std::string UnescapedContent(const FieldToken& token) {
  std::string_view text = TokenContent(token);
  if (token.kind != FieldTokenKind::kQuoted && token.kind != FieldTokenKind::kComment) return std::string(text);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (StartsShiftedRun(text[i])) {
      size_t end = ShiftedRunEnd(text, i);
      out.append(text.substr(i, end - i));
      i = end - 1;
      continue;
    }
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

}  // namespace velnor
