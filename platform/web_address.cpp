#include "platform/web_address.h"

#include "platform/idna.h"
#include "platform/shell_open.h"
#include "platform/text.h"
#include "platform/utf8.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {
namespace {

// RFC 3986's unreserved and reserved characters and "%" of its escapes.
bool IsUriCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (std::isalnum(u)) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

// RFC 3987's ucschar, and its iprivate where the query allows it. Bidirectional formatting characters are refused
// everywhere: they make an address read otherwise than it goes.
bool IsIriCharacter(char32_t c, bool in_query) {
  if ((c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return false;
  if ((c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && (c & 0xFFFF) <= 0xFFFD)) return in_query;
  if (c < 0x10000) return (c >= 0xA0 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFEF);
  return c <= 0xEFFFD && (c & 0xFFFF) <= 0xFFFD;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = AsciiLower(c);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// Every character allowed, every non-ASCII sequence well-formed, every "%" followed by two hex digits.
bool IsWellFormedIri(std::string_view address) {
  bool in_query = false;
  for (size_t i = 0; i < address.size();) {
    const char c = address[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      bool bad = false;
      const char32_t cp = utf8::Next(address, i, bad);
      if (bad || !IsIriCharacter(cp, in_query)) return false;
      continue;
    }
    if (!IsUriCharacter(c)) return false;
    if (c == '%' && (i + 2 >= address.size() || HexDigitValue(address[i + 1]) < 0 ||
                     HexDigitValue(address[i + 2]) < 0)) {
      return false;
    }
    if (c == '?') in_query = true;
    if (c == '#') in_query = false;
    ++i;
  }
  return true;
}

bool IsAscii(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The text with each byte above 0x7F written as %XX (RFC 3987's mapping of an IRI to a URI).
void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 0xF]);
    }
  }
}

// A host as it goes to the opener: as it stands when ASCII, else its IDNA form; "" when refused.
std::string AsciiHost(std::string_view host) {
  if (host.empty() || host.find_first_of("[]") != std::string_view::npos) return {};
  return IsAscii(host) ? std::string(host) : HostToAscii(host);
}

// scheme://[userinfo@]host[:port][/path][?query][#fragment]
std::string WebForm(std::string_view address, size_t scheme_length) {
  const std::string_view rest = address.substr(scheme_length);
  const size_t authority_end = std::min(rest.find_first_of("/?#"), rest.size());
  const std::string_view authority = rest.substr(0, authority_end);
  const size_t at = authority.rfind('@');
  const std::string_view userinfo = at == std::string_view::npos ? std::string_view() : authority.substr(0, at + 1);
  const std::string_view host_port = authority.substr(userinfo.size());
  std::string_view host = host_port, port;
  if (host_port.starts_with('[')) {
    // An IPv6 literal: ASCII by its grammar.
    const size_t close = host_port.find(']');
    if (close == std::string_view::npos || !IsAscii(host_port)) return {};
    host = host_port.substr(0, close + 1);
    port = host_port.substr(close + 1);
  } else if (const size_t colon = host_port.find(':'); colon != std::string_view::npos) {
    host = host_port.substr(0, colon);
    port = host_port.substr(colon);
  }
  if (!port.empty() && (port.front() != ':' || !std::all_of(port.begin() + 1, port.end(), IsDigit))) return {};
  const std::string ascii_host = host.starts_with('[') ? std::string(host) : AsciiHost(host);
  if (ascii_host.empty()) return {};
  std::string out(address.substr(0, scheme_length));
  AppendEscaped(out, userinfo);
  out += ascii_host;
  out += port;
  AppendEscaped(out, rest.substr(authority_end));
  return out;
}

// A header field's name with its escapes decoded (they are known to be well-formed).
std::string DecodedName(std::string_view name) {
  std::string decoded;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '%') {
      decoded.push_back(static_cast<char>(HexDigitValue(name[i + 1]) * 16 + HexDigitValue(name[i + 2])));
      i += 2;
    } else {
      decoded.push_back(name[i]);
    }
  }
  return decoded;
}

// The header fields a mail program fills from the address; any other (attach=, a header of the mail's own) could
// have it attach a local file or send otherwise than the user sees.
bool IsMailFieldName(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kNames = {"to", "cc", "bcc", "subject", "body"};
  return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view known) { return EqualsNoCase(name, known); });
}

// mailto:[addr-spec *("," addr-spec)]["?" hfield *("&" hfield)]
std::string MailForm(std::string_view address, size_t scheme_length) {
  const std::string_view rest = address.substr(scheme_length);
  // No fragment in a mail address; a "#" of a field's value is written %23.
  if (rest.empty() || rest.find('#') != std::string_view::npos) return {};
  const size_t question = std::min(rest.find('?'), rest.size());
  const std::string_view to = rest.substr(0, question);
  // These separate the header fields: written bare in the recipients, they would leave it to each mail program
  // where the fields begin.
  if (to.find_first_of("/&=[]") != std::string_view::npos) return {};
  std::string out(address.substr(0, scheme_length));
  for (size_t start = 0; start <= to.size();) {
    const size_t comma = std::min(to.find(',', start), to.size());
    const std::string_view recipient = to.substr(start, comma - start);
    const size_t at = recipient.rfind('@');
    if (at == std::string_view::npos) {
      AppendEscaped(out, recipient);
    } else {
      AppendEscaped(out, recipient.substr(0, at + 1));
      const std::string domain = AsciiHost(recipient.substr(at + 1));
      if (domain.empty()) return {};
      out += domain;
    }
    if (comma < to.size()) out.push_back(',');
    start = comma + 1;
  }
  if (question == rest.size()) return out;
  const std::string_view fields = rest.substr(question + 1);
  // A second "?" is written %3F: a mail program that looked for the fields from the last "?" would read others.
  if (fields.find('?') != std::string_view::npos) return {};
  for (size_t start = 0; start <= fields.size();) {
    const size_t amp = std::min(fields.find('&', start), fields.size());
    const std::string_view field = fields.substr(start, amp - start);
    const size_t equals = field.find('=');
    if (!field.empty() && (equals == std::string_view::npos || !IsMailFieldName(DecodedName(field.substr(0, equals))))) {
      return {};
    }
    start = amp + 1;
  }
  out.push_back('?');
  AppendEscaped(out, fields);
  return out;
}

}  // namespace

std::string OpenableWebAddress(std::string_view address) {
  if (!IsWellFormedIri(address)) return {};
  for (std::string_view scheme : {"http://", "https://"}) {
    if (StartsWithNoCase(address, scheme)) return WebForm(address, scheme.size());
  }
  if (StartsWithNoCase(address, "mailto:")) return MailForm(address, 7);
  return {};
}

int OpenWebAddress(std::string_view address, int new_window) {
  if (address.empty()) return kShellOpenEmpty;
  const std::string openable = OpenableWebAddress(address);
  if (openable.empty()) return kShellRefused;
  return ShellOpenUrl(openable, new_window);
}

}  // namespace platform
