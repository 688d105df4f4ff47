/*
 * Takes e-mail address texts apart and puts them together again. BareAddress is the core: it cuts
 * the address out of a header-style text, and the normalising, naming and one-mailbox functions
 * rest on it. IsPlainAddress settles the simple case before any of that work. SenderAddress chains
 * the steps: first mailbox, comments out, one-mailbox test, then the bare address. The functions
 * that return views point into the caller's text or room, which must outlive the result.
 */
#include "torvane/core/text/address.h"

#include "platform/text.h"

#include <algorithm>
#include <array>

namespace torvane {
namespace {

using platform::Trim;
constexpr size_t npos = std::string_view::npos;

// Letters, digits and ". _ - +": a text of these with one "@", neither first nor last, is its own bare address and
// one mailbox, as most addresses of a list are.
constexpr auto kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0; c < 256; ++c) {
    plain[static_cast<size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                    c == '.' || c == '_' || c == '-' || c == '+';
  }
  return plain;
}();

}  // namespace

bool IsPlainAddress(std::string_view text) {
  // The shortest address that can pass is "a@b", three bytes.
  if (text.size() < 3 || text.size() > kMaxAddressBytes) return false;
  size_t at = npos;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '@') {
      if (at != npos) return false;
      at = i;
    } else if (!kPlainBytes[c]) {
      return false;
    }
  }
  return at != npos && at != 0 && at != text.size() - 1;
}

int SplitText(std::string_view text, std::string_view separator, std::vector<std::string>& list) {
  text = Trim(text);
  if (text.empty()) return 0;
  // Cleared after the blank test, so that a blank text keeps the old pieces. The text must not lie
  // in one of the list's own strings, which end here.
  list.clear();
  if (separator.empty()) {
    list.emplace_back(text);
    return 1;
  }
  size_t pos = 0;
  while (pos < text.size()) {
    size_t found = text.find(separator, pos);
    std::string_view piece = Trim(text.substr(pos, found == npos ? npos : found - pos));
    if (!piece.empty()) list.emplace_back(piece);
    if (found == npos) break;
    pos = found + 1;
  }
  return static_cast<int>(list.size());
}

std::string AddressLocalPart(std::string_view text) {
  size_t at = text.rfind('@');
  return at == npos ? std::string() : std::string(text.substr(0, at));
}

std::string_view BareAddress(std::string_view text) {
  if (IsPlainAddress(text)) return text;
  text = Trim(text);
  if (text.empty()) return {};
  text = text.substr(0, text.find("\r\n"));
  // Everything up to the last quote is dropped, so a "<" or "@" inside a quoted name is not taken
  // for the address: "a<b" <c@d> leaves <c@d>.
  if (size_t quote = text.rfind('"'); quote != npos) {
    text = Trim(text.substr(quote + 1));
    if (text.empty()) return {};
  }
  size_t open = text.find('<');
  size_t start = open == npos ? 0 : open + 1;
  // The search for ">" starts one byte after the address does. In Ann <a@x> the "<" is at 4, the
  // address starts at 5, the search at 6, and ">" at 8 gives a length of 3. Without a ">" the
  // address runs to the end.
  size_t search_from = open == npos ? 1 : open + 2;
  size_t close = search_from < text.size() ? text.find('>', search_from) : npos;
  std::string_view address = Trim(text.substr(std::min(start, text.size()), close == npos ? npos : close - start));
  size_t at = address.find('@');
  if (address.empty() || at == npos || at == 0 || at == address.size() - 1) return {};
  return address;
}

std::string NormalizeAddress(std::string_view text) { return std::string(BareAddress(text)); }

std::string_view FirstMailbox(std::string_view text) {
  // A quote that is never closed hides the separators after it, so the whole text comes back as
  // one mailbox.
  bool quoted = false;
  bool bracketed = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '<') {
      bracketed = true;
    } else if (!quoted && c == '>') {
      bracketed = false;
    } else if (!quoted && !bracketed && (c == ',' || c == ';')) {
      return text.substr(0, i);
    }
  }
  return text;
}

bool IsSingleMailbox(std::string_view text) {
  if (IsPlainAddress(text)) return true;
  const std::string_view first = FirstMailbox(text);
  if (text.find_first_not_of(" \t,;", first.size()) != npos) return false;
  const std::string_view bare = BareAddress(first);
  if (bare.size() > kMaxAddressBytes) return false;
  // An empty bare address passes the loop untouched and fails here with a count of 0.
  size_t ats = 0;
  for (unsigned char c : bare) {
    if (c <= ' ' || c == 0x7F || c == ',' || c == ';' || c == '<' || c == '>' || c == '"') return false;
    ats += c == '@';
  }
  return ats == 1;
}

std::string SenderAddress(std::string_view from) {
  std::string mailbox;
  bool quoted = false;
  int comment = 0;
  for (char c : FirstMailbox(from)) {
    // Quotes inside a comment are ignored, and nested comments are counted. The depth rises before
    // the append and falls after it, so both brackets are left out with what they enclose. In "a@x
    // (Smith, Ann)" FirstMailbox cuts at the comma; the comment then stays open to the end, and
    // "a@x " still gives "a@x".
    if (c == '"' && comment == 0) quoted = !quoted;
    if (!quoted && c == '(') ++comment;
    if (comment == 0) mailbox += c;
    if (!quoted && c == ')' && comment > 0) --comment;
  }
  return IsSingleMailbox(mailbox) ? NormalizeAddress(mailbox) : std::string();
}

std::string AddressKey(std::string_view bare_address) {
  std::string key(bare_address);
  std::replace(key.begin(), key.end(), '=', '"');
  return key;
}

std::string_view AddressKey(std::string_view bare_address, std::string& room) {
  // The result points into bare_address here and into room below, so it lasts as long as the one
  // it came from.
  if (bare_address.find('=') == npos) return bare_address;
  room = AddressKey(bare_address);
  return room;
}

std::string AddressOfKey(std::string_view key) {
  std::string address(key);
  std::replace(address.begin(), address.end(), '"', '=');
  return address;
}

std::string AddressDisplayName(std::string_view text) {
  std::string_view examined = text;
  size_t first_quote = text.find('"');
  size_t last_quote = text.rfind('"');
  size_t last_open = text.rfind('<');
  // A quoted name wins over text before "<". "Ann <a@x>" gives "Ann"; "<a@x>" has nothing before
  // its bracket and falls through to the local part, "a".
  if (first_quote != npos && first_quote < last_quote) {
    examined = Trim(text.substr(first_quote + 1, last_quote - first_quote - 1));
    if (!examined.empty()) return std::string(examined);
  } else if (last_open != npos && last_open > 0) {
    examined = Trim(text.substr(0, last_open));
    if (!examined.empty()) return std::string(examined);
  }
  std::string address = NormalizeAddress(examined);
  return address.substr(0, address.find('@'));
}

std::string FormatNamedAddress(std::string_view name, std::string_view address) {
  std::string text;
  AssignNamedAddress(text, name, address);
  return text;
}

void AssignNamedAddress(std::string& out, std::string_view name, std::string_view address) {
  const std::string_view bare = BareAddress(address);
  if (name.empty()) {
    out.assign(bare);
    return;
  }
  out.clear();
  // The five extra bytes are two quotes, a blank and two angle brackets.
  out.reserve(name.size() + bare.size() + 5);
  out.append("\"").append(name).append("\" <").append(bare).append(">");
}

std::string EmailDomain(std::string_view text) {
  size_t at = text.rfind('@');
  std::string_view domain = at == npos ? text : text.substr(at + 1);
  return domain.find('.') == npos ? std::string() : std::string(domain);
}

}  // namespace torvane
